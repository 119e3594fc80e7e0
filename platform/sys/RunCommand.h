// Running an update's shell command and collecting what it prints.
#pragma once

#include "platform/sys/InvokingUser.h"

#include <QString>

struct TCommandResult {
  QString output;        // what it wrote to standard output, then "Error: " and what it wrote to standard error
  int exitStatus = -1;   // its exit status; -1 when it did not exit by itself
  bool timedOut = false; // it was still running after the wait and was killed with its process group
  QString failure;       // why it could not be started; empty when it was
};

// Runs text through /bin/sh -c in a process group of its own, with standard input from /dev/null and a
// clean environment (PATH=/usr/bin:/bin, and HOME and LANG as this process has them). Reads both outputs
// to their end (the first MiB of each is kept); past waitSeconds the group is killed. With a user (for a
// program running as root), the command runs as that user for good, in the user's home with HOME naming it.
TCommandResult RunCmd(const QString& text, int waitSeconds, const TInvokingUser* user = nullptr);
