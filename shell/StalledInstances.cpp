/*
 * Finds this user's other processes of the same program file and settles each one.
 * FindOtherInstances filters the source's process list. EndStalledInstances leaves alone a stopped
 * process or one with a reachable window, and asks the rest to end. The outcomes go into the
 * scan's three lists, which the caller reads to decide whether this start goes on;
 * LiveProcessSource fills the members the default source leaves empty.
 */
#include "shell/StalledInstances.h"

#include "foundation/log/Log.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"

#include <QFileInfo>
#include <unistd.h>

namespace {

// Given to EndProcess as the time a process asked to end has before it counts as still running.
constexpr int kEndGraceMs = 5000;

// Compares the owner of the process's /proc entry with the real user id; a process that has gone
// has no entry, so it counts as not this user's.
bool OwnedByMe(qint64 pid) {
  const QFileInfo info(QStringLiteral("/proc/%1").arg(pid));
  return info.exists() && info.ownerId() == uint(getuid());
}

} // namespace

TProcessSource LiveProcessSource(const QString& userFile) {
  TProcessSource source;
  source.SameUser = OwnedByMe;
  source.Starting = TStartupLock::IsStarting;
  // Only the writer of the user file registers its window there.
  source.Reachable = [userFile](qint64) { return HasWindowEndpoint(QString::fromLatin1(kMainWindowClass), userFile); };
  source.End = [](qint64 pid) { return EndProcess(pid, kEndGraceMs); };
  return source;
}

QList<qint64> FindOtherInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source) {
  QList<qint64> found;
  for (const TProcessEntry& p : source.List()) {
    if (p.pid == 0 || p.pid == selfPid) continue;
    // When SameUser or Starting is empty, that filter is skipped, so a test source may leave them
    // unset.
    if (source.SameUser && !source.SameUser(p.pid)) continue;
    bool match = false;
    for (const QString& module : source.Modules(p.pid))
      if (SameText(module, programFile)) {
        match = true;
        break;
      }
    if (!match) continue;
    if (source.Starting && source.Starting(p.pid)) continue;
    found << p.pid;
  }
  return found;
}

TStalledScan EndStalledInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source,
                                 const std::function<void(const QString& text, const QString& title)>& Report) {
  const QString title = QStringLiteral("Velmora already running");
  TStalledScan scan;
  // Stopped is asked before Reachable because a stopped process still has its socket, so Reachable
  // alone would leave it running and unrecorded.
  for (qint64 pid : FindOtherInstances(programFile, selfPid, source)) {
    // A stopped process keeps its socket, but can neither close nor save until it is let go on.
    if (source.Stopped(pid)) {
      LogLine(QStringLiteral("Velmora already running but stopped: process %1 left alone").arg(pid));
      scan.Stopped << pid;
      if (Report)
        Report(QStringLiteral("Velmora is already running but stopped (process %1).\r\n"
                              "Let it go on or end it, then start Velmora again.")
                   .arg(pid),
               title);
      continue;
    }
    // A reachable window puts the process in none of the three lists, so the caller sees nothing
    // recorded for it.
    if (source.Reachable(pid)) {
      LogLine(QStringLiteral("Velmora already running in process %1 with its window: left running").arg(pid));
      continue;
    }
    LogLine(QStringLiteral("Velmora already running without main window: assumed stalled. Asking process %1 to end")
                .arg(pid));
    // A process still running is listed with the stopped ones and reported; an ended one is only
    // recorded; a refused one is recorded and reported.
    switch (source.End(pid)) {
    case TEndOutcome::eoStillRunning:
      LogLine(QStringLiteral("Process %1 did not end in time: left running").arg(pid));
      scan.Stopped << pid;
      if (Report)
        Report(QStringLiteral("Velmora is already running and did not end when asked (process %1).\r\n"
                              "It may still be saving or waiting for an answer: finish there or end it, then start "
                              "Velmora again.")
                   .arg(pid),
               title);
      break;
    case TEndOutcome::eoEnded:
      scan.Ended << pid;
      break;
    case TEndOutcome::eoRefused:
      scan.Refused << pid;
      if (Report)
        Report(QStringLiteral("Velmora is already running but not showing its window.\r\nRecommend killing process %1")
                   .arg(pid),
               title);
      break;
    }
  }
  return scan;
}
