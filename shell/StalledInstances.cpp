#include "shell/StalledInstances.h"

#include "foundation/log/Log.h"
#include "platform/rtl/SysUtils.h"
#include "shell/Startup.h"

#include <QFileInfo>
#include <unistd.h>

namespace {

bool OwnedByMe(qint64 pid) {
  const QFileInfo info(QStringLiteral("/proc/%1").arg(pid));
  return info.exists() && info.ownerId() == uint(getuid());
}

} // namespace

TProcessSource LiveProcessSource() {
  TProcessSource source;
  source.SameUser = OwnedByMe;
  source.Starting = TStartupLock::IsStarting;
  return source;
}

QList<qint64> FindStalledInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source) {
  QList<qint64> found;
  for (const TProcessEntry& p : source.List()) {
    if (p.pid == 0 || p.pid == selfPid) continue;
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

QList<qint64> EndStalledInstances(const QString& programFile, qint64 selfPid, const TProcessSource& source,
                                  const std::function<void(const QString& text, const QString& title)>& Report) {
  QList<qint64> ended;
  for (qint64 pid : FindStalledInstances(programFile, selfPid, source)) {
    if (source.Terminate(pid)) {
      LogLine(
          QStringLiteral("Velmora already running without main window: assumed stalled. Killing process %1").arg(pid));
      ended << pid;
    } else if (Report) {
      Report(QStringLiteral("Velmora is already running but not showing its window.\r\nRecommend killing process %1")
                 .arg(pid),
             QStringLiteral("Velmora already running"));
    }
  }
  return ended;
}
