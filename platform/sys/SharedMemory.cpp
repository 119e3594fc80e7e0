#include "platform/sys/SharedMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

void* MapFd(int fd, size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : p;
}

} // namespace

QByteArray TSharedMemory::NativeName(const QString& Name) {
  QByteArray safe;
  for (QChar c : Name.left(100)) safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' || c == '-' ? char(c.unicode()) : '_';
  return "/velmora-" + QByteArray::number(geteuid()) + "-" + safe;
}

std::unique_ptr<TSharedMemory> TSharedMemory::Create(const QString& Name, size_t Size) {
  if (Size == 0 || Size > MaxSize) throw ESharedMemoryError(Format("Shared memory %s: invalid size %d", {Name, Size}));
  const QByteArray native = NativeName(Name);
  int fd = shm_open(native.constData(), O_CREAT | O_EXCL | O_RDWR, 0600);
  if (fd < 0 && errno == EEXIST) {
    shm_unlink(native.constData()); // a leftover of a run that ended without cleaning up
    fd = shm_open(native.constData(), O_CREAT | O_EXCL | O_RDWR, 0600);
  }
  if (fd < 0) throw ESharedMemoryError(Format("Cannot create shared memory %s: %s", {Name, ErrorText()}));
  std::unique_ptr<TSharedMemory> m(new TSharedMemory);
  m->fUnlinkName = native;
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
  const int fd = shm_open(NativeName(Name).constData(), O_RDWR, 0);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || st.st_size <= 0 || size_t(st.st_size) > MaxSize) {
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
  if (!fUnlinkName.isEmpty()) shm_unlink(fUnlinkName.constData());
}
