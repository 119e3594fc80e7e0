// The installation an updater run as root works on: the one it belongs to, never one its command line names.
// Whoever starts it as root chooses the update files (each still held against its publisher's signature); what
// they may change is the program folder the updater lies in and the content folder that folder's installation
// settings name, and only when root alone can change those: root writes nothing where the user it acts for, or
// anyone else, could read it as it is written or swap what it writes.
#pragma once

#include "foundation/updatefiles/UpdaterCommandLine.h"

#include <QString>

// For an updater in ProgramFolder run as root: puts the installation's program folder and content folder ("Run" in
// the major version's all-users folder of its shared data folder) into the command where it names none. Refused, with
// the reason returned and the command left as it was, when a user other than root owns or may change the
// installation's settings file, the program folder or the content folder (or a folder above them), when the settings
// name no shared data folder, and when the command names other folders.
QString TakeInstallationFolders(const QString& ProgramFolder, const QString& Major, TUpdaterCommand& Command);
