// Paths named by update files. The files keep "\" between folders; on disk every destination must lie
// inside the program folder or the data folder.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>

VELMORA_EXCEPTION(EUpdatePath, Exception)

// "\" becomes "/": the form in which an update's path touches the disk.
QString UpdatePathToNative(const QString& path);
// The destination as a native absolute path when it lies inside one of the folders: absolute, no ".."
// part, no drive, and its nearest existing folder, followed through symbolic links, inside a folder's
// own real path; a destination that is itself a symbolic link is refused. Raises EUpdatePath otherwise.
QString ConfineUpdatePath(const QString& path, const QString& programFolder, const QString& dataFolder);
// The path names one of the two program files (Velmora, VelmoraUpdate) in the program folder.
bool IsProgramFile(const QString& path, const QString& programFolder);
