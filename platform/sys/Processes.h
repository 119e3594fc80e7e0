// Processes of the machine, read from /proc, and launching programs with an argument list.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct TProcessEntry {
  qint64 pid = 0;
  QString exePath; // the program file; empty when it cannot be read (another user's process)
};

// Every process that /proc lists.
QVector<TProcessEntry> ListProcesses();
// The files mapped into the process (its program, libraries and other modules); empty when unreadable.
QStringList ProcessModules(qint64 pid);
// Ends the process at once; false when it cannot be ended.
bool TerminateProcessById(qint64 pid);
// Starts the program detached from this one, with the arguments as they are (no shell).
bool LaunchProgram(const QString& program, const QStringList& arguments);
