#include "platform/sys/PrivateFile.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(QString* why, const QString& path, const char* reason) {
  if (why) *why = path + QStringLiteral(": ") + QString::fromLatin1(reason);
  return false;
}

// The folder and every folder above it are owned by the owner or root, and none is writable by others unless the
// sticky bit keeps others from renaming what is not theirs.
bool FoldersOwnedAlone(const QString& real, uid_t owner, QString* why) {
  struct stat st {};
  for (QString folder = real;; folder = QFileInfo(folder).path()) {
    if (stat(QFile::encodeName(folder).constData(), &st) != 0) return Fail(why, folder, "cannot be read");
    if (st.st_uid != owner && st.st_uid != 0) return Fail(why, folder, "owned by another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) return Fail(why, folder, "writable by others");
    if (folder == QStringLiteral("/")) return true;
  }
}

// The entry (a plain file, or a folder) is owned by the owner (or, with rootToo, root) and writable by nobody else,
// even with the sticky bit, and the folders above it pass FoldersOwnedAlone.
bool OwnedAlone(const QString& path, uid_t owner, bool rootToo, bool folder, QString* why) {
  const QString real = QFileInfo(path).canonicalFilePath();
  if (real.isEmpty()) return Fail(why, path, "missing");
  struct stat st {};
  if (stat(QFile::encodeName(real).constData(), &st) != 0 || !(folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)))
    return Fail(why, real, folder ? "not a folder" : "not a file");
  if (st.st_uid != owner && !(rootToo && st.st_uid == 0)) return Fail(why, real, "owned by another user");
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return Fail(why, real, "writable by others");
  return FoldersOwnedAlone(QFileInfo(real).path(), owner, why);
}

} // namespace

bool IsPrivateFile(const QString& path, QString* why) {
  return OwnedAlone(path, geteuid(), false, false, why);
}

bool IsRootOrUserFile(const QString& path, uid_t user, QString* why) {
  return OwnedAlone(path, user, true, false, why);
}

bool IsRootOrUserFolder(const QString& path, uid_t user, QString* why) {
  return OwnedAlone(path, user, true, true, why);
}
