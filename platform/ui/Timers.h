// TTimer: fires OnTimer on the main thread every Interval milliseconds while enabled.
#pragma once

#include "platform/ui/Classes.h"

#include <memory>

class QTimer;

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  // A change while running starts the period anew from now.
  unsigned Interval() const { return fInterval; }
  void SetInterval(unsigned Value);
  TNotifyEvent OnTimer;

protected:
  virtual void Timer();

private:
  void UpdateTimer();
  bool fEnabled = true;
  unsigned fInterval = 1000;
  std::unique_ptr<QTimer> fTimer;
};
