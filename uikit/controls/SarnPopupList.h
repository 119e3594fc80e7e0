// The application's pop-up list in its advanced form: it tells the active form when a menu loop starts or
// ends, when a pop-up menu opens and when a menu closes.
#pragma once

#include "platform/ui/Menus.h"

// Sent (not posted) to the active form, with the menu message's own WParam and LParam.
constexpr unsigned WM_MenuClosed = 2300;      // a menu closed (WM_MENUSELECT with 0xFFFF in the high word, lParam 0)
constexpr unsigned WM_MenuLoopEntered = 2301; // WM_ENTERMENULOOP
constexpr unsigned WM_MenuLoopLeft = 2302;    // WM_EXITMENULOOP
constexpr unsigned WM_PopupOpened = 2303;     // WM_INITMENUPOPUP

class TSarnPopupList : public TPopupList {
public:
  void WndProc(TMessage& Message) override;
  // Puts an advanced (true) or a plain (false) list in place of the application's pop-up list when it is
  // not of that kind already; the registered menus move to the new list in their order.
  static void SetAdvancedPopupMenuFunctionality(bool TorF);
};
