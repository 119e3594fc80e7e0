/*
 * Replaces a control's wheel handlers so each notch sends it one line-scroll message, then marks
 * the wheel event handled.
 */
#include "uikit/controls/WheelLines.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

void ScrollOneLineANotch(TControl* Box) {
  auto scroll = [](bool down) {
    return [down](TObject* Sender, TShiftState, QPoint, bool& Handled) {
      if (auto* control = dynamic_cast<TControl*>(Sender))
        control->Perform(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
      Handled = true;
    };
  };
  Box->OnMouseWheelDown = scroll(true);
  Box->OnMouseWheelUp = scroll(false);
}
