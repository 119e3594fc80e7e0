/*
 * Lets an updater run as root work only on the installation it belongs to, and fills in the
 * command's folders from that installation. TakeInstallationFolders checks that root alone
 * controls the program folder and its settings file. It then reads the shared data folder from the
 * settings, derives the content folder from it, and checks that folder the same way. Last, it
 * compares any folders the command names against both. The first failed check returns its reason,
 * prefixed "Refused: ", and leaves the command untouched.
 */
#include "updater/UpdaterInstallation.h"

#include "platform/rtl/SysUtils.h"
#include "platform/sys/Installation.h"
#include "platform/sys/PrivateFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr uid_t kRoot = 0;

// The folder named on the command line is the installation's (either may be given as a link to it).
bool SameFolder(const QString& named, const QString& installation) {
  // An empty name passes because it is filled in later. Canonical paths resolve links, so a link
  // to the installation's folder matches the folder itself.
  return named.isEmpty() || QFileInfo(named).canonicalFilePath() == QFileInfo(installation).canonicalFilePath();
}

} // namespace

QString TakeInstallationFolders(const QString& ProgramFolder, const QString& Major, TUpdaterCommand& Command) {
  const QString refused = QStringLiteral("Refused: ");
  QString why;
  const QString settings = InstallationFile(ProgramFolder);
  // Ownership is checked before the settings are read, so the shared data folder comes from a file
  // only root can change.
  if (!IsRootOrUserFolder(ProgramFolder, kRoot, &why) || !IsRootOrUserFile(settings, kRoot, &why)) return refused + why;
  QString common;
  try {
    common = InstallationSetting(ProgramFolder, QStringLiteral("CommonDataFolder"));
  } catch (const Exception& e) {
    return refused + e.Message();
  }
  // A relative path would resolve against the current directory rather than the installation.
  if (common.isEmpty() || !QDir::isAbsolutePath(common))
    return refused + settings + QStringLiteral(": names no shared data folder");
  const QString content = QDir::cleanPath(PublicFolderIn(common, Major) + QStringLiteral("/Run"));
  if (!IsRootOrUserFolder(content, kRoot, &why)) return refused + why;
  if (!SameFolder(Command.defaultDestination, ProgramFolder))
    return refused + QStringLiteral("\"%1\" is not the program folder of this updater's installation (%2)")
                         .arg(Command.defaultDestination, ProgramFolder);
  if (!SameFolder(Command.dataFolder, content))
    return refused + QStringLiteral("\"%1\" is not the content folder of this updater's installation (%2)")
                         .arg(Command.dataFolder, content);
  // The folders are filled in only after every check has passed, which keeps a refused command as
  // it was.
  if (Command.defaultDestination.isEmpty()) Command.defaultDestination = QDir::cleanPath(ProgramFolder);
  if (Command.dataFolder.isEmpty()) Command.dataFolder = content;
  return QString();
}
