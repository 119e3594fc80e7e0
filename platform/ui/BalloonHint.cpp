/*
 * Drives the balloon with two timers: ShowHint arms the delay, Appear shows the balloon and arms
 * the hide timer, and HideHint stops both.
 */
#include "platform/ui/BalloonHint.h"

#include "platform/ui/Timers.h"

#include <algorithm>

TBalloonHint::TBalloonHint(TComponent* AOwner)
    : TComponent(AOwner), fDelayTimer(new TTimer(this)), fHideTimer(new TTimer(this)) {
  fDelayTimer->SetEnabled(false);
  fHideTimer->SetEnabled(false);
  fDelayTimer->OnTimer = [this](TObject*) { Appear(); };
  fHideTimer->OnTimer = [this](TObject*) { HideHint(); };
}

void TBalloonHint::ShowHint(QPoint Point) {
  fPoint = Point;
  fHideTimer->SetEnabled(false);
  fDelayTimer->SetEnabled(false);
  // A zero or negative delay shows the balloon at once.
  if (fDelay <= 0) {
    Appear();
    return;
  }
  fDelayTimer->SetInterval(unsigned(fDelay));
  fDelayTimer->SetEnabled(true);
}

void TBalloonHint::Appear() {
  fDelayTimer->SetEnabled(false);
  WsShow();
  if (fHideAfter < 0) return;
  // A HideAfter of 0 still hides, after 1 ms; a negative value keeps the balloon shown.
  fHideTimer->SetInterval(unsigned(std::max(fHideAfter, 1)));
  fHideTimer->SetEnabled(true);
}

void TBalloonHint::HideHint() {
  fDelayTimer->SetEnabled(false);
  fHideTimer->SetEnabled(false);
  WsHide();
}
