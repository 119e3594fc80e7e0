/*
 * Installs or removes the message hook that calls Close for mouse-button messages outside the
 * owner's windows.
 */
#include "uikit/controls/PressElsewhereHook.h"

void TPressElsewhereHook::Install() {
  if (fId) return;
  fId = AddMessageHook([this](TMsg& Msg, bool& Handled) {
    if (Handled || Msg.message < WM_LBUTTONDOWN || Msg.message > WM_RBUTTONUP || fIsOwnWindow(Msg.hwnd)) return;
    fClose();
  });
}

void TPressElsewhereHook::Remove() {
  if (fId) RemoveMessageHook(fId);
  fId = 0;
}
