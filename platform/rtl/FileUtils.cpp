/*
 * Splits and joins path strings that may use '/' or '\' between folders, and answers questions
 * about the disk after NativePath turns '\' into '/'. The string helpers all find the split point
 * with lastDelimiter.
 */
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {
bool isDelimiter(QChar c) { return c == '/' || c == '\\'; }
int lastDelimiter(const QString& s) {
  for (int i = s.size() - 1; i >= 0; --i)
    if (isDelimiter(s[i])) return i;
  return -1;
}
} // namespace

QString NativePath(const QString& name) {
  QString r = name;
  return r.replace('\\', '/');
}

// No separator gives -1 and so an empty path.
QString ExtractFilePath(const QString& fileName) { return fileName.left(lastDelimiter(fileName) + 1); }

QString ExtractFileDir(const QString& fileName) {
  int i = lastDelimiter(fileName);
  // A name directly under the root keeps the root: "/x" gives "/".
  if (i == 0) return fileName.left(1);
  return i < 0 ? QString() : fileName.left(i);
}

QString ExtractFileName(const QString& fileName) { return fileName.mid(lastDelimiter(fileName) + 1); }

QString ExtractFileExt(const QString& fileName) {
  int d = lastDelimiter(fileName);
  // A dot before the last separator belongs to a folder: "a.b/c" has no extension.
  int i = fileName.lastIndexOf('.');
  return i > d ? fileName.mid(i) : QString();
}

QString ChangeFileExt(const QString& fileName, const QString& ext) {
  int d = lastDelimiter(fileName);
  int i = fileName.lastIndexOf('.');
  return (i > d ? fileName.left(i) : fileName) + ext;
}

QString IncludeTrailingPathDelimiter(const QString& path) {
  if (!path.isEmpty() && isDelimiter(path.back())) return path;
  return path + '/';
}

QString ExcludeTrailingPathDelimiter(const QString& path) {
  QString r = path;
  while (r.size() > 1 && isDelimiter(r.back())) r.chop(1);
  return r;
}

bool FileExists(const QString& fileName) {
  QFileInfo fi(NativePath(fileName));
  return fi.exists() && !fi.isDir();
}

bool DirectoryExists(const QString& dir) { return QFileInfo(NativePath(dir)).isDir(); }

bool ForceDirectories(const QString& dir) { return QDir().mkpath(NativePath(dir)); }

bool ForcePrivateDirectories(const QString& dir) {
  // Works on a cleaned absolute path, so the recursion walks up to the root.
  const QString path = QDir::cleanPath(QDir(NativePath(dir)).absolutePath());
  if (QFileInfo(path).isDir()) return true;
  const qsizetype slash = path.lastIndexOf('/');
  // slash > 0 stops at the root; each parent is made before its child.
  if (slash > 0 && !ForcePrivateDirectories(path.left(slash))) return false;
  const QByteArray native = QFile::encodeName(path);
  // chmod follows mkdir because the umask may have cleared bits of 0700.
  if (::mkdir(native.constData(), 0700) == 0) return ::chmod(native.constData(), 0700) == 0;
  // A folder that another process made in the meantime counts as success.
  return errno == EEXIST && QFileInfo(path).isDir();
}

bool DeleteFile(const QString& fileName) { return QFile::remove(NativePath(fileName)); }

bool RenameFile(const QString& oldName, const QString& newName) {
  return ::rename(QFile::encodeName(NativePath(oldName)).constData(), QFile::encodeName(NativePath(newName)).constData()) == 0;
}
