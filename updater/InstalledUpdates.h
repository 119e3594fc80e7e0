// The installation's record of the updates that runs as root installed, so that one is not applied again whatever
// its update file says: "InstalledUpdates.conf" beside the programs, lines "Name=Value" as in the installation's
// settings file, one "<update file stem>=<version>" per update, the version being that of the main program installed
// when the update was applied. A run as root changes only an installation root alone can change, so root alone
// writes the record too.
#pragma once

#include <QString>

// The record of the installation in the program folder.
QString InstalledUpdatesFile(const QString& ProgramFolder);
// The update was installed while the main program installed had this version. Raises EFOpenError / EReadError when
// the record is there and cannot be read.
bool UpdateInstalledAt(const QString& ProgramFolder, const QString& Update, const QString& Version);
// Adds the update to the record (written atomically, rw-r--r--). Raises when it cannot be written.
void RecordInstalledUpdate(const QString& ProgramFolder, const QString& Update, const QString& Version);
