// The entry routine of the main program: first log lines, the one writer of the user's files (a later start hands
// over to it, runs beside it or ends; a stalled one is ended), then the main window and its message loop.
#pragma once

#include <QString>

int ProgramMain(int argc, char** argv);

// " yyyyMMdd HHmmss" of the local time: the date part of the first and last log lines.
QString LogTimeStamp();
