#include "platform/sys/RunCommand.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
// The C library's header of this release declares the calls without C linkage.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kMaxKept = 1024 * 1024;

QString SystemError(const char* what, int error) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(strerror(error)));
}

// The pipe's read end in this process and its write end for the child.
struct TPipe {
  int fd[2] = {-1, -1};
  ~TPipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
  void CloseWriteEnd() {
    close(fd[1]);
    fd[1] = -1;
  }
};

// Reads what is there; false at the end of the pipe.
bool Drain(int fd, QByteArray& kept) {
  char buffer[16384];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  kept.append(buffer, std::min<qsizetype>(n, std::max<qsizetype>(0, kMaxKept - kept.size())));
  return true;
}

} // namespace

TCommandResult RunCmd(const QString& text, int waitSeconds, const TInvokingUser* user) {
  TCommandResult result;
  TPipe out, err;
  if (!out.Open() || !err.Open()) {
    result.failure = SystemError("Command pipe error", errno);
    return result;
  }
  // Everything the new process needs is made here: after fork it may only call what is safe there.
  const QByteArray command = text.toLocal8Bit();
  std::vector<QByteArray> environment{"PATH=/usr/bin:/bin"};
  if (user) {
    environment.push_back("HOME=" + user->home);
  } else if (const char* home = getenv("HOME")) {
    environment.push_back(QByteArray("HOME=") + home);
  }
  if (const char* lang = getenv("LANG")) environment.push_back(QByteArray("LANG=") + lang);
  std::vector<char*> envp;
  for (QByteArray& e : environment)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  char sh[] = "/bin/sh", dashC[] = "-c";
  char* argv[] = {sh, dashC, const_cast<char*>(command.constData()), nullptr};

  const pid_t pid = fork();
  if (pid == 0) {
    // In a process group of its own, so that a command past its limit is ended with all it started.
    setpgid(0, 0);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
      sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || dup2(input, 0) < 0 || dup2(out.fd[1], 1) < 0 || dup2(err.fd[1], 2) < 0) _exit(127);
    if (user && DropToUser(*user) != 0) {
      static const char kRefused[] = "the command could not be run as the user\n";
      (void)!write(2, kRefused, sizeof kRefused - 1);
      _exit(126);
    }
    execve(sh, argv, envp.data());
    _exit(127);
  }
  const int forkError = errno;
  if (pid > 0) setpgid(pid, pid); // as the child does itself: whichever comes first
  out.CloseWriteEnd();
  err.CloseWriteEnd();
  if (pid < 0) {
    result.failure = SystemError("Command exec error", forkError);
    return result;
  }

  // The outputs until both end, and the shell until it has ended (a process that keeps an output open
  // holds the wait until the limit).
  const int ended = pidfd_open(pid, 0);
  QByteArray output, errors;
  QElapsedTimer clock;
  clock.start();
  const qint64 limitMs = qint64(std::max(0, waitSeconds)) * 1000;
  pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {ended, POLLIN, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    const qint64 left = limitMs - clock.elapsed();
    if (left <= 0) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    if (poll(fds, 3, int(std::min<qint64>(left, 1000))) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i)
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
          !Drain(fds[i].fd, i == 0 ? output : errors))
        fds[i].fd = -1;
    if (fds[2].fd >= 0 && fds[2].revents) fds[2].fd = -1;
  }
  if (ended >= 0) close(ended);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!result.timedOut && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.output = QString::fromLocal8Bit(output);
  if (!errors.isEmpty()) result.output += QStringLiteral("\nError: ") + QString::fromLocal8Bit(errors);
  return result;
}
