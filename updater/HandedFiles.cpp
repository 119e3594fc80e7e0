/*
 * Reads files handed to the updater, either whole into memory or into an unnamed temporary file
 * that also records the size and MD5 digest. Both go through one opener. Not run as root, it opens
 * the path with this process's rights. As root, it opens while acting as the user, and
 * OpenRootOrUserFile decides. A negative descriptor from it becomes EUpdatePath with the reason it
 * gave. Bytes arrive in pieces through one buffer and are counted, so an oversized file raises
 * before its excess is kept.
 */
#include "updater/HandedFiles.h"

#include "foundation/updatefiles/UpdatePaths.h"
#include "platform/sys/PrivateFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One mebibyte per read; each ReadPieces call allocates the buffer once and reuses it for every
// piece.
constexpr int64_t kBuffer = 1024 * 1024;

[[noreturn]] void ReadFailed(const QString& path, const QString& reason) {
  throw EReadError(path + QStringLiteral(": ") + reason);
}

QString SystemError() {
  return QString::fromLocal8Bit(strerror(errno));
}

// A descriptor closed with its holder.
struct TOpened {
  int fd;
  // Closes the descriptor on every way out, including when ReadPieces throws on size or a failed
  // read.
  ~TOpened() { ::close(fd); }
};

// Reads the whole file through the buffer, handing each piece on; raises when it holds more than maxSize bytes.
template <typename Piece> void ReadPieces(int fd, const QString& path, int64_t maxSize, Piece piece) {
  QByteArray buffer(kBuffer, Qt::Uninitialized);
  for (int64_t total = 0;;) {
    const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
    // A read interrupted by a signal is retried, not reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ReadFailed(path, SystemError());
    if (n == 0) return;
    total += n;
    // The check follows the addition, so exactly maxSize bytes pass. With maxSize 10 and pieces of
    // 8 and 3, the total reaches 11 and raises before the 3 are handed on.
    if (total > maxSize) ReadFailed(path, QStringLiteral("larger than %1 bytes").arg(maxSize));
    piece(QByteArrayView(buffer.constData(), n));
  }
}

} // namespace

TPrivateCopy::~TPrivateCopy() {
  // A moved-from copy holds -1 and closes nothing.
  if (fFd >= 0) ::close(fFd);
}

QString TPrivateCopy::Path() const {
  // The /proc/self/fd entry reopens the descriptor's file even though it has no name.
  return QStringLiteral("/proc/self/fd/%1").arg(fFd);
}

int THandedFiles::open(const QString& path) const {
  if (!fRoot) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ReadFailed(path, SystemError());
    return fd;
  }
  QString why;
  int fd;
  {
    // The acting as fUser is limited to this block, so it ends before the result is checked or
    // thrown.
    const TActingAsUser as(fUser);
    // With no user known, uid 0 is passed, which keeps to root's own files as the header states
    // for a null user.
    fd = OpenRootOrUserFile(QFileInfo(path).absoluteFilePath(), fUser ? fUser->uid : 0, &why);
  }
  if (fd < 0) throw EUpdatePath(QStringLiteral("Refused: ") + why);
  return fd;
}

QByteArray THandedFiles::Read(const QString& path, int64_t maxSize) const {
  const TOpened file{open(path)};
  QByteArray bytes;
  ReadPieces(file.fd, path, maxSize, [&](QByteArrayView piece) { bytes += piece; });
  return bytes;
}

TPrivateCopy THandedFiles::Copy(const QString& path, int64_t maxSize) const {
  const TOpened file{open(path)};
  // Made with this process's own rights (mode 0600) and named only until it is open.
  QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/VelmoraUpdate-XXXXXX"));
  // mkostemp rewrites the XXXXXX in name in place, so name then holds the real path used for the
  // error and the unlink.
  TPrivateCopy copy(mkostemp(name.data(), O_CLOEXEC));
  if (copy.Fd() < 0) throw EFCreateError(QFile::decodeName(name) + QStringLiteral(": ") + SystemError());
  ::unlink(name.constData());
  QCryptographicHash digest(QCryptographicHash::Md5);
  ReadPieces(file.fd, path, maxSize, [&](QByteArrayView piece) {
    for (qsizetype at = 0; at < piece.size();) {
      const ssize_t n = ::write(copy.Fd(), piece.data() + at, size_t(piece.size() - at));
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes would loop forever, so it counts as a failure, reported without a
      // system message.
      if (n <= 0) throw EWriteError(QStringLiteral("A copy of %1: %2").arg(path, n < 0 ? SystemError() : QString()));
      at += n;
    }
    // The digest covers exactly the bytes written, piece by piece, in the order they were read.
    digest.addData(piece);
    copy.Size += piece.size();
  });
  copy.MD5 = QString::fromLatin1(digest.result().toHex().toUpper());
  // Rewound so that whoever reads the descriptor starts at byte zero.
  if (::lseek(copy.Fd(), 0, SEEK_SET) != 0) ReadFailed(path, SystemError());
  return copy;
}
