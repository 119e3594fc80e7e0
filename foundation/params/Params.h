// The process-wide parameter list: the words of the command line, then those of the parameter file
// beside the program, then those of the parameter file on the desktop. Every program reads its
// switches here instead of the raw command line.
#pragma once

#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringList>

enum TParamSource { psCommandLine = 0, psProgramFolder = 1, psDesktop = 2 };

// Element index; 0 is the program's path. Empty when index is negative or beyond the count.
QString GetParam(int index);
// The number of parameters after the program's path.
int GetParamCount();
// Every element joined by blanks; an element holding a blank stands between double quotes.
QString GetCommandLineText();
// True when one of the parameters equals text as a whole, compared without regard to case.
bool HasParam(const QString& text);
// The parameters (not the program path) as a string list compared without regard to case.
const TStringList& ParamList();
// The parameters that came from the command line itself, without those of the parameter files.
QStringList CommandLineParams();

// Appends the words of one source. A parameter file that exists but cannot be read raises EFOpenError.
void LoadParams(int source);
// The next word of text from pos on, moving pos behind it; an empty word means the text is used up.
QString NextParamToken(const QString& text, int& pos);

// Empties the list; the next LoadParams(psCommandLine) sets the program path again.
void ClearParams();
// Start-up: clears the list and reads the command line and, when withParamFiles is true, the two
// parameter files (the updater leaves them out when it acts on updates).
void InitParams(bool withParamFiles = true);
// The command line that psCommandLine reads: the program path first, then the arguments as the
// program received them. Without a call, they come from /proc/self/exe and /proc/self/cmdline.
void SetProcessCommandLine(const QStringList& argv);
// The same from main's arguments, the program path being the running program file's real path.
void SetProcessCommandLine(int argc, char** argv);
