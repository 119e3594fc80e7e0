/*
 * Hashes the UTF-16 code units by multiplying by 33 and adding each unit, wrapping modulo 2^32.
 */
#include "playback/UserImageHash.h"

int32_t UserImageHash(const QString& text) {
  uint32_t h = 15345332u;
  for (QChar c : text)
    h = h * 33u + c.unicode();
  return int32_t(h);
}
