/*
 * Runs the automatic check's tick against the timer and host hooks, and picks the option value
 * that hands updates over at each moment.
 */
#include "online/UpdateSchedule.h"

void TUpdateSchedule::Tick() {
  if (fHost.Playing()) {
    fTimer.Arm(kPlayingMs);
    return;
  }
  // The next day's tick is set before the upload and the check are asked for, so a tick is always
  // pending.
  fTimer.Arm(kDayMs);
  if (fHost.SendUsage() && fHost.UsageAge() >= kUsageUploadDays) fHost.UploadUsage();
  fHost.CheckUpdates();
}

void TUpdateSchedule::StateChanged(TUpdateState state) {
  // The hour's retry applies only while the automatic timer runs.
  if (fTimer.Enabled() && state == usServerErrorRetry) fTimer.Arm(kRetryMs);
}

bool InstallsUpdatesAt(const QString& installOption, TInstallMoment moment) {
  return installOption ==
         (moment == TInstallMoment::imDownloaded ? QStringLiteral("Download") : QStringLiteral("Close"));
}
