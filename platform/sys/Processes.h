// Processes of the machine, read from /proc, and launching programs with an argument list.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct TProcessEntry {
  qint64 pid = 0;
  QString exePath; // the program file; empty when it cannot be read (another user's process)
  uint uid = 0;    // the user it runs as
};

// Every process that /proc lists.
QVector<TProcessEntry> ListProcesses();
// A process of the user runs the program file of that full path (also when the file has been replaced
// or removed since it started).
bool IsProgramRunningAs(const QString& fullPath, uint uid);
// The files mapped into the process (its program, libraries and other modules); empty when unreadable.
QStringList ProcessModules(qint64 pid);
// The process is stopped or held by a tracer (state T or t): it can neither answer nor end by itself
// until it is let go on. False when it is gone or cannot be read.
bool IsProcessStopped(qint64 pid);

enum class TEndOutcome {
  eoEnded,        // it ended after the request (or was gone already)
  eoStillRunning, // it did not end within the grace time: it is left running
  eoRefused       // it may not be ended by this user
};
// Asks the process to end (SIGTERM), as a user logging out would, and waits up to GraceMs for it to go. One still
// there then is left running, never killed: it may be saving the user's work or waiting on the user's answer. The
// process is held by a handle meanwhile, so a number taken over by a new process is never hit.
TEndOutcome EndProcess(qint64 pid, int GraceMs);
// Starts the program detached from this one, with the arguments as they are (no shell).
bool LaunchProgram(const QString& program, const QStringList& arguments);
