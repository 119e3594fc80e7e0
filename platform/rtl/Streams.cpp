#include "platform/rtl/Streams.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SharedFolder.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nothing larger is read into one piece of memory.
constexpr int64_t kInMemoryLimit = (int64_t(1) << 31) - 64;

// The bytes left in the stream as its size tells; 0 when it cannot tell (files under /proc that
// cannot seek to their end).
int64_t sizeHint(TStream& stream) {
  try {
    return std::max<int64_t>(stream.Size() - stream.Position(), 0);
  } catch (const EStreamError&) {
    return 0;
  }
}

// The rest of the stream, up to limit bytes, into out; false when there are more. The size is only a
// hint: files such as those under /proc report 0 and still have bytes.
bool readRest(TStream& stream, int64_t limit, QByteArray& out) {
  const int64_t hint = sizeHint(stream);
  if (hint > limit) return false;
  out = QByteArray(qsizetype(hint + 1), Qt::Uninitialized);
  int64_t got = 0;
  for (;;) {
    if (got == out.size()) {
      if (got > limit) return false;
      out.resize(qsizetype(std::min<int64_t>(std::max<int64_t>(got * 2, 64 * 1024), limit + 1)));
    }
    const int64_t r = stream.Read(out.data() + got, out.size() - got);
    if (r <= 0) break;
    got += r;
  }
  if (got > limit) return false;
  out.truncate(qsizetype(got));
  return true;
}

// Why a file opened without waiting is not used; nothing for a regular file, which then reads and writes
// waiting as usual.
const char* notAFile(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return strerror(errno);
  if (S_ISDIR(st.st_mode)) return strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "It is not a regular file.";
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return strerror(errno);
  return nullptr;
}

[[noreturn]] void fileTooLarge(const QString& fileName, int64_t maxSize) {
  throw EReadError(QString("The file \"%1\" is larger than the limit of %2 bytes.").arg(fileName).arg(maxSize));
}

} // namespace

int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

void TStream::SetSize(int64_t) {
  throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* p = static_cast<char*>(buffer);
  while (count > 0) {
    int64_t r = Read(p, count);
    if (r <= 0) throw EReadError("Stream read error");
    p += r;
    count -= r;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  const auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    int64_t w = Write(p, count);
    if (w <= 0) throw EWriteError("Stream write error");
    p += w;
    count -= w;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const int64_t total = count;
  QByteArray buf(int(std::min<int64_t>(count, 1 << 20)), Qt::Uninitialized);
  while (count > 0) {
    int64_t n = std::min<int64_t>(count, buf.size());
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.constData(), n);
    count -= n;
  }
  return total;
}

QByteArray TStream::ReadAll(int64_t maxSize) {
  QByteArray out;
  if (!readRest(*this, std::min(maxSize, kInMemoryLimit), out))
    throw EReadError("Stream too large to read into memory");
  return out;
}

TFileStream::TFileStream(const QString& fileName, uint32_t mode) : fFileName(fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  if ((mode & 0xFF00) == fmCreate) {
    fFd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fFd < 0)
      throw EFCreateError(
          QString("Cannot create file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(strerror(errno))));
    return;
  }
  // Opened without waiting: a pipe where a file is expected would hold the open (or the first read) until
  // another program writes to it. Only a regular file is kept, and then read and written as usual.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode & 3) {
  case fmOpenWrite:
    flags |= O_WRONLY;
    break;
  case fmOpenReadWrite:
    flags |= O_RDWR;
    break;
  default:
    flags |= O_RDONLY;
    break;
  }
  // In a folder other users may change, a link may lead to anything of this user's: it is not followed.
  const bool shared = IsSharedFolder(FolderOfPath(path));
  fFd = ::open(path.constData(), flags | (shared ? O_NOFOLLOW : 0));
  if (fFd < 0)
    throw EFOpenError(QString("Cannot open file \"%1\". %2")
                          .arg(fileName, shared && errno == ELOOP ? SharedEntryRefusal(path)
                                                                  : QString::fromLocal8Bit(strerror(errno))));
  const char* refused = notAFile(fFd);
  if (refused) {
    ::close(fFd);
    fFd = -1;
    throw EFOpenError(QString("Cannot open file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(refused)));
  }
}

TFileStream::~TFileStream() {
  if (fFd >= 0) ::close(fFd);
}

int64_t ReadDescriptor(int fd, void* buffer, int64_t count) {
  if (count <= 0) return 0;
  for (;;) {
    ssize_t r = ::read(fd, buffer, size_t(count));
    if (r < 0 && errno == EINTR) continue;
    return r < 0 ? 0 : r;
  }
}

int64_t SeekDescriptor(int fd, int64_t offset, TSeekOrigin origin, const QString& fileName) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd, off_t(offset), whence);
  if (r < 0) throw EStreamError(QString("Seek error in \"%1\"").arg(fileName));
  return r;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  return ReadDescriptor(fFd, buffer, count);
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  for (;;) {
    ssize_t w = ::write(fFd, buffer, size_t(count));
    if (w < 0 && errno == EINTR) continue;
    return w < 0 ? 0 : w;
  }
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  return SeekDescriptor(fFd, offset, origin, fFileName);
}

void TFileStream::SetSize(int64_t newSize) {
  if (::ftruncate(fFd, off_t(newSize)) != 0) throw EWriteError(QString("Cannot resize \"%1\"").arg(fFileName));
  if (Position() > newSize) Seek(newSize, soBeginning);
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t n = std::min<int64_t>(count, int64_t(fData.size()) - fPos);
  if (n <= 0) return 0;
  memcpy(buffer, fData.constData() + fPos, size_t(n));
  fPos += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (fPos + count > fData.size()) fData.resize(qsizetype(fPos + count));
  memcpy(fData.data() + fPos, buffer, size_t(count));
  fPos += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? fPos : fData.size();
  int64_t p = base + offset;
  if (p < 0) throw EStreamError("Seek before the start of a memory stream");
  fPos = p;
  return fPos;
}

void TMemoryStream::SetSize(int64_t newSize) {
  fData.resize(qsizetype(newSize));
  if (fPos > newSize) fPos = newSize;
}

void TMemoryStream::Clear() {
  fData.clear();
  fPos = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  fData = source.ReadAll();
  fPos = 0;
}

void TMemoryStream::SaveToFile(const QString& fileName) const {
  WriteFileAtomic(fileName, fData);
}

QByteArray ReadFileBytes(const QString& fileName, int64_t maxSize) {
  const int64_t limit = std::min(maxSize, kInMemoryLimit);
  TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
  QByteArray bytes;
  if (!readRest(f, limit, bytes)) fileTooLarge(fileName, limit);
  return bytes;
}

void CheckFileSize(const QString& fileName, int64_t size, int64_t maxSize) {
  if (size > maxSize) fileTooLarge(fileName, maxSize);
}
