// The program's windows that wait for the user's answer: a form shown modally, a dialog of the toolkit (a file
// dialog, a message box), an open menu.
#pragma once

#include <QString>
#include <vector>

// Whether a modal form or a dialog of the toolkit waits.
bool ModalWindowShowing();

// Each window that waits, menus included.
struct TWaitingWindow {
  QString Title;   // empty for a menu
  bool KeepsInput; // a form that keeps what it holds when the program ends (OnProgramEnd)
};
std::vector<TWaitingWindow> WaitingWindows();
