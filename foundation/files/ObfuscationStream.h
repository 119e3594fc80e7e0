// The scrambling stream: reads and writes a base stream through a byte scrambling that depends on a
// key and on each byte's position, so reading may start anywhere. Scrambled containers and content
// files are read through it.
//
// Stored byte at position p = plain byte XOR key[p mod keyLength] XOR positionMask(p). A key of up
// to 16 bytes can therefore be recovered from the 16 known plain bytes of a container's header.
#pragma once

#include "platform/rtl/Streams.h"

#include <QByteArray>

class TObfuscationStream : public TStream {
public:
  // The base stream is not owned.
  TObfuscationStream(TStream* base, QByteArray key);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return fBase->Size(); }
  void SetSize(int64_t newSize) override { fBase->SetSize(newSize); }

  TStream* baseStream() const { return fBase; }
  // The key's bytes as hexadecimal text.
  QString currentKey() const;
  const QByteArray& key() const { return fKey; }

  // The shortest key that turns the plain bytes at that position into the stored bytes. Only keys of
  // at most length bytes can be found; an empty key means the position mask alone.
  static QByteArray RecoverKey(const char* obfuscated, const char* plain, int length, int64_t position);

  // Scrambles or unscrambles (the same operation) bytes that sit at position in the stream.
  static void Transform(const QByteArray& key, char* bytes, int64_t count, int64_t position);

private:
  TStream* fBase;
  QByteArray fKey;
  QByteArray fWriteBuffer;
};
