// The entry routine of the main program: first log lines, the hand-over to a running instance, the end
// of stalled instances, then the main window and its message loop.
#pragma once

#include "platform/rtl/StringList.h"

#include <QStringList>

int ProgramMain(int argc, char** argv);

// The parameter list (without the program path) as a plain list.
QStringList ParamListStrings();
// " yyyyMMdd HHmmss" of the local time: the date part of the first and last log lines.
QString LogTimeStamp();
