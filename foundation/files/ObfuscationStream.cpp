/*
 * Scrambles every byte that passes through by XOR with a mask made from its stream position. When
 * a key is set, the byte is also XORed with the key byte at that position modulo the key length,
 * so reading and writing can begin anywhere. Writes are transformed in a buffer, which leaves the
 * caller's data unchanged. RecoverKey runs this mix backwards from bytes whose plain text is
 * known.
 */
#include "foundation/files/ObfuscationStream.h"

#include <algorithm>
#include <cstring>

namespace {
inline uint8_t positionMask(uint64_t p) {
  return uint8_t((p * 0x9E3779B97F4A7C15ULL) >> 56);
}
} // namespace

TObfuscationStream::TObfuscationStream(TStream* base, QByteArray key) : fBase(base), fKey(std::move(key)) {}

void TObfuscationStream::Transform(const QByteArray& key, char* bytes, int64_t count, int64_t position) {
  const int64_t n = key.size();
  // The key index starts at position mod length: at position 10 with a 4-byte key, it starts at
  // key byte 2.
  int64_t k = n ? position % n : 0;
  for (int64_t i = 0; i < count; ++i) {
    uint8_t m = positionMask(uint64_t(position + i));
    if (n) {
      m ^= uint8_t(key[qsizetype(k)]);
      if (++k == n) k = 0;
    }
    bytes[i] = char(uint8_t(bytes[i]) ^ m);
  }
}

int64_t TObfuscationStream::Read(void* buffer, int64_t count) {
  // The position is taken before the read, because the mask depends on where the bytes sit.
  const int64_t pos = fBase->Position();
  const int64_t r = fBase->Read(buffer, count);
  if (r > 0) Transform(fKey, static_cast<char*>(buffer), r, pos);
  return r;
}

int64_t TObfuscationStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t pos = fBase->Position();
  // The buffer is capped at 1 MiB, so larger writes are transformed and passed on in chunks.
  fWriteBuffer.resize(qsizetype(std::min<int64_t>(count, 1 << 20)));
  const auto* in = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t n = std::min<int64_t>(count - done, fWriteBuffer.size());
    memcpy(fWriteBuffer.data(), in + done, size_t(n));
    Transform(fKey, fWriteBuffer.data(), n, pos + done);
    const int64_t w = fBase->Write(fWriteBuffer.constData(), n);
    done += w;
    // A short base write ends the loop, and the count written so far is returned.
    if (w < n) break;
  }
  return done;
}

int64_t TObfuscationStream::Seek(int64_t offset, TSeekOrigin origin) {
  return fBase->Seek(offset, origin);
}

QString TObfuscationStream::currentKey() const {
  return QString::fromLatin1(fKey.toHex().toUpper());
}

QByteArray TObfuscationStream::RecoverKey(const char* obfuscated, const char* plain, int length, int64_t position) {
  if (length <= 0) return {};
  QByteArray stream(length, 0); // key byte at each stream position
  for (int i = 0; i < length; ++i)
    stream[i] = char(uint8_t(obfuscated[i]) ^ uint8_t(plain[i]) ^ positionMask(uint64_t(position + i)));
  if (std::all_of(stream.begin(), stream.end(), [](char c) { return c == 0; })) return {};
  int period = 1;
  // Finds the smallest shift under which the recovered bytes repeat. If none is found below
  // length, the whole run becomes the key.
  for (; period < length; ++period) {
    bool repeats = true;
    for (int i = period; i < length && repeats; ++i)
      repeats = stream[i] == stream[i - period];
    if (repeats) break;
  }
  QByteArray key(period, 0);
  for (int i = 0; i < period; ++i)
    key[int((position + i) % period)] = stream[i];
  return key;
}
