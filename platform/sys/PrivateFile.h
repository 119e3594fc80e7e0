// Whether a file can be trusted to run: nobody but its owner (this user) can change it or swap it.
#pragma once

#include <QString>

// The file's real path and every folder above it: the file is owned by this process's user and
// writable by nobody else; each folder is owned by this user or by root and writable by nobody else,
// unless the sticky bit keeps others from renaming what is not theirs (as in /tmp). False, with the
// offending path in why, otherwise.
bool IsPrivateFile(const QString& path, QString* why = nullptr);
