/*
 * Reads processes from /proc. Each numeric folder gives a pid, the folder's owner gives its user,
 * and its exe link gives its program. The maps and stat files give a process's modules and its run
 * state. EndProcess holds a pidfd, so the signal and the wait hit the same process.
 */
#include "platform/sys/Processes.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <poll.h>
// The C library's header of this release declares the calls without C linkage.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The kernel marks a replaced or removed program file with this suffix.
QString withoutDeletedMark(QString path) {
  // chop(10) drops exactly the ten characters of " (deleted)", so "/usr/bin/x (deleted)" becomes
  // "/usr/bin/x".
  if (path.endsWith(QLatin1String(" (deleted)"))) path.chop(10);
  return path;
}

// Upper bounds passed to ReadFileBytes for the maps and stat files.
constexpr qint64 kMaxMapsSize = 8 * 1024 * 1024;
constexpr qint64 kMaxStatSize = 4096;

} // namespace

QVector<TProcessEntry> ListProcesses() {
  QVector<TProcessEntry> list;
  // Entries that are not numbers, such as self, fail the toLongLong check below and are skipped.
  const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok || pid <= 0) continue;
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    struct stat st {};
    if (stat(QFile::encodeName(folder).constData(), &st) != 0) continue; // it has ended meanwhile
    list.append({pid, withoutDeletedMark(QFile::symLinkTarget(folder + QStringLiteral("/exe"))), st.st_uid});
  }
  return list;
}

bool IsProgramRunningAs(const QString& fullPath, uint uid) {
  // Takes a fresh listing on each call, and the path must match exactly once the deleted mark is
  // stripped.
  for (const TProcessEntry& p : ListProcesses())
    if (p.uid == uid && p.exePath == fullPath) return true;
  return false;
}

QStringList ProcessModules(qint64 pid) {
  QByteArray data;
  try {
    // Any read failure gives an empty list rather than an exception.
    data = ReadFileBytes(QStringLiteral("/proc/%1/maps").arg(pid), kMaxMapsSize);
  } catch (const EStreamError&) {
    return {};
  }
  QStringList modules;
  for (const QByteArray& line : data.split('\n')) {
    // Only lines with a file path, taken from the first '/', count; anonymous mappings have none.
    const int slash = line.indexOf('/');
    if (slash < 0) continue;
    const QString path = withoutDeletedMark(QString::fromLocal8Bit(line.mid(slash)).trimmed());
    // Keeps the order of first appearance, so a file mapped in several regions is listed once.
    if (!modules.contains(path)) modules << path;
  }
  return modules;
}

bool IsProcessStopped(qint64 pid) {
  QByteArray stat;
  try {
    stat = ReadFileBytes(QStringLiteral("/proc/%1/stat").arg(pid), kMaxStatSize);
  } catch (const EStreamError&) {
    return false;
  }
  // "pid (name) state ...": the name may hold blanks and parentheses, so the state follows the last ')'.
  const int end = stat.lastIndexOf(')');
  // end + 2 skips the ')' and the blank: in "12 (a) b) T 1" end is 8 and the state at 10 is 'T'.
  if (end < 0 || end + 2 >= stat.size()) return false;
  const char state = stat[end + 2];
  return state == 'T' || state == 't';
}

TEndOutcome EndProcess(qint64 pid, int GraceMs) {
  if (pid <= 0) return TEndOutcome::eoRefused;
  const int handle = pidfd_open(pid_t(pid), 0);
  // ESRCH means the process is already gone; any other failure counts as refused.
  if (handle < 0) return errno == ESRCH ? TEndOutcome::eoEnded : TEndOutcome::eoRefused;
  // A pidfd becomes readable when its process exits; poll is retried on EINTR, and a timeout gives
  // false.
  const auto endsWithin = [handle](int ms) {
    pollfd p{handle, POLLIN, 0};
    int r;
    while ((r = poll(&p, 1, ms)) < 0 && errno == EINTR) {
    }
    return r > 0;
  };
  TEndOutcome outcome = TEndOutcome::eoStillRunning;
  // ESRCH here means the process went between opening and signalling, which counts as ended.
  if (pidfd_send_signal(handle, SIGTERM, nullptr, 0) != 0)
    outcome = errno == ESRCH ? TEndOutcome::eoEnded : TEndOutcome::eoRefused;
  else if (endsWithin(GraceMs))
    outcome = TEndOutcome::eoEnded;
  close(handle);
  return outcome;
}

bool LaunchProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}
