// The record of a finished initial download for a laid-out data folder, so that a start on that folder
// passes the first-run check without fetching anything.
#pragma once

#include <QString>

// The update cache folder of the program in this environment, or below the given all-users folder (it does not
// depend on the data folder).
QString ProgramDownloadFolder(const QString& commonFolder = QString());
// Writes into the download folder an initial-download update file of the running version that names every
// file of the data folder, by its full path and size; one file per data folder, replaced on every call.
// With installedAs, the files are named where the data folder will lie once installed (a staged install lays
// it out elsewhere first). Returns the file's path. Raises on a data folder that is missing or holds too many
// files.
QString WriteInitialUpdate(const QString& dataFolder, const QString& downloadFolder,
                           const QString& installedAs = QString());
