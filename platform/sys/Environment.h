// The environment and the special folders, mapped from the Windows names the system reads to the
// per-user XDG places of Linux, and the all-users folder to the installation's shared data folder.
#pragma once

#include <QString>
#include <QStringList>

// Special folders by the shell's folder numbers.
enum : int {
  CSIDL_PERSONAL = 0x0005,         // Documents
  CSIDL_DESKTOPDIRECTORY = 0x0010, // Desktop
  CSIDL_APPDATA = 0x001A,          // per-user settings: $XDG_CONFIG_HOME
  CSIDL_LOCAL_APPDATA = 0x001C,    // $XDG_DATA_HOME
  CSIDL_COMMON_APPDATA = 0x0023,   // the installation's shared data folder; $XDG_DATA_HOME when it has none
                                   // or this user cannot write it (platform/sys/Installation.h)
  CSIDL_MYPICTURES = 0x0027,       // Pictures
  CSIDL_PROFILE = 0x0028,          // $HOME
};

// Fills in USERPROFILE, APPDATA, LOCALAPPDATA, ProgramData, PUBLIC, TEMP, TMP and comspec when they are
// missing, and makes the folders of the first five (for this user only) when they do not exist yet.
// Called once at start, before anything reads them.
void InitEnvironment();

// The variable's value; names are matched exactly first, then without regard to case (as on Windows).
// Empty when it is not set.
QString GetEnvironmentVariable(const QString& name);
bool IsEnvironmentVariableSet(const QString& name);

// The folder's path without a trailing separator; empty when the number is not one of the above.
QString SpecialFolderPath(int csidl);

// The folders of the system-wide settings: the absolute paths of $XDG_CONFIG_DIRS, most important
// first; /etc/xdg when it names none.
QStringList SystemConfigFolders();

// The running program's file, from /proc/self/exe.
QString ProgramFilePath();
