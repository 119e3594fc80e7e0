// A program a test starts and waits for, started through posix_spawn. QProcess starts a program from a child that
// shares the test's memory; the thread sanitizer takes that child for a fork and marks the test itself as forked
// with threads running: it no longer sees the starting thread's locks (false races) and ends the test at its next
// new thread.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class TChildProgram {
public:
  using TEnvironment = QList<QPair<QByteArray, QByteArray>>;

  TChildProgram() = default;
  TChildProgram(const TChildProgram&) = delete;
  TChildProgram& operator=(const TChildProgram&) = delete;
  // One still running is killed: a test that failed leaves nothing behind.
  ~TChildProgram() {
    if (fPid > 0 && Running()) {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
    if (fOutput >= 0) close(fOutput);
  }

  // Starts the program with this process's environment and the values of Env put in; its standard output is
  // kept (Output) when KeepOutput, else it writes where this process does. False when it could not be started.
  bool Start(const QString& Program, const QStringList& Args, const TEnvironment& Env = {}, bool KeepOutput = false) {
    std::vector<QByteArray> args{Program.toLocal8Bit()};
    for (const QString& a : Args)
      args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environment;
    for (char** e = environ; *e; ++e) {
      const QByteArray entry(*e);
      const QByteArray name = entry.left(entry.indexOf('='));
      bool replaced = false;
      for (const auto& [key, value] : Env)
        replaced = replaced || key == name;
      if (!replaced) environment.push_back(entry);
    }
    for (const auto& [key, value] : Env)
      environment.push_back(key + '=' + value);
    std::vector<char*> envp;
    for (QByteArray& e : environment)
      envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (KeepOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (KeepOutput) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (KeepOutput) {
      close(pipeFds[1]);
      fOutput = pipeFds[0];
      fcntl(fOutput, F_SETFL, O_NONBLOCK);
    }
    if (error != 0) return false;
    fPid = pid;
    return true;
  }

  qint64 Pid() const { return fPid; }

  // Reaps it once it has ended; what it wrote meanwhile is taken in, so that it never waits on a full pipe.
  bool Running() {
    drain();
    if (fPid <= 0 || fEnded) return false;
    int status = 0;
    pid_t r;
    while ((r = waitpid(fPid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r != fPid) return r == 0;
    fEnded = true;
    fExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    drain();
    return false;
  }

  // True when it ended within Ms milliseconds.
  bool WaitForEnd(int Ms) {
    QElapsedTimer clock;
    clock.start();
    while (Running()) {
      if (clock.elapsed() >= Ms) return false;
      pollfd p{fOutput, POLLIN, 0};
      poll(&p, fOutput >= 0 ? 1 : 0, 20);
    }
    return fEnded;
  }

  // Its exit status once it has ended by itself; -1 while it runs and when a signal ended it.
  int ExitCode() const { return fExitCode; }
  // What it wrote to its standard output (when kept), to its end once it has ended.
  QByteArray Output() const { return fText; }

private:
  void drain() {
    if (fOutput < 0) return;
    char buffer[16384];
    ssize_t n;
    while ((n = read(fOutput, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) fText.append(buffer, n);
    if (n == 0) { // the end of the output
      close(fOutput);
      fOutput = -1;
    }
  }

  pid_t fPid = 0;
  bool fEnded = false;
  int fExitCode = -1;
  int fOutput = -1;
  QByteArray fText;
};
