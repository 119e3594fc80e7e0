/*
 * Backs named shared memory with a regular file in the private runtime folder, mapped read-write
 * and shared. Create makes the file exclusively with mode 0600, sizes it with ftruncate and maps
 * it, keeping the path so that the destructor unlinks it. Open maps an existing file only after
 * checking that it is a regular file of this effective user with a size from 1 to MaxSize. Both
 * paths close the descriptor right after mapping, since the mapping stays valid without it.
 */
#include "platform/sys/SharedMemory.h"

#include "platform/sys/UserRuntime.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrorText() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// MAP_FAILED becomes nullptr, so callers test a single value.
void* MapFd(int fd, size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// The file of the name in the private folder: letters, digits, "." and "-" kept, anything else "_". Empty, with
// the reason in why, when there is no private folder.
QByteArray FileName(const QString& name, QString* why) {
  const QString folder = PrivateRuntimeFolder(why);
  if (folder.isEmpty()) return QByteArray();
  QString safe;
  // Only the first 100 characters are used, and "a/b c" becomes "a_b_c", so no name can reach
  // outside the folder.
  for (QChar c : name.left(100))
    safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' || c == '-' ? c : QChar('_');
  return QFile::encodeName(folder + QStringLiteral("/shm.") + safe);
}

} // namespace

std::unique_ptr<TSharedMemory> TSharedMemory::Create(const QString& Name, size_t Size) {
  // Size is checked against MaxSize here too, so every mapping Create makes is one that Open will
  // accept.
  if (Size == 0 || Size > MaxSize) throw ESharedMemoryError(Format("Shared memory %s: invalid size %d", {Name, Size}));
  QString why;
  const QByteArray file = FileName(Name, &why);
  if (file.isEmpty()) throw ESharedMemoryError(Format("Cannot create shared memory %s: %s", {Name, why}));
  constexpr int kFlags = O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(file.constData(), kFlags, 0600);
  // O_EXCL with O_NOFOLLOW refuses any existing file or link. After EEXIST the name is removed and
  // the open retried once, so a second EEXIST fails.
  if (fd < 0 && errno == EEXIST) {
    unlink(file.constData()); // a leftover of a run that ended without cleaning up
    fd = open(file.constData(), kFlags, 0600);
  }
  if (fd < 0) throw ESharedMemoryError(Format("Cannot create shared memory %s: %s", {Name, ErrorText()}));
  std::unique_ptr<TSharedMemory> m(new TSharedMemory);
  m->fUnlinkName = file;
  // fUnlinkName is set before this step, so a throw here frees m and its destructor removes the
  // new file. ftruncate gives the empty file the size that the mapping covers.
  if (ftruncate(fd, static_cast<off_t>(Size)) != 0 || !(m->fData = MapFd(fd, Size))) {
    const QString error = ErrorText();
    close(fd);
    throw ESharedMemoryError(Format("Cannot create shared memory %s: %s", {Name, error}));
  }
  close(fd);
  m->fSize = Size;
  return m;
}

std::unique_ptr<TSharedMemory> TSharedMemory::Open(const QString& Name) {
  const QByteArray file = FileName(Name, nullptr);
  if (file.isEmpty()) return nullptr;
  const int fd = open(file.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Another user's file, a device or FIFO, or an empty or oversized file gives nullptr rather than
  // an exception. O_NONBLOCK keeps opening a FIFO from blocking.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_size <= 0 ||
      size_t(st.st_size) > MaxSize) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<TSharedMemory> m(new TSharedMemory);
  m->fData = MapFd(fd, size_t(st.st_size));
  close(fd);
  if (!m->fData) return nullptr;
  m->fSize = size_t(st.st_size);
  return m;
}

TSharedMemory::~TSharedMemory() {
  if (fData) munmap(fData, fSize);
  // Only Create sets fUnlinkName, so an object made by Open never removes the name.
  if (!fUnlinkName.isEmpty()) unlink(fUnlinkName.constData());
}
