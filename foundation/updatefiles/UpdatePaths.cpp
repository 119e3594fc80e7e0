/*
 * Decides where an update may write. A destination is converted to '/' form and refused when it
 * has a drive, is relative, has a '..' part or is a symbolic link. It is then resolved through its
 * nearest existing ancestor and accepted only inside the real program or data folder. Every
 * refusal throws EUpdatePath through Refuse, with the reason and the path as given. IsProgramFile
 * uses the same folder resolution to recognise the program's own two files.
 */
#include "foundation/updatefiles/UpdatePaths.h"

#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The real path of a folder, or empty when it does not exist.
QString RealFolder(const QString& folder) {
  return folder.isEmpty() ? QString() : QFileInfo(UpdatePathToNative(folder)).canonicalFilePath();
}

bool Inside(const QString& path, const QString& folder) {
  // Requires a '/' boundary, so the folder /opt/p does not contain /opt/pq. An empty folder,
  // meaning one that does not exist, contains nothing.
  return !folder.isEmpty() && (path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'));
}

[[noreturn]] void Refuse(const QString& path, const char* reason) {
  throw EUpdatePath(QStringLiteral("Update path refused (%1): %2").arg(QString::fromLatin1(reason), path));
}

} // namespace

QString UpdatePathToNative(const QString& path) {
  return NativePath(path);
}

QString ConfineUpdatePath(const QString& path, const QString& programFolder, const QString& dataFolder) {
  const QString native = UpdatePathToNative(path);
  // Any ':' is refused, whether it comes from a drive letter or a scheme.
  if (native.contains(u':')) Refuse(path, "drive or scheme");
  if (!native.startsWith(u'/')) Refuse(path, "not absolute");
  const QStringList parts = native.split(u'/', Qt::SkipEmptyParts);
  if (parts.contains(QStringLiteral(".."))) Refuse(path, "parent folder");
  // Splitting with empty parts skipped leaves nothing for "/" or "//", so the root itself is
  // refused whatever the two folders are.
  if (parts.isEmpty()) Refuse(path, "outside the program and data folders");
  if (QFileInfo(native).isSymLink()) Refuse(path, "symbolic link");
  // The nearest folder that exists, followed to its real place, and the parts still to be made below it.
  QStringList rest;
  QString existing = native;
  // Walks up until an ancestor exists; the root always does, so the loop ends. For example,
  // /opt/p/new/a.txt with only /opt/p existing leaves rest = [new, a.txt], and the check applies
  // to where the file will be created.
  while (!QFileInfo::exists(existing)) {
    if (QFileInfo(existing).isSymLink()) Refuse(path, "symbolic link"); // one that leads nowhere yet
    rest.prepend(QFileInfo(existing).fileName());
    existing = QFileInfo(existing).path();
  }
  QString real = QFileInfo(existing).canonicalFilePath();
  for (const QString& part : rest)
    real += (real.endsWith(u'/') ? QString() : QStringLiteral("/")) + part;
  if (!Inside(real, RealFolder(programFolder)) && !Inside(real, RealFolder(dataFolder)))
    Refuse(path, "outside the program and data folders");
  return real;
}

bool IsProgramFile(const QString& path, const QString& programFolder) {
  const QFileInfo file(UpdatePathToNative(path));
  const QString folder = RealFolder(programFolder);
  const QString name = file.fileName();
  // Compares the real parent folder, so a path that reaches the program folder through a link
  // still counts. The file itself need not exist.
  return !folder.isEmpty() && QFileInfo(file.path()).canonicalFilePath() == folder &&
         (name == QStringLiteral("Velmora") || name == QStringLiteral("VelmoraUpdate"));
}
