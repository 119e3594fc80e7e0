// The entry routine of the main program: first log lines, the hand-over to a running instance, the end
// of stalled instances, then the main window and its message loop.
#pragma once

#include <QString>

int ProgramMain(int argc, char** argv);

// " yyyyMMdd HHmmss" of the local time: the date part of the first and last log lines.
QString LogTimeStamp();
