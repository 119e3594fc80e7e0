// When the program checks for updates by itself, and when it hands downloaded updates to the updater.
//
// The check runs on a timer: its first tick comes 2 seconds after the window is shown; a tick while a movie
// plays puts the check off by a minute; any other tick starts the weekly usage upload when it is due, asks
// for the check and sets the next tick a day later. An automatic check that failed at the server sets the
// next tick an hour later instead.
#pragma once

#include "online/UpdateClient.h"

#include <QString>
#include <functional>

// The timer the schedule runs on (the main window's, or a simulated one).
class TUpdateTimer {
public:
  virtual ~TUpdateTimer() = default;
  virtual bool Enabled() const = 0;
  virtual void Arm(int intervalMs) = 0; // enabled, the next tick intervalMs after now
};

class TUpdateSchedule {
public:
  static constexpr int kFirstTickMs = 2000, kPlayingMs = 60000, kRetryMs = 3600000, kDayMs = 86400000;
  static constexpr double kUsageUploadDays = 7;

  struct THost {
    std::function<bool()> Playing;    // a movie plays
    std::function<bool()> SendUsage;  // the option SendUsage
    std::function<double()> UsageAge; // days the usage counters have counted
    std::function<void()> UploadUsage;
    std::function<void()> CheckUpdates; // asks for the (local, then online) check
  };

  TUpdateSchedule(TUpdateTimer& timer, THost host) : fTimer(timer), fHost(std::move(host)) {}

  void Tick();
  // The client's state changed: a failed automatic check brings the next tick to an hour from now.
  void StateChanged(TUpdateState state);

private:
  TUpdateTimer& fTimer;
  THost fHost;
};

enum class TInstallMoment { imDownloaded, imClosing };
// Whether the program itself hands the downloaded updates to the updater at this moment, by the option
// InstallUpdates: "Download" right after a download, "Close" when the program closes, "Ask" never (the
// update dialog's command does).
bool InstallsUpdatesAt(const QString& installOption, TInstallMoment moment);
