// The updater program's command line: what the main program hands over, as a list of arguments, and
// the updater's reading of it. One is the inverse of the other.
#pragma once

#include <QString>
#include <QStringList>

struct TUpdaterCommand {
  QString waitProgram;         // -w: the program to wait for
  QString executeAfter;        // -x: the program to start when done
  QStringList executeParams;   // -p, one per parameter of that program
  bool asLoggedOnUser = false; // -L on, -l off
  QString defaultDestination;  // -d: the program folder, where relative destinations lie
  QString dataFolder;          // -a: the data folder, the other folder destinations may lie in
  QString appName;             // -n: the product name for the texts
  QString installingVersion;   // -v: the version that handed over
  QStringList updatesToDo;     // -u, one per update file, in order
  QString forUser;             // -o: run as root, the user (name or number) whose downloaded updates these are
  int verbose = 0;             // one per --verbose

  bool operator==(const TUpdaterCommand&) const = default;
};

// The arguments for the command: each option followed by its value as one argument; an empty value
// leaves its option out; -L or -l only with a program to start.
QStringList UpdaterArguments(const TUpdaterCommand& command);
// Reads the arguments: an option is known by its second character; -a -d -n -o -p -r -u -v -w -x (either
// case) take the next argument as their value whatever it holds (-r is read and not used); -L and -l
// and --verbose take none; any other argument beginning with "-" takes the next one with it, unused;
// an argument not beginning with "-" is ignored, and so is an option without its value at the end.
TUpdaterCommand ParseUpdaterArguments(const QStringList& arguments);
