#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/SharedFolder.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString reason(int err) {
  return QString::fromLocal8Bit(strerror(err));
}

[[noreturn]] void failCreate(const QString& fileName, int err) {
  throw EFCreateError(QString("Cannot create file \"%1\". %2").arg(fileName, reason(err)));
}

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// The file a write of fileName replaces: a symbolic link is followed, link after link, to the file it leads to,
// a relative target being taken from the folder of the link that names it; a link that leads nowhere gives
// the file that the write creates. Renaming over that file leaves the links in place.
QByteArray linkTarget(const QString& fileName) {
  QByteArray path = QFile::encodeName(fileName);
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    if (n < 0) failCreate(fileName, errno);
    if (size_t(n) == sizeof target) failCreate(fileName, ENAMETOOLONG);
    const QByteArray next(target, n);
    const qsizetype slash = path.lastIndexOf('/');
    path = next.startsWith('/') || slash < 0 ? next : path.left(slash + 1) + next;
  }
  failCreate(fileName, ELOOP);
}

// The temporary file beside target: its name and six random characters.
constexpr char kTempSuffix[] = ".tmp-XXXXXX";

// The file a write of fileName replaces: in a folder other users may change, the entry itself (a link there is
// never followed); elsewhere the file its links lead to.
QByteArray writtenPath(const QString& fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  return IsSharedFolder(FolderOfPath(path)) ? path : linkTarget(fileName);
}

// In a folder other users may change, only an entry of this user's own is replaced; the new file is made
// there afresh (exclusively, never through a link) and renamed into place.
QByteArray checkedTarget(const QString& fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  if (!IsSharedFolder(FolderOfPath(path))) return linkTarget(fileName);
  if (const QString why = SharedEntryRefusal(path); !why.isEmpty())
    throw EFCreateError(QString("Cannot create file \"%1\". %2").arg(fileName, why));
  return path;
}
} // namespace

TAtomicFileStream::TAtomicFileStream(const QString& fileName, TAtomicDurability durability)
    : fFileName(fileName), fTarget(checkedTarget(fileName)), fTemp(fTarget + kTempSuffix), fDurability(durability) {
  fFd = mkostemp(fTemp.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fFd < 0) failCreate(fileName, errno);
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat st;
  mode_t mode = 0666;
  if (stat(fTarget.constData(), &st) == 0)
    mode = st.st_mode & 07777;
  else {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(fFd, mode);
}

TAtomicFileStream::~TAtomicFileStream() {
  if (fFd >= 0) {
    ::close(fFd);
    ::unlink(fTemp.constData());
  }
}

void TAtomicFileStream::fail(int err) {
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
  ::unlink(fTemp.constData());
  throw EWriteError(QString("Cannot write file \"%1\". %2").arg(fFileName, reason(err)));
}

// After a failure or Commit the descriptor is -1: reads then return 0 and seeks raise.
int64_t TAtomicFileStream::Read(void* buffer, int64_t count) {
  return ReadDescriptor(fFd, buffer, count);
}

int64_t TAtomicFileStream::Write(const void* buffer, int64_t count) {
  if (fFd < 0) throw EWriteError(QString("Cannot write file \"%1\".").arg(fFileName));
  const char* p = static_cast<const char*>(buffer);
  int64_t left = count;
  while (left > 0) {
    ssize_t w = ::write(fFd, p, size_t(left));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) fail(w < 0 ? errno : ENOSPC);
    p += w;
    left -= w;
  }
  return count;
}

int64_t TAtomicFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  return SeekDescriptor(fFd, offset, origin, fFileName);
}

void TAtomicFileStream::SetMode(unsigned mode) {
  if (fFd >= 0 && fchmod(fFd, mode_t(mode)) != 0) fail(errno);
}

void TAtomicFileStream::Commit() {
  if (fFd < 0) throw EWriteError(QString("Cannot write file \"%1\".").arg(fFileName));
  const bool durable = fDurability == TAtomicDurability::Durable;
  if (durable && ::fsync(fFd) != 0) fail(errno);
  const int fd = fFd;
  fFd = -1;
  if (::close(fd) != 0 || ::rename(fTemp.constData(), fTarget.constData()) != 0) {
    const int err = errno;
    ::unlink(fTemp.constData());
    throw EWriteError(QString("Cannot write file \"%1\". %2").arg(fFileName, reason(err)));
  }
  if (!durable) return;
  // Make the rename itself durable.
  const int dfd = ::open(FolderOfPath(fTarget).constData(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void WriteFileAtomic(const QString& fileName, const QByteArray& data, TFileAccess access) {
  TAtomicFileStream f(fileName);
  if (access == TFileAccess::UserOnly) f.SetMode(0600);
  f.Write(data.constData(), data.size());
  f.Commit();
}

int RemoveStaleTemporaries(const QString& fileName) {
  const QFileInfo target(QFile::decodeName(writtenPath(fileName)));
  const QString prefix = target.fileName() + QString::fromLatin1(kTempSuffix).chopped(6);
  int removed = 0;
  const QStringList names = QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix)) continue;
    const QString path = QDir(target.path()).filePath(name);
    if (!QFileInfo(path).isSymLink() && QFile::remove(path)) ++removed;
  }
  return removed;
}
