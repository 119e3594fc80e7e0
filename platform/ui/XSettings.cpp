#include "platform/ui/XSettings.h"

#include <QtEndian>
#include <cstring>

namespace {

// The bytes of an XSETTINGS property: a byte order (0 least significant first, 1 most), three unused bytes, a
// serial and the number of settings (32 bits each), then the settings. Each reads past nothing.
class TXSettingsReader {
public:
  explicit TXSettingsReader(const QByteArray& bytes) : fBytes(bytes) {}
  bool HasHeader() const { return fBytes.size() >= 12 && (fBytes[0] == 0 || fBytes[0] == 1); }
  bool Has(qsizetype count) const { return count >= 0 && fAt <= fBytes.size() - count; }
  void Skip(qsizetype count) { fAt += count; }
  quint8 Byte() { return quint8(fBytes[fAt++]); }
  quint16 Card16() {
    quint16 v;
    std::memcpy(&v, fBytes.constData() + fAt, 2);
    fAt += 2;
    return fBytes[0] == 1 ? qFromBigEndian(v) : qFromLittleEndian(v);
  }
  quint32 Card32() {
    quint32 v;
    std::memcpy(&v, fBytes.constData() + fAt, 4);
    fAt += 4;
    return fBytes[0] == 1 ? qFromBigEndian(v) : qFromLittleEndian(v);
  }
  QByteArray Bytes(qsizetype count) {
    const QByteArray part = fBytes.mid(fAt, count);
    fAt += count;
    return part;
  }

private:
  const QByteArray& fBytes;
  qsizetype fAt = 0;
};

constexpr qsizetype Padded(qsizetype n) {
  return (n + 3) & ~qsizetype(3);
}

enum : quint8 { kInteger = 0, kString = 1, kColor = 2 };

} // namespace

std::optional<int> XSettingsInteger(const QByteArray& property, const QByteArray& name) {
  TXSettingsReader r(property);
  if (!r.HasHeader()) return {};
  r.Skip(8); // the byte order, three unused bytes and the serial
  const quint32 count = r.Card32();
  // Every setting takes at least 12 bytes, so a count past the end stops at the end.
  for (quint32 i = 0; i < count; ++i) {
    if (!r.Has(4)) return {};
    const quint8 type = r.Byte();
    r.Skip(1);
    const qsizetype length = r.Card16();
    if (!r.Has(Padded(length) + 4)) return {};
    const QByteArray settingName = r.Bytes(length);
    r.Skip(Padded(length) - length + 4); // the padding and the serial of its last change
    switch (type) {
    case kInteger: {
      if (!r.Has(4)) return {};
      const auto value = qint32(r.Card32());
      if (settingName == name) return value;
      break;
    }
    case kString: {
      if (!r.Has(4)) return {};
      const qsizetype size = r.Card32();
      if (!r.Has(Padded(size))) return {};
      r.Skip(Padded(size));
      break;
    }
    case kColor:
      if (!r.Has(8)) return {};
      r.Skip(8);
      break;
    default:
      return {};
    }
  }
  return {};
}
