/*
 * Raises OnVScroll or OnHScroll after the base box handles each scroll.
 */
#include "uikit/controls/SarnScrollBox.h"

void TSarnScrollBox::WndProc(TMessage& Message) {
  TScrollBox::WndProc(Message);
  if (Message.Msg == WM_VSCROLL && OnVScroll) OnVScroll(this);
  if (Message.Msg == WM_HSCROLL && OnHScroll) OnHScroll(this);
}
