// The platform's own plain message box (not the program's styled one): a text, a title and buttons.
#pragma once

#include <QString>

constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// Shows the box modally and returns the button chosen (IDOK, IDCANCEL, IDYES, IDNO).
int PlatformMessageBox(const QString& Text, const QString& Caption, unsigned Flags);
