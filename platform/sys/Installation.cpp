/*
 * Reads the Installation.conf beside the program and derives the shared data folder from its
 * CommonDataFolder line. SharedDataFolder does this lookup once per process and reports a rejected
 * folder on stderr. MakeSharedFolder creates folders and opens the ones it made inside the shared
 * folder to that folder's group.
 */
#include "platform/sys/Installation.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Environment.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kMaxSettingsSize = 64 * 1024;

bool Readable(const QString& folder) {
  // Needs both read and search rights, so that the folder can be listed and entered.
  return ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) == 0;
}

} // namespace

QString PublicFolderIn(const QString& commonFolder, const QString& major) {
  return commonFolder + QStringLiteral("/VelmoraV") + major;
}

QString InstallationFile(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("Installation.conf"));
}

QString InstallationSetting(const QString& programFolder, const QString& name) {
  const QString file = InstallationFile(programFolder);
  if (!QFileInfo::exists(file)) return QString();
  const QString text = QString::fromUtf8(ReadFileBytes(file, kMaxSettingsSize));
  for (const QString& line : text.split(u'\n')) {
    const QString l = line.trimmed();
    if (l.startsWith(u'#')) continue;
    // A line is split at its first "=" and both sides are trimmed, and a line with nothing before
    // the "=" is skipped; for "CommonDataFolder = /srv/v" the result is "/srv/v".
    const int eq = l.indexOf(u'=');
    if (eq > 0 && l.left(eq).trimmed() == name) return l.mid(eq + 1).trimmed();
  }
  return QString();
}

QString SharedDataFolderOf(const QString& programFolder, QString* why) {
  QString reason;
  QString folder;
  try {
    folder = InstallationSetting(programFolder, QStringLiteral("CommonDataFolder"));
  } catch (const Exception& e) {
    reason = e.Message();
  }
  if (!folder.isEmpty()) {
    folder = QDir::cleanPath(folder);
    if (!QDir::isAbsolutePath(folder))
      reason = QStringLiteral("the shared data folder \"%1\" is no absolute path").arg(folder);
    else if (!QDir().mkpath(folder) || !Readable(folder))
      reason = QStringLiteral("the shared data folder \"%1\" cannot be read").arg(folder);
    else
      return folder;
  }
  if (why) *why = reason;
  return QString();
}

QString SharedDataFolder() {
  static std::once_flag once;
  static QString folder;
  std::call_once(once, [] {
    QString why;
    folder = SharedDataFolderOf(QFileInfo(ProgramFilePath()).path(), &why);
    if (!why.isEmpty())
      std::fprintf(stderr, "%s: %s; this user's own data folder is used\n",
                   qPrintable(QFileInfo(ProgramFilePath()).fileName()), qPrintable(why));
  });
  return folder;
}

bool MakeSharedFolder(const QString& folder) {
  const QString path = QDir::cleanPath(folder);
  const QString shared = SharedDataFolder();
  QStringList made;
  for (QString p = path; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
    // Stops at the root, whose parent path is the root itself.
    if (p == QFileInfo(p).path()) break;
    made.prepend(p);
  }
  if (!QDir().mkpath(path)) return false;
  if (shared.isEmpty()) return true;
  for (const QString& p : made)
    if (p.startsWith(shared + u'/')) ::chmod(QFile::encodeName(p).constData(), 02775);
  return true;
}
