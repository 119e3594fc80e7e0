// Whether a file can be trusted to run or to be read by root: nobody but its owners can change it or swap it.
#pragma once

#include <QString>
#include <functional>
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
// Opens for reading a file that IsRootOrUserFile would pass, without following a link at any step: from "/" down,
// each folder is opened beneath the one before and checked as it is, and so is the file, so that what is checked is
// what is read whatever is renamed or linked meanwhile. The path is absolute, with no "." or ".." parts. The
// descriptor (closed on exec), or -1 with the offending path and the reason in why.
int OpenRootOrUserFile(const QString& path, uid_t user, QString* why = nullptr);
// Called by OpenRootOrUserFile between looking at an entry and opening it, with the entry's path: a test swaps the
// entry there.
extern std::function<void(const QString& entry)> OpenRootOrUserFileStep;
