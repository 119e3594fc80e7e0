/*
 * Finds or makes this user's private folder, under XDG_RUNTIME_DIR or else under the temporary
 * folder with the effective uid in its name. The folder is returned only after checks on both the
 * parent and the folder itself. Each failure returns an empty string and, when Why is given, puts
 * "path: reason" in it.
 */
#include "platform/sys/UserRuntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Fail(QString* why, const QString& path, const QString& reason) {
  if (why) *why = path + QStringLiteral(": ") + reason;
  return QString();
}

QString ErrorText() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString PrivateRuntimeFolder(QString* Why) {
  const uid_t me = geteuid();
  QString parent = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString folder;
  // A relative or missing XDG_RUNTIME_DIR is ignored; for uid 1000 the fallback name ends in
  // "-1000".
  if (QDir::isAbsolutePath(parent) && QFileInfo(parent).isDir()) {
    folder = parent + QStringLiteral("/velmora");
  } else {
    parent = QDir::tempPath();
    folder = parent + QStringLiteral("/velmora-%1").arg(me);
  }
  struct stat st {};
  // Another user who may write the parent folder could put a folder of their own in its place.
  if (stat(QFile::encodeName(parent).constData(), &st) != 0) return Fail(Why, parent, ErrorText());
  if (st.st_uid != me && st.st_uid != 0) return Fail(Why, parent, QStringLiteral("owned by another user"));
  // A parent writable by group or others is allowed only with the sticky bit, as on /tmp, where
  // other users cannot remove or rename this user's entries.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
    return Fail(Why, parent, QStringLiteral("writable by other users"));
  const QByteArray native = QFile::encodeName(folder);
  // EEXIST is tolerated so that an existing folder is reused, but that folder must then pass the
  // checks below. lstat reports a symbolic link as "not a folder".
  if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return Fail(Why, folder, ErrorText());
  if (lstat(native.constData(), &st) != 0) return Fail(Why, folder, ErrorText());
  if (!S_ISDIR(st.st_mode)) return Fail(Why, folder, QStringLiteral("not a folder"));
  if (st.st_uid != me) return Fail(Why, folder, QStringLiteral("owned by another user"));
  // Any group or other permission bit, even read, rejects the folder. The umask can narrow mkdir's
  // 0700 but never widen it.
  if (st.st_mode & (S_IRWXG | S_IRWXO)) return Fail(Why, folder, QStringLiteral("open to other users"));
  return folder;
}
