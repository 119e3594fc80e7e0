#include "platform/sys/PrivateFile.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(QString* why, const QString& path, const char* reason) {
  if (why) *why = path + QStringLiteral(": ") + QString::fromLatin1(reason);
  return false;
}

} // namespace

bool IsPrivateFile(const QString& path, QString* why) {
  const QString real = QFileInfo(path).canonicalFilePath();
  if (real.isEmpty()) return Fail(why, path, "missing");
  const uid_t me = geteuid();
  struct stat st {};
  if (stat(QFile::encodeName(real).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(why, real, "not a file");
  if (st.st_uid != me) return Fail(why, real, "owned by another user");
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return Fail(why, real, "writable by others");
  for (QString folder = QFileInfo(real).path();; folder = QFileInfo(folder).path()) {
    if (stat(QFile::encodeName(folder).constData(), &st) != 0) return Fail(why, folder, "cannot be read");
    if (st.st_uid != me && st.st_uid != 0) return Fail(why, folder, "owned by another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) return Fail(why, folder, "writable by others");
    if (folder == QStringLiteral("/")) return true;
  }
}
