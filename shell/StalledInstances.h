// Instances of this program file that run without a main window are stalled: a new start asks them
// to end. An instance whose window socket takes connections is never stalled, however slowly it answers; a
// stopped one, and one that does not end when asked, is left alone and this start does not go on: it may hold
// the user's unsaved work, so it is never killed.
// A start looks only at the writer of its own user file (shell/StartupInstance.h).
#pragma once

#include "platform/sys/Processes.h"

#include <QList>
#include <QString>
#include <functional>

// Where the scan looks and how it ends a process; tests put their own members.
struct TProcessSource {
  std::function<QVector<TProcessEntry>()> List = ListProcesses;
  std::function<QStringList(qint64)> Modules = ProcessModules;
  // The process belongs to the user running this program.
  std::function<bool(qint64)> SameUser;
  // The process holds its start-up lock (it is starting, not stalled).
  std::function<bool(qint64)> Starting;
  // The process has the main window's socket (it has a window, however slowly it answers).
  std::function<bool(qint64)> Reachable;
  std::function<bool(qint64)> Stopped = IsProcessStopped;
  // Asks the process to end, and waits the grace time for it to go.
  std::function<TEndOutcome(qint64)> End;
};

// The live system's answers for the instances of a user file; a stalled process is given 5 seconds to end.
TProcessSource LiveProcessSource(const QString& userFile);

// The processes other than this one (and other than number 0) of the same user, not starting, one of
// whose modules is the program file (full paths, the letters A to Z compared without regard to case).
QList<qint64> FindOtherInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source);

struct TStalledScan {
  QList<qint64> Ended;   // asked to end, and gone
  QList<qint64> Stopped; // left alone (stopped, or still there when asked to end): this start must not run
                         // beside them on the same user file
  QList<qint64> Refused; // may not be ended by this user
};

// Ends every stalled instance, logging each. One that cannot be ended, one that is stopped and one that does not
// end when asked is reported through Report with the system's text and title.
TStalledScan EndStalledInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source,
                                 const std::function<void(const QString& text, const QString& title)>& Report);
