// A scroll box that tells when it scrolled.
#pragma once

#include "platform/ui/StdCtrls.h"

class TSarnScrollBox : public TScrollBox {
public:
  using TScrollBox::TScrollBox;
  // After the box has handled WM_VSCROLL / WM_HSCROLL: OnVScroll / OnHScroll with the box as Sender.
  void WndProc(TMessage& Message) override;
  TNotifyEvent OnVScroll, OnHScroll;
};
