#include "tools/camerajpeg/CameraJpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <stdexcept>

namespace {

QByteArray jpegOf(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setQuality(quality);
  if (!writer.write(image)) throw std::runtime_error("cannot write a JPEG");
  return bytes;
}

// Numbers of the TIFF structure in its byte order.
class TTiffWriter {
public:
  explicit TTiffWriter(bool bigEndian) : big(bigEndian) {}
  void u16(uint16_t v) {
    if (big) {
      out.append(char(v >> 8)).append(char(v));
    } else {
      out.append(char(v)).append(char(v >> 8));
    }
  }
  void u32(uint32_t v) {
    if (big) {
      u16(uint16_t(v >> 16));
      u16(uint16_t(v));
    } else {
      u16(uint16_t(v));
      u16(uint16_t(v >> 16));
    }
  }
  // One entry holding one short or one long number.
  void entry(uint16_t tag, uint16_t type, uint32_t value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(uint16_t(value));
      u16(0);
    } else {
      u32(value);
    }
  }
  QByteArray out;

private:
  bool big;
};

} // namespace

QByteArray CameraJpeg(const QImage& picture, const TCameraJpeg& how) {
  QByteArray file = jpegOf(picture, how.quality);
  if (how.thumbnail.isNull() && how.orientation == 1) return file;
  const QByteArray small = how.thumbnail.isNull() ? QByteArray() : jpegOf(how.thumbnail, 75);
  // The TIFF header, a first directory with the picture's orientation, a second one naming the small JPEG (when
  // there is one), and the small JPEG after it.
  TTiffWriter t(how.bigEndian);
  t.out.append(how.bigEndian ? "MM" : "II");
  t.u16(42);
  t.u32(8);
  t.u16(1); // first directory: one entry
  t.entry(0x0112, 3, uint32_t(how.orientation));
  const uint32_t second = 8 + 2 + 12 + 4;
  t.u32(small.isEmpty() ? 0 : second);
  if (!small.isEmpty()) {
    t.u16(3); // second directory: three entries
    const uint32_t jpegAt = second + 2 + 3 * 12 + 4;
    t.entry(0x0103, 3, 6);
    t.entry(0x0201, 4, jpegAt);
    t.entry(0x0202, 4, uint32_t(small.size()));
    t.u32(0);
    t.out.append(small);
  }
  const QByteArray exif = QByteArray("Exif\0\0", 6) + t.out;
  if (exif.size() + 2 > 0xFFFF) throw std::runtime_error("the embedded picture is too large for an Exif block");
  QByteArray app1("\xFF\xE1", 2);
  app1.append(char((exif.size() + 2) >> 8)).append(char(exif.size() + 2));
  app1.append(exif);
  return file.insert(2, app1);
}
