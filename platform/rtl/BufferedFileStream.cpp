/*
 * A file stream that keeps its own position, fPos, and reads through a single window of the file,
 * [fBufferStart, fBufferStart + fBufferLen), filled with pread. Writes go straight to the file
 * with pwrite at fPos and empty the window when they overlap it. Positioned I/O is used
 * throughout, so Seek only moves fPos. Size is read from fstat each time it is asked for.
 */
#include "platform/rtl/BufferedFileStream.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Repeats pread until count bytes arrive or a call returns 0 or fails. The count read so far is
// returned, so a short result means end of file or an error.
int64_t preadAll(int fd, char* p, int64_t count, int64_t offset) {
  int64_t got = 0;
  while (got < count) {
    ssize_t r = ::pread(fd, p + got, size_t(count - got), off_t(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += r;
  }
  return got;
}
} // namespace

// The buffer holds at least 512 bytes, whatever bufferSize asks for.
TBufferedFileStream::TBufferedFileStream(const QString& fileName, uint32_t mode, int bufferSize)
    : fFile(fileName, mode), fBuffer(std::max(bufferSize, 512), Qt::Uninitialized) {}

int64_t TBufferedFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || fPos < 0) return 0;
  auto* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    // Copies as much of the request as the window holds from fPos onward.
    if (fPos >= fBufferStart && fPos < fBufferStart + fBufferLen) {
      const int64_t n = std::min(count - done, fBufferStart + fBufferLen - fPos);
      memcpy(out + done, fBuffer.constData() + (fPos - fBufferStart), size_t(n));
      done += n;
      fPos += n;
      continue;
    }
    const int64_t left = count - done;
    // A remainder at least as large as the buffer is read directly into the caller's memory. With
    // a 4096-byte buffer, a 5000-byte remainder skips the window.
    if (left >= fBuffer.size()) {
      const int64_t r = preadAll(fFile.Handle(), out + done, left, fPos);
      done += r;
      fPos += r;
      break;
    }
    fBufferStart = fPos;
    // Refills the window at fPos; a zero-length fill means end of file and ends the read short.
    fBufferLen = preadAll(fFile.Handle(), fBuffer.data(), fBuffer.size(), fPos);
    if (fBufferLen == 0) break;
  }
  return done;
}

int64_t TBufferedFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0 || fPos < 0) return 0;
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t w = ::pwrite(fFile.Handle(), p + done, size_t(count - done), off_t(fPos + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += w;
  }
  // The buffer may hold the old bytes of the written range.
  if (fPos < fBufferStart + fBufferLen && fPos + done > fBufferStart) fBufferLen = 0;
  fPos += done;
  return done;
}

int64_t TBufferedFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? fPos : Size();
  // A negative target raises; a position past the end is allowed.
  if (base + offset < 0) throw EStreamError(QString("Seek error in \"%1\"").arg(fFile.FileName()));
  fPos = base + offset;
  return fPos;
}

int64_t TBufferedFileStream::Size() {
  struct stat st;
  if (::fstat(fFile.Handle(), &st) != 0) throw EStreamError(QString("Seek error in \"%1\"").arg(fFile.FileName()));
  return st.st_size;
}

void TBufferedFileStream::SetSize(int64_t newSize) {
  fFile.SetSize(newSize);
  fBufferLen = 0;
  // Keeps fPos within the file after a shrink.
  if (fPos > newSize) fPos = newSize;
}
