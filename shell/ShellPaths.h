// Where the main program's files live: the program, data, all-users and per-user folders of the running
// major version, and the fill of a new version's per-user folder from the previous version's.
#pragma once

#include "foundation/files/AbsolutePaths.h"

#include <QString>
#include <QStringList>

// The program file's name up to the first blank, and before the first "-" when it holds one; Product is
// the part after that "-" without its extension (empty without one).
QString ProgramRootName(const QString& programFile, QString* product = nullptr);

struct TShellFolders {
  QString rootName, product, exePath, publicPath, basePath, appDataPath, userPath, picturePath, tempPath;
};
// The folders for the program file, its parameters (the data folder follows the first "-p") and major version.
TShellFolders ComputeShellPaths(const QString& programFile, const QStringList& params, const QString& major);

// The main window's paths: the folders, and the files and folders found from them once the data folder is
// known. The folders are (re)established as the start goes on; the files stay as they were found.
struct TShellPaths : TShellFolders {
  QString baseFilename, userFilename, statsFilename, downloadFolder, presentationFolder, importedUserImagesFolder;

  // The data folder, expanded, with a trailing separator.
  QString DataFolder() const;
  // The base content file in the data folder, the user and statistics files in the per-user folder, and the
  // public folders of imported pictures and of presentations (expanded; nothing is made on disk).
  void LocateFiles();
};

// The previous major version's per-user folder (unexpanded, with a trailing separator); a major version
// that is not a number counts as 2.
QString PreviousVersionFolder(const QString& major);
// The per-user folder must be filled: missing, holding no plain file, or left unfinished by a copy.
bool FolderNeedsFilling(const QString& folder);
// Copies every plain file of From (but a hidden lock file) that is missing in To or older there, each through a
// temporary name that is renamed when complete, with the source's time stamp; a file that fails is skipped and the
// folder stays marked unfinished so that the next start tries again. True when any file was copied.
bool CopyPreviousVersionFolder(const QString& from, const QString& to);
