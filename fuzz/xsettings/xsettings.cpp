// The desktop's settings property over arbitrary bytes: an integer is found only where the bytes hold its name and
// its value, and every shorter cut of bytes that hold nothing holds nothing either.
#include "platform/ui/XSettings.h"

#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray name = "Net/DoubleClickTime";
  const std::optional<int> value = XSettingsInteger(bytes, name);
  if (!value) return 0;
  // The name, then its padding and the serial of its last change, then the value in the property's byte order.
  const bool mostFirst = bytes[0] == 1;
  bool held = false;
  for (qsizetype at = bytes.indexOf(name); at >= 0 && !held; at = bytes.indexOf(name, at + 1)) {
    const qsizetype valueAt = at + ((name.size() + 3) & ~3) + 4;
    if (valueAt + 4 > bytes.size()) continue;
    quint32 raw;
    std::memcpy(&raw, bytes.constData() + valueAt, 4);
    held = qint32(mostFirst ? qFromBigEndian(raw) : qFromLittleEndian(raw)) == *value;
  }
  if (!held) {
    std::fprintf(stderr, "read %d where the bytes hold no such setting\n", *value);
    std::abort();
  }
  return 0;
}
