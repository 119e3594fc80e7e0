#include "platform/sys/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool Fail(QString* why, const QString& path, const char* reason) {
  if (why) *why = path + QStringLiteral(": ") + QString::fromLatin1(reason);
  return false;
}

// The same for a descriptor: -1.
int Refuse(QString* why, const QString& path, const char* reason) {
  Fail(why, path, reason);
  return -1;
}

int FailErrno(QString* why, const QString& path) {
  if (why) *why = path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
  return -1;
}

// A descriptor closed with its holder (errno kept).
struct TDescriptor {
  explicit TDescriptor(int f) : fd(f) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(TDescriptor&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~TDescriptor() {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    errno = error;
  }
  int Release() { return std::exchange(fd, -1); }
  int fd;
};

// Why a folder above a file that root reads for the user may not be trusted: another user owns it, or others may
// change it (unless the sticky bit keeps them from renaming what is not theirs, as in /tmp); null when it may.
const char* FolderRefusal(const struct stat& st, uid_t owner) {
  if (st.st_uid != owner && st.st_uid != 0) return "owned by another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) return "writable by others";
  return nullptr;
}

// The folder and every folder above it are owned by the owner or root, and none is writable by others unless the
// sticky bit keeps others from renaming what is not theirs.
bool FoldersOwnedAlone(const QString& real, uid_t owner, QString* why) {
  struct stat st {};
  for (QString folder = real;; folder = QFileInfo(folder).path()) {
    if (stat(QFile::encodeName(folder).constData(), &st) != 0) return Fail(why, folder, "cannot be read");
    if (const char* reason = FolderRefusal(st, owner)) return Fail(why, folder, reason);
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

std::function<void(const QString& entry)> OpenRootOrUserFileStep;

bool IsPrivateFile(const QString& path, QString* why) {
  return OwnedAlone(path, geteuid(), false, false, why);
}

bool IsRootOrUserFile(const QString& path, uid_t user, QString* why) {
  return OwnedAlone(path, user, true, false, why);
}

bool IsRootOrUserFolder(const QString& path, uid_t user, QString* why) {
  return OwnedAlone(path, user, true, true, why);
}

int OpenRootOrUserFile(const QString& path, uid_t user, QString* why) {
  const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  if (!path.startsWith(u'/') || parts.isEmpty() || parts.contains(QStringLiteral(".")) ||
      parts.contains(QStringLiteral(".."))) {
    return Refuse(why, path, "not an absolute path to a file");
  }
  // Each folder is opened only to find the next entry in it: searching it is all it takes, as for a path.
  TDescriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  QString walked = QStringLiteral("/");
  struct stat st {};
  for (qsizetype i = 0;; ++i) {
    if (folder.fd < 0 || ::fstat(folder.fd, &st) != 0) return FailErrno(why, walked);
    if (!S_ISDIR(st.st_mode)) return Refuse(why, walked, "not a folder");
    if (const char* reason = FolderRefusal(st, user)) return Refuse(why, walked, reason);
    walked = QDir::cleanPath(walked + u'/' + parts[i]);
    const QByteArray name = QFile::encodeName(parts[i]);
    // A link is an entry of its own here, never the way to another: the walk stops at it.
    if (::fstatat(folder.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return FailErrno(why, walked);
    if (S_ISLNK(st.st_mode)) return Refuse(why, walked, "a symbolic link");
    if (i + 1 == parts.size()) break;
    if (!S_ISDIR(st.st_mode)) return Refuse(why, walked, "not a folder");
    if (OpenRootOrUserFileStep) OpenRootOrUserFileStep(walked);
    folder = TDescriptor(::openat(folder.fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!S_ISREG(st.st_mode)) return Refuse(why, walked, "not a file");
  if (OpenRootOrUserFileStep) OpenRootOrUserFileStep(walked);
  // Not blocking on what is no file (a pipe put there since), and looked at again once open.
  TDescriptor file(::openat(folder.fd, QFile::encodeName(parts.last()).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return FailErrno(why, walked);
  const char* reason = !S_ISREG(st.st_mode)                       ? "not a file"
                       : st.st_uid != user && st.st_uid != 0      ? "owned by another user"
                       : st.st_mode & (S_IWGRP | S_IWOTH)         ? "writable by others"
                       : ::fcntl(file.fd, F_SETFL, O_RDONLY) != 0 ? "cannot be read"
                                                                  : nullptr;
  if (reason) return Refuse(why, walked, reason);
  return file.Release();
}
