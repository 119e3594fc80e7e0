#include "platform/sys/Processes.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/types.h>

namespace {

// The kernel marks a replaced or removed program file with this suffix.
QString withoutDeletedMark(QString path) {
  if (path.endsWith(QLatin1String(" (deleted)"))) path.chop(10);
  return path;
}

constexpr qint64 kMaxMapsSize = 8 * 1024 * 1024;

} // namespace

QVector<TProcessEntry> ListProcesses() {
  QVector<TProcessEntry> list;
  const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok || pid <= 0) continue;
    list.append({pid, withoutDeletedMark(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)))});
  }
  return list;
}

QStringList ProcessModules(qint64 pid) {
  QByteArray data;
  try {
    data = ReadFileBytes(QStringLiteral("/proc/%1/maps").arg(pid), kMaxMapsSize);
  } catch (const EStreamError&) {
    return {};
  }
  QStringList modules;
  for (const QByteArray& line : data.split('\n')) {
    const int slash = line.indexOf('/');
    if (slash < 0) continue;
    const QString path = withoutDeletedMark(QString::fromLocal8Bit(line.mid(slash)).trimmed());
    if (!modules.contains(path)) modules << path;
  }
  return modules;
}

bool TerminateProcessById(qint64 pid) {
  return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

bool LaunchProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}
