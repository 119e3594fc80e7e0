/*
 * Runs a program as a child process with its standard output sent through a pipe, reads that
 * output until end of file, then reaps the child with wait4 to get the kernel's resource usage.
 * Wall time runs from just before the fork until after the reap.
 */
#include "ChildRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

TChildRun RunChild(const std::vector<std::string>& argv) {
  if (argv.empty()) throw std::runtime_error("no program to run");
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  // execvp needs the argument list to end with a null pointer.
  args.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("cannot make a pipe");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execvp(args[0], args.data());
    // Reached only when execvp fails; _exit keeps the child from returning into the parent's code.
    _exit(127);
  }
  // Without closing the parent's write end, read would never see end of file.
  close(out[1]);
  TChildRun run;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Beyond the bound the output is read and dropped, so that the child never blocks on it.
    run.output.append(buf, std::min(size_t(n), MaxChildOutput - std::min(MaxChildOutput, run.output.size())));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + argv[0]);
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakRssMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
