/*
 * Wraps a QTimer the component owns. Every setting change goes through UpdateTimer, and each
 * timeout runs Timer inside RunGuarded, so an exception from OnTimer goes to the exception
 * handler.
 */
#include "platform/ui/Timers.h"

#include "platform/ui/Messages.h"

#include <QTimer>

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), fTimer(std::make_unique<QTimer>()) {
  QObject::connect(fTimer.get(), &QTimer::timeout, fTimer.get(), [this] { RunGuarded(this, [this] { Timer(); }); });
  UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (fInterval == Value) return;
  fInterval = Value;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  fTimer->stop();
  // An Interval of 0 leaves the timer stopped even while it is enabled.
  if (fEnabled && fInterval > 0) fTimer->start(static_cast<int>(fInterval));
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}
