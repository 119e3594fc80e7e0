/*
 * Writes the record of a finished initial download for a laid-out data folder. WriteInitialUpdate
 * lists the folder's files through InstalledFiles, names the record after the running version and
 * a hash of the folder's path, and gives each file a FILE element with its destination, its size
 * and a downloaded mark before passing the document to SaveUpdateXML. ProgramDownloadFolder finds
 * the folder such records go into from the all-users folder alone, so a caller chains the two.
 */
#include "tools/demoinitial/DemoInitialFiles.h"

#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Installation.h"
#include "shell/ShellPaths.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kMaxFiles = 10000;

// The data folder's files, sorted, with their sizes.
QList<QFileInfo> InstalledFiles(const QString& dataFolder) {
  if (!QFileInfo(dataFolder).isDir()) throw Exception(QStringLiteral("No data folder: ") + dataFolder);
  QList<QFileInfo> files;
  QDirIterator it(dataFolder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    // The check runs before each append, so exactly kMaxFiles files pass and the next one raises.
    if (files.size() == kMaxFiles)
      throw Exception(QStringLiteral("More than %1 files in %2").arg(kMaxFiles).arg(dataFolder));
    files << it.nextFileInfo();
  }
  // Sorting by absolute path makes the record's FILE order independent of the order the file
  // system lists entries in.
  std::sort(files.begin(), files.end(),
            [](const QFileInfo& a, const QFileInfo& b) { return a.absoluteFilePath() < b.absoluteFilePath(); });
  return files;
}

// Update files keep "\" between folders.
QString StoredPath(const QString& path) {
  // The copy is needed because replace changes the string in place and path is const.
  return QString(path).replace(u'/', u'\\');
}

} // namespace

QString ProgramDownloadFolder(const QString& commonFolder) {
  const QString major = GetProgramVersion(QStringLiteral("1"), true);
  // Without a common folder the shell's own path computation decides; otherwise the public folder
  // below the given all-users folder is used.
  const QString publicPath =
      commonFolder.isEmpty() ? ComputeShellPaths(QString(), {}, major).publicPath : PublicFolderIn(commonFolder, major);
  return ExpandEnvironmentText(MakeAbsolutePath(publicPath, QStringLiteral("updates")));
}

QString WriteInitialUpdate(const QString& dataFolder, const QString& downloadFolder, const QString& installedAs) {
  // An absolute path is needed so that mid(laidOut.size()) below cuts exactly the folder prefix
  // off each file's absolute path.
  const QString laidOut = QFileInfo(dataFolder).absoluteFilePath();
  const QList<QFileInfo> files = InstalledFiles(laidOut);
  // The hash and the destinations both use this path, so a staged layout is recorded under its
  // final place.
  const QString data = installedAs.isEmpty() ? laidOut : QDir::cleanPath(installedAs);
  const QString version = GetProgramVersion(QStringLiteral("1111"), true);
  // Named after the data folder, so that data folders laid out side by side keep a record each.
  const QString tag =
      QString::fromLatin1(QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
  // The name is Initial<version>-<tag>.upd; the same version and data folder always give the same
  // name.
  const QString path = QDir(downloadFolder).filePath(QStringLiteral("Initial%1-%2.upd").arg(version, tag));
  if (!QDir().mkpath(downloadFolder)) throw Exception(QStringLiteral("Cannot create ") + downloadFolder);

  TXML document;
  TXMLElement* root = document.NewElement(UpdateRootName(QStringLiteral("I")));
  root->SetAttribute(QStringLiteral("VERSION"), version);
  root->SetAttribute(QStringLiteral("DATE"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
  root->SetAttribute(QStringLiteral("FILENAME"), path);
  TXMLElement* status = root->NewElement(QStringLiteral("STATUS"));
  status->SetAttribute(QStringLiteral("DOWNLOADED"), QStringLiteral("Y"));
  status->SetAttribute(QStringLiteral("INSTALLED"), QStringLiteral("Y"));
  for (const QFileInfo& file : files) {
    TXMLElement* e = root->NewElement(QStringLiteral("FILE"));
    // With laidOut "C:/stage/data", file "C:/stage/data/img/a.png" and installedAs
    // "D:/Velmora/data", the destination is "D:\Velmora\data\img\a.png".
    e->SetAttribute(QStringLiteral("DESTINATION"), StoredPath(data + file.absoluteFilePath().mid(laidOut.size())));
    e->SetAttribute(QStringLiteral("FILESIZE"), QString::number(file.size()));
    e->SetAttribute(QStringLiteral("DOWNLOADED"), QStringLiteral("Y"));
  }
  SaveUpdateXML(document);
  return path;
}
