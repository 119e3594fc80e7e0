/*
 * Works out the program's folders from its file name, parameters and major version, finds the
 * data, user and statistics files from them, and fills a new version's per-user folder from the
 * previous one. ComputeShellPaths gives the folders, and LocateFiles must follow once basePath is
 * settled, because it expands basePath and appDataPath at that moment. FolderNeedsFilling and
 * CopyPreviousVersionFolder share the pending marker file. The copy writes it first and removes it
 * only when no file failed, so an interrupted or partial fill is found again at the next start.
 */
#include "shell/ShellPaths.h"

#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Installation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Left in a per-user folder while its fill from the previous version is unfinished.
const QString kCopyPending = QStringLiteral(".copy-pending");

// Copies through a temporary file that is flushed and renamed over the target, so a crash never
// leaves a short file behind; the copy keeps the original's modification time.
bool CopyOneFile(const QFileInfo& source, const QString& target) {
  // Should opening, copying or committing throw, the temporary file is not committed and the
  // target keeps what it held.
  try {
    TFileStream in(source.absoluteFilePath(), fmOpenRead);
    TAtomicFileStream out(target);
    out.CopyFrom(in, 0);
    out.Commit();
  } catch (const Exception&) {
    return false;
  }
  // The time is set on the committed file; if this step fails, the copy counts as failed even
  // though the content is in place.
  QFile copy(target);
  return copy.open(QIODevice::ReadWrite) && copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
}

} // namespace

// Example: "C:/Prog/Velmora-Pro.exe" gives name "Velmora-Pro.exe" with the dash at 7, so the
// product is "Pro" and the root is "Velmora"; without a dash the root keeps its extension.
QString ProgramRootName(const QString& programFile, QString* product) {
  QString name = ExtractFileName(programFile);
  const int blank = name.indexOf(' ');
  // The blank is cut before the dash is looked for, so "Velmora copy-2.exe" gives the root
  // "Velmora" and no product.
  if (blank >= 0) name = name.left(blank);
  const int dash = name.indexOf('-');
  if (product) *product = dash >= 0 ? ChangeFileExt(name.mid(dash + 1), QString()) : QString();
  return dash >= 0 ? name.left(dash) : name;
}

TShellFolders ComputeShellPaths(const QString& programFile, const QStringList& params, const QString& major) {
  TShellFolders p;
  p.rootName = ProgramRootName(programFile, &p.product);
  p.exePath = ExtractFilePath(programFile);
  p.publicPath = PublicFolderIn(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), major);
  p.basePath = p.publicPath + QStringLiteral("/Run");
  // The first "-p", in any case, replaces the default; a "-p" as the last parameter has no value
  // and is ignored, since the loop stops one short of the end.
  for (int i = 0; i + 1 < params.size(); ++i)
    if (params[i].compare(QStringLiteral("-p"), Qt::CaseInsensitive) == 0) {
      p.basePath = params[i + 1];
      break;
    }
  // Left unexpanded; LocateFiles expands it.
  p.appDataPath = QStringLiteral("%APPDATA%/VelmoraV") + major;
  p.userPath = GetSpecialFolderPath(CSIDL_PERSONAL);
  if (p.userPath.isEmpty()) p.userPath = QStringLiteral("%USERPROFILE%");
  p.picturePath = GetSpecialFolderPath(CSIDL_MYPICTURES);
  p.tempPath = GetEnvironmentVariable(QStringLiteral("TEMP"));
  return p;
}

QString TShellPaths::DataFolder() const {
  return IncludeTrailingPathDelimiter(ExpandEnvironmentText(basePath));
}

void TShellPaths::LocateFiles() {
  baseFilename = DataFolder() + ChangeFileExt(rootName, QStringLiteral(".mvi"));
  userFilename = IncludeTrailingPathDelimiter(ExpandEnvironmentText(appDataPath)) +
                 ChangeFileExt(rootName, QStringLiteral(".mvs"));
  // The statistics file sits next to the user file, e.g. ".../Velmora.mvs" becomes
  // ".../Velmora.stats".
  statsFilename = ChangeFileExt(userFilename, QStringLiteral(".stats"));
  importedUserImagesFolder = ExpandEnvironmentText(QStringLiteral("%PUBLIC%/Pictures/Velmora"));
  presentationFolder = ExpandEnvironmentText(QStringLiteral("%PUBLIC%/Documents/Velmora/Presentations"));
}

QString PreviousVersionFolder(const QString& major) {
  bool ok = false;
  int number = major.toInt(&ok);
  // Example: major "5" gives "%APPDATA%/VelmoraV4/", while "beta" counts as 2 and gives
  // "VelmoraV1/".
  if (!ok) number = 2;
  return QStringLiteral("%APPDATA%/VelmoraV%1/").arg(number - 1);
}

bool FolderNeedsFilling(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) return true;
  // A leftover marker wins over any files already present, so a half-filled folder counts as
  // needing filling.
  if (dir.exists(kCopyPending)) return true;
  // QDir::Files without QDir::Hidden skips hidden files, so a folder holding only hidden files
  // also needs filling.
  return dir.entryList(QDir::Files).isEmpty();
}

bool CopyPreviousVersionFolder(const QString& from, const QString& to) {
  const QDir source(from);
  // Nothing is written when the source is missing or ForcePrivateDirectories fails.
  if (!source.exists() || !ForcePrivateDirectories(to)) return false;
  const QString marker = QDir(to).filePath(kCopyPending);
  // The marker goes in before any file, so a crash during the copy leaves it for
  // FolderNeedsFilling.
  QFile(marker).open(QIODevice::WriteOnly);
  bool copied = false, failed = false;
  for (const QFileInfo& file : source.entryInfoList(QDir::Files | QDir::Hidden)) {
    // A hidden lock file belongs to the process that holds it (shell/StartupInstance.h): copied, it would take the
    // place of the lock the writer of the new folder holds.
    if (file.fileName() == kCopyPending || (file.fileName().startsWith('.') && file.fileName().endsWith(".lock")))
      continue;
    const QString target = QDir(to).filePath(file.fileName());
    const QFileInfo existing(target);
    // A target as new as the source or newer is kept, so a rerun after a partial failure copies
    // only what is missing or stale.
    if (existing.isFile() && existing.lastModified() >= file.lastModified()) continue;
    if (CopyOneFile(file, target))
      copied = true;
    else
      failed = true;
  }
  // The result reports copies only: it can be true alongside a failure, and false when every file
  // was already current.
  if (!failed) QFile::remove(marker);
  return copied;
}
