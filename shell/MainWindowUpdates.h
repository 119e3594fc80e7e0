// The main window's update handling: the automatic check's schedule on the window's timer, the client's
// subscription and the update dialog while it is open.
#pragma once

#include "online/UpdateSchedule.h"
#include "platform/ui/Timers.h"

class TfUpdate;

// The schedule's timer is the window's tCheckUpdate.
class TWindowUpdateTimer : public TUpdateTimer {
public:
  explicit TWindowUpdateTimer(TTimer* timer) : fTimer(timer) {}
  bool Enabled() const override { return fTimer->Enabled(); }
  void Arm(int intervalMs) override;

private:
  TTimer* fTimer;
};

struct TShellUpdates {
  TShellUpdates(TTimer* timer, TUpdateSchedule::THost host) : timerPort(timer), schedule(timerPort, std::move(host)) {}
  TWindowUpdateTimer timerPort;
  TUpdateSchedule schedule;
  int notifyToken = 0;
  TfUpdate* dialog = nullptr; // while the dialog is open
  // The initial download's failure has been told; the start ends.
  bool initialFailed = false;
};
