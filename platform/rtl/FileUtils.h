// Path and file helpers with the Windows-style names the system uses. Names inside content keep
// "\" between folders; NativePath turns them into paths on disk.
#pragma once

#include <QString>

// "\" becomes "/". Use at the boundary to the disk, never on item identities.
QString NativePath(const QString& name);

QString ExtractFilePath(const QString& fileName); // with the trailing separator
QString ExtractFileDir(const QString& fileName);  // without it
QString ExtractFileName(const QString& fileName);
QString ExtractFileExt(const QString& fileName);  // with the dot
QString ChangeFileExt(const QString& fileName, const QString& ext);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);

bool FileExists(const QString& fileName);
bool DirectoryExists(const QString& dir);
bool ForceDirectories(const QString& dir);
// Makes the folder and the missing folders above it, each of them the user's alone (mode 0700, whatever the umask);
// folders that exist keep their modes. False when one cannot be made.
bool ForcePrivateDirectories(const QString& dir);
bool DeleteFile(const QString& fileName);
bool RenameFile(const QString& oldName, const QString& newName);
