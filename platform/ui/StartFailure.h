// A start that fails before the program's window exists: the user may have started it from the desktop's
// menu, with no terminal to read.
#pragma once

#include <QString>

// Writes "program: text" as one line on stderr and, when a display is there to show it on, shows the text in
// the plain message box titled with the program's name until the user closes it.
void ReportStartFailure(const QString& program, const QString& text, int& argc, char** argv);
// A display the toolkit would show windows on: an X11 or Wayland display, and no off-screen platform chosen.
bool HasDisplay();
