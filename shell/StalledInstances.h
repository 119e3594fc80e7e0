// Instances of this program file that run without a main window are stalled: a new start ends them.
#pragma once

#include "platform/sys/Processes.h"

#include <QList>
#include <QString>
#include <functional>

// Where the scan looks; each member has the live system's answer by default, tests put their own.
struct TProcessSource {
  std::function<QVector<TProcessEntry>()> List = ListProcesses;
  std::function<QStringList(qint64)> Modules = ProcessModules;
  // The process belongs to the user running this program.
  std::function<bool(qint64)> SameUser;
  // The process holds its start-up lock (it is starting, not stalled).
  std::function<bool(qint64)> Starting;
  std::function<bool(qint64)> Terminate = TerminateProcessById;
};

TProcessSource LiveProcessSource();

// The processes other than this one (and other than number 0) of the same user, not starting, one of
// whose modules is the program file (full paths, the letters A to Z compared without regard to case).
QList<qint64> FindStalledInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source);

// Ends every stalled instance, logging each; one that cannot be ended is reported through Report
// with the system's text and title. Returns the processes that were ended.
QList<qint64> EndStalledInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source,
                                  const std::function<void(const QString& text, const QString& title)>& Report);
