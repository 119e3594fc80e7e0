// A program run as a child process: what it printed, how it ended, and what it cost as the
// kernel counted it when the child was reaped (processor time and peak resident memory).
#pragma once

#include <string>
#include <vector>

struct TChildRun {
  int exitStatus = -1;   // the exit code, or -1 when the child did not exit normally
  double cpuSeconds = 0; // user + system
  double peakRssMiB = 0;
  double wallSeconds = 0;
  std::string output; // standard output, up to MaxChildOutput bytes
};

constexpr size_t MaxChildOutput = 64 * 1024;

// Runs argv (found on PATH) with the environment of this process; raises std::runtime_error
// when it cannot be started.
TChildRun RunChild(const std::vector<std::string>& argv);
