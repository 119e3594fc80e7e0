#include "platform/sys/PrivateFile.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(QString* why, const QString& path, const char* reason) {
  if (why) *why = path + QStringLiteral(": ") + QString::fromLatin1(reason);
  return false;
}

// The file is owned by fileOwner (or, with rootToo, root), the folders above it by it or root, and none of
// them is writable by others (a folder may be, with the sticky bit).
bool OwnedAlone(const QString& path, uid_t fileOwner, bool rootToo, QString* why) {
  const QString real = QFileInfo(path).canonicalFilePath();
  if (real.isEmpty()) return Fail(why, path, "missing");
  struct stat st {};
  if (stat(QFile::encodeName(real).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(why, real, "not a file");
  if (st.st_uid != fileOwner && !(rootToo && st.st_uid == 0)) return Fail(why, real, "owned by another user");
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return Fail(why, real, "writable by others");
  for (QString folder = QFileInfo(real).path();; folder = QFileInfo(folder).path()) {
    if (stat(QFile::encodeName(folder).constData(), &st) != 0) return Fail(why, folder, "cannot be read");
    if (st.st_uid != fileOwner && st.st_uid != 0) return Fail(why, folder, "owned by another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) return Fail(why, folder, "writable by others");
    if (folder == QStringLiteral("/")) return true;
  }
}

} // namespace

bool IsPrivateFile(const QString& path, QString* why) {
  return OwnedAlone(path, geteuid(), false, why);
}

bool IsRootOrUserFile(const QString& path, uid_t user, QString* why) {
  return OwnedAlone(path, user, true, why);
}
