// A file stream with a read buffer: small reads and seeks within the buffer do not reach the disk,
// reads of at least a buffer's size go straight to the file. Writes go straight to the file.
#pragma once

#include "platform/rtl/Streams.h"

#include <QByteArray>

class TBufferedFileStream : public TStream {
public:
  TBufferedFileStream(const QString& fileName, uint32_t mode, int bufferSize = 32768);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;
  const QString& FileName() const { return fFile.FileName(); }

private:
  TFileStream fFile;
  QByteArray fBuffer;
  int64_t fBufferStart = 0; // file offset of fBuffer[0]
  int64_t fBufferLen = 0;   // valid bytes in fBuffer
  int64_t fPos = 0;
};
