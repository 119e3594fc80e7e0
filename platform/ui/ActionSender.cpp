/*
 * Maps a command's sender to its control, looking through an action to its ActionComponent.
 */
#include "platform/ui/ActionSender.h"

#include "platform/ui/Actions.h"
#include "platform/ui/Controls.h"

TControl* ControlFromActionSender(TObject* Sender) {
  if (auto* action = dynamic_cast<TBasicAction*>(Sender)) return dynamic_cast<TControl*>(action->ActionComponent());
  return dynamic_cast<TControl*>(Sender);
}
