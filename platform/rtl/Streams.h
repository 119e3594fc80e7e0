// Byte streams: the abstract TStream with file and memory kinds.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t newSize);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  // Raise EReadError / EWriteError unless every byte moved.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source's position (0: the whole source from its start); returns the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
  // The rest of the stream from its position; raises EReadError when it holds more than maxSize
  // bytes (never more than fit into one piece of memory), whatever size the stream reports.
  QByteArray ReadAll(int64_t maxSize = INT64_MAX);
};

enum : uint32_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareDenyNone = 0x0040,
  fmShareDenyWrite = 0x0020,
  fmCreate = 0xFF00,
};

// A file opened by name: raises EFOpenError / EFCreateError with the system's texts. An existing file is
// opened without waiting and only when it is a regular file (a pipe, a device or a folder raises EFOpenError).
class TFileStream : public TStream {
public:
  TFileStream(const QString& fileName, uint32_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  const QString& FileName() const { return fFileName; }
  int Handle() const { return fFd; }

private:
  QString fFileName;
  int fFd = -1;
};

// Reading and moving on an open file descriptor, for the streams over one: a read retries when
// interrupted and returns 0 at the end or on an error; a failed seek raises EStreamError naming the file.
int64_t ReadDescriptor(int fd, void* buffer, int64_t count);
int64_t SeekDescriptor(int fd, int64_t offset, TSeekOrigin origin, const QString& fileName);

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(QByteArray data) : fData(std::move(data)) {}

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return fData.size(); }
  void SetSize(int64_t newSize) override;

  const char* Memory() const { return fData.constData(); }
  const QByteArray& Data() const { return fData; }
  void Clear();
  void LoadFromStream(TStream& source);
  // Written atomically.
  void SaveToFile(const QString& fileName) const;

private:
  QByteArray fData;
  int64_t fPos = 0;
};

// The whole file, which may hold at most maxSize bytes: raises EFOpenError when it cannot be opened,
// and EReadError naming the file and the limit when it holds more (also when it grows while read).
QByteArray ReadFileBytes(const QString& fileName, int64_t maxSize);
// Raises the same EReadError when a file of size bytes is larger than maxSize, for readers that
// parse a file from a stream.
void CheckFileSize(const QString& fileName, int64_t size, int64_t maxSize);
