// The installation's own settings: the file "Installation.conf" in the program's folder, written when the
// programs are installed (and by the build, for the build folder's programs). Lines "Name=Value"; a line that
// begins with "#" is a comment.
//
// CommonDataFolder names the folder the machine's users share for the all-users data (content, the update cache
// and the record of the initial download, the shared thumbnails). Its content and update cache are the
// installation's to write and the users' to read; only the thumbnail folder is shared by a group of the
// practice's users, with the set-group-ID and sticky bits.
#pragma once

#include <QString>

// The program's all-users folder of a major version inside the machine's all-users folder (or a user's data folder).
QString PublicFolderIn(const QString& commonFolder, const QString& major);
// The settings file of a program folder.
QString InstallationFile(const QString& programFolder);
// A setting of the program folder's installation; empty when there is no file or no such line. Raises EFOpenError
// for a file that cannot be read, EReadError for one larger than 64 KiB.
QString InstallationSetting(const QString& programFolder, const QString& name);
// The installation's shared data folder when it is an absolute path that exists, or can be made, and this user may
// read; empty otherwise (the per-user folder is used then). why, when given, says why it is empty.
QString SharedDataFolderOf(const QString& programFolder, QString* why = nullptr);
// The same for the running program, looked up once; a reason why it is not used goes to stderr.
QString SharedDataFolder();
// Makes the folder with its missing parents; those made inside the shared data folder are opened to its group
// (rwxrwsr-x), so that the machine's other users can add to them. False when it cannot be made.
bool MakeSharedFolder(const QString& folder);
