// Whether a file can be trusted to run or to be read by root: nobody but its owners can change it or swap it.
#pragma once

#include <QString>
#include <sys/types.h>

// The file's real path and every folder above it: the file is owned by this process's user and
// writable by nobody else; each folder is owned by this user or by root and writable by nobody else,
// unless the sticky bit keeps others from renaming what is not theirs (as in /tmp). False, with the
// offending path in why, otherwise.
bool IsPrivateFile(const QString& path, QString* why = nullptr);
// The same for a file that root or the user may own, and that lies in folders only they own: what a program
// running as root for that user may read.
bool IsRootOrUserFile(const QString& path, uid_t user, QString* why = nullptr);
// The same for a folder: root or the user owns it and it is writable by nobody else, even with the sticky bit.
bool IsRootOrUserFolder(const QString& path, uid_t user, QString* why = nullptr);
