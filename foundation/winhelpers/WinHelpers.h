// Small services that the subsystems share: special folders, the program's version texts, launching and
// restarting programs, finding a running program, access checks, environment texts, safe file names,
// file-URL comparison and byte arrays. (The window-bound helpers live in WindowHelpers.h.)
#pragma once

#include "platform/sys/Environment.h"
#include "platform/ui/Messages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Start-up, after the parameter list: takes the version override of --version and reads the override
// file "external.res" from the program's folder.
void InitWinHelpers();

// The folder's current path (CSIDL_... of platform/sys/Environment.h); empty when unknown.
QString GetSpecialFolderPath(int csidl);

// The program's version by a format code: "1" major; "111" major.minor.release; "1111" all four;
// "112" major.minor.(release*256+build); anything else major.minor. The override of --version is used
// unless fromFile is true.
QString GetProgramVersion(const QString& format, bool fromFile = false);
// Sets the override from the text of --version: a version, or the name of a file whose first line holds one.
void SetProgramVersionOverride(const QString& text);
// The override file's value for the name when it is not empty, else the version string table's.
QString GetVersionInfoString(const QString& name);

// The desktop knows a program that opens files with this extension (".pdf").
bool HasShellOpenHandler(const QString& extension);
// Every %NAME% replaced by that variable's value (empty when unset).
QString ExpandEnvironmentText(const QString& text);
// A file-name stem without the characters that a file name cannot hold and never a device name.
QString MakeSafeFileName(const QString& text);

// True when the program cannot use the path: a folder where it cannot create and delete entries; a file
// it cannot read and write (readWrite) or read and delete. A missing path counts as denied.
bool IsAccessDenied(const QString& path, bool readWrite);
// Replaces the access test (tests run as root, who passes every permission); nullptr restores it.
void SetAccessCheck(std::function<bool(const QString& path, bool readWrite)> check);

// Starts the program (empty: this program again, with its own command-line parameters less --Admin and
// --Restart; the words of parameter files are not repeated, the new run reads those files itself) with
// the arguments and --Restart. Elevation is not available here: with elevate the result is false. This program,
// run as root, starts again as the user who invoked it (sudo, pkexec), never as root: when it was started with
// --Admin and cannot tell who that is, nothing starts. why, when given, says why nothing started.
bool RestartProgram(const QString& program, bool elevate, const QStringList& arguments, QString* why = nullptr);
// A running process's program file or a module loaded in a process has that file name or full path
// (case ignored).
bool IsProgramRunning(const QString& name);

// Removes every copy of the message still queued for the window, then posts it; true when posted.
// Any thread may call it.
bool PostMessageUnique(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// "/" and "\" and "%20" and blank count as the same; a file name equals its "file:" address.
bool SameFileOrURL(const QString& a, const QString& b);

void* MoveBytes(void* destination, const void* source, qsizetype count);
QByteArray TextToBytes(const QString& text);
QByteArray BufferToBytes(const void* buffer, qsizetype count);
QString BytesToText(const QByteArray& bytes);
