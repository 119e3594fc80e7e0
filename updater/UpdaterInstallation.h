// The installation an updater run as root works on: the one it belongs to, never one its command line names.
// Whoever starts it as root chooses the update files (each still held against its publisher's signature); what
// they may change is the program folder the updater lies in and the content folder that folder's installation
// settings name, and only when nobody but root and the user who started it can change those.
#pragma once

#include "foundation/updatefiles/UpdaterCommandLine.h"

#include <QString>
#include <sys/types.h>

// For an updater in ProgramFolder run as root on behalf of User (root itself when nobody invoked it): puts the
// installation's program folder and content folder ("Run" in the major version's all-users folder of its shared
// data folder) into the command where it names none. Refused, with the reason returned and the command left as it was,
// when the installation's settings file, the program folder or the content folder (or a folder above them) could be
// changed by another user, when the settings name no shared data folder, and when the command names other folders.
QString TakeInstallationFolders(const QString& ProgramFolder, uid_t User, const QString& Major,
                                TUpdaterCommand& Command);
