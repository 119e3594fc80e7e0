#include "shell/StartupInstance.h"

#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/Environment.h"
#include "platform/sys/IpcWindows.h"
#include "platform/sys/UserRuntime.h"
#include "shell/ShellMessages.h"
#include "shell/ShellPaths.h"
#include "shell/Sideload.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

const QString kAlreadyRunningTitle = QStringLiteral("Velmora already running");
const QString kWriterNotAnswering =
    QStringLiteral("Velmora is already running but does not answer.\r\nOnly one Velmora at a time works on your "
                   "files: close the running one or end it, then start Velmora again.");
const QString kWriterStillStarting =
    QStringLiteral("Velmora is still starting.\r\nPlease wait until its window shows, then start Velmora again.");
const QString kWriterUnreachable = QStringLiteral("Velmora is already running, but this start cannot reach it:\r\n%1");
const QString kWriterWaitsForAnswer =
    QStringLiteral("Velmora is already running and one of its windows waits for your answer.\r\nFinish there, then "
                   "start Velmora again if you still need to.");

namespace {

// The lock file holds the writer's process number and, on a second line, the runtime folder its window and
// start-up lock are found in (its session's, which another start's session need not share).
constexpr int64_t kMaxLockText = 8192;

QStringList LockLines(const QString& userFile) {
  try {
    return QString::fromUtf8(ReadFileBytes(TWriterLock::FileName(userFile), kMaxLockText)).split('\n');
  } catch (const Exception&) {
    return {};
  }
}

} // namespace

QString TWriterLock::FileName(const QString& userFile) {
  const QFileInfo file(userFile);
  return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

bool TWriterLock::Take(const QString& userFile) {
  if (fFd >= 0) return true;
  const QString name = FileName(userFile);
  // The folder of the user file is the user's alone: it holds the patients' sessions and notes.
  ForcePrivateDirectories(QFileInfo(name).absolutePath());
  const QByteArray native = QFile::encodeName(name);
  const auto open = [&] { return ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); };
  int fd = open();
  // A link or a folder in the lock's place would leave the user file without its one writer: it goes, and the
  // lock is made anew.
  if (fd < 0 && (errno == ELOOP || errno == EISDIR) &&
      (::unlink(native.constData()) == 0 || ::rmdir(native.constData()) == 0)) {
    LogLine(QStringLiteral("Writer lock: %1 was no lock file and was removed").arg(name));
    fd = open();
  }
  if (fd < 0) {
    // Where no lock file can be made, no user file can be written either: the start goes on and finds out.
    LogLine(QStringLiteral("No writer lock: cannot create %1: %2").arg(name, QString::fromLocal8Bit(strerror(errno))));
    return true;
  }
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return false;
  }
  if (locked != 0) LogLine(QStringLiteral("No writer lock: the file system of %1 has no locks").arg(name));
  const QByteArray pid =
      QByteArray::number(qint64(getpid())) + '\n' + QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR")) + '\n';
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
    LogLine(QStringLiteral("Writer lock: cannot write the process number into %1").arg(name));
  fFd = fd;
  return true;
}

void TWriterLock::Release() {
  // The file stays: removed, another start could lock a new file while a third still holds the old one.
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
}

qint64 TWriterLock::Holder(const QString& userFile) {
  const QStringList lines = LockLines(userFile);
  bool ok = false;
  const qint64 pid = lines.isEmpty() ? 0 : lines[0].trimmed().toLongLong(&ok);
  return ok && pid > 0 ? pid : 0;
}

void TWriterLock::JoinWritersSession(const QString& userFile) {
  const QStringList lines = LockLines(userFile);
  if (lines.size() < 3) return; // no runtime line: the writer's session is not known
  const QString theirs = lines[1], ours = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (theirs == ours) return;
  // Taken only when it gives a private folder of this user; otherwise this start stays with its own.
  const auto use = [](const QString& folder) {
    if (folder.isEmpty())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
  };
  use(theirs);
  QString why;
  if (!PrivateRuntimeFolder(&why).isEmpty()) {
    LogLine(QStringLiteral("The writer runs in another session: its runtime folder \"%1\" is used").arg(theirs));
    return;
  }
  LogLine(QStringLiteral("The writer's runtime folder cannot be used: %1").arg(why));
  use(ours);
}

TStartDecision DecideStart(bool Beside, bool Restart, const TInstanceProbe& Probe) {
  const auto lockWithin = [&](int limitMs) {
    for (int waited = 0;; waited += kStartPollMs) {
      if (Probe.TakeLock()) return true;
      if (waited >= limitMs) return false;
      Probe.Pause(kStartPollMs);
    }
  };
  if (Probe.TakeLock()) return {TStartRole::srWriter, {}};
  // A restart follows a writer that is ending: its place is free once it has saved and gone.
  if (Restart && lockWithin(kRestartWaitMs)) return {TStartRole::srWriter, {}};
  if (Beside) return {TStartRole::srBeside, {}};
  // Without the private folder the writer's window and start-up lock cannot be seen: it must not be taken for a
  // stalled one.
  if (const QString problem = Probe.HandOverProblem(); !problem.isEmpty())
    return {TStartRole::srRefused, kWriterUnreachable.arg(problem)};
  for (int waited = 0;; waited += kStartPollMs) {
    if (const HWND window = Probe.FindWindow()) {
      switch (Probe.HandOver(window)) {
      case THandOverAnswer::haTaken:
        return {TStartRole::srHandedOver, {}};
      case THandOverAnswer::haBusy:
        return {TStartRole::srRefused, kWriterWaitsForAnswer};
      case THandOverAnswer::haNoAnswer:
        break;
      }
      return {TStartRole::srRefused, kWriterNotAnswering};
    }
    if (Probe.TakeLock()) return {TStartRole::srWriter, {}};
    // A window that takes connections but does not answer is busy, not gone.
    if (Probe.WindowListening()) return {TStartRole::srRefused, kWriterNotAnswering};
    const qint64 holder = Probe.Holder();
    // A writer that has not written its number yet has only just taken the lock.
    if (holder == 0 || Probe.Starting(holder)) {
      if (waited >= kStartingWaitMs) return {TStartRole::srRefused, kWriterStillStarting};
      Probe.Pause(kStartPollMs);
      continue;
    }
    // A writer without a window may be closing, its work saved: it is given a moment to go by itself.
    if (lockWithin(kClosingWaitMs)) return {TStartRole::srWriter, {}};
    const TStalledScan scan = Probe.EndStalled(holder);
    if (!scan.Ended.isEmpty() && lockWithin(kEndedWaitMs)) return {TStartRole::srWriter, {}};
    const bool told = !scan.Stopped.isEmpty() || !scan.Refused.isEmpty();
    return {TStartRole::srRefused, told ? QString() : kWriterNotAnswering};
  }
}

QString StartUserFile() {
  TShellPaths paths;
  static_cast<TShellFolders&>(paths) =
      ComputeShellPaths(GetParam(0), ParamList().ToQStringList(), GetProgramVersion(QStringLiteral("1"), true));
  paths.LocateFiles();
  return paths.userFilename;
}

TInstanceProbe LiveInstanceProbe(const QString& UserFile, TWriterLock& Lock, const QStringList& Params,
                                 const std::function<void(const QString& text, const QString& title)>& Report) {
  const QString windowClass = QString::fromLatin1(kMainWindowClass);
  TInstanceProbe p;
  p.TakeLock = [&Lock, UserFile] { return Lock.Take(UserFile); };
  p.Holder = [UserFile] { return TWriterLock::Holder(UserFile); };
  p.HandOverProblem = [] {
    QString why;
    PrivateRuntimeFolder(&why);
    return why;
  };
  p.FindWindow = [windowClass, UserFile] { return FindWindow(windowClass, UserFile); };
  p.WindowListening = [windowClass, UserFile] { return HasWindowEndpoint(windowClass, UserFile); };
  p.HandOver = [UserFile, Params](HWND window) {
    LogLine(QStringLiteral("Velmora already running"));
    const QString text = BuildSideloadText(Params);
    LogLine(QStringLiteral("Passing parameters: ") + text);
    return SendSideload(window, text, UserFile);
  };
  p.Starting = TStartupLock::IsStarting;
  p.EndStalled = [UserFile, Report](qint64 pid) {
    TProcessSource source = LiveProcessSource(UserFile);
    source.List = [pid] { return QVector<TProcessEntry>{{pid, QString()}}; };
    return EndStalledInstances(ProgramFilePath(), getpid(), source, Report);
  };
  p.Pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return p;
}
