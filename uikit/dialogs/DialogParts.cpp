/*
 * Creates a named, captioned action in List whose OnExecute calls Run and ignores the sender.
 */
#include "uikit/dialogs/DialogParts.h"

#include "platform/ui/Actions.h"

TAction* MakeDialogAction(TComponent* Owner, TActionList* List, const char* Name, const QString& Caption,
                          std::function<void()> Run) {
  auto* a = new TAction(Owner);
  a->SetName(QString::fromLatin1(Name));
  a->SetActionList(List);
  a->SetCaption(Caption);
  a->OnExecute = [Run = std::move(Run)](TObject*) { Run(); };
  return a;
}
