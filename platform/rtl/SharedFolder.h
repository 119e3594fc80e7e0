// Folders that other users of the machine may change (the installation's shared folders, /tmp): what lies in
// them may have been put there by another user, a link to one of this user's files, a file of theirs, a pipe.
// In such a folder the program never follows a link, and never writes into an entry that is not its own.
#pragma once

#include <QByteArray>
#include <QString>

// A user other than this one (and root) may make entries in the folder: it is writable by its group (unless
// that group is this user's own private group) or by everyone, or it belongs to another user. A folder that
// cannot be examined counts as shared.
bool IsSharedFolder(const QByteArray& folder);
// The folder of a path ("." for a bare name).
QByteArray FolderOfPath(const QByteArray& path);
// Why the entry may not be written in place in its shared folder: it is a link, not a regular file (a folder,
// when folder is true), or another user's. Empty when it may, or does not exist.
QString SharedEntryRefusal(const QByteArray& path, bool folder = false);
// The same for a folder to write into, when the folder that holds it is shared; empty otherwise.
QString SharedSubfolderRefusal(const QString& folder);
// Opens the file for reading and writing at its end, creating it when missing (mode 0666 less the umask),
// never through a link; in a shared folder an entry that is not this user's regular file is refused. Raises
// EFCreateError with the reason; returns the descriptor.
int OpenOwnFile(const QString& fileName);
