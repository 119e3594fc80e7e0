/*
 * Holds a TBitmap's picture as a QImage whose format follows the chosen pixel and alpha formats,
 * and converts or reinterprets the pixels whenever either format changes. Loading goes through the
 * general picture reader and then SetImage, which derives both formats from the image. Saving
 * writes 32-bit pictures with EncodeBmp32 and all other depths with the general writer, and
 * DecodeBmp32 reads back exactly what EncodeBmp32 writes. Every change, including drawing on the
 * bitmap's own canvas, ends in Changed().
 */
#include "platform/ui/graphics/Bitmap.h"

#include "platform/rtl/Streams.h"

#include <cstring>

namespace {

// A 32-bit picture is stored with its four bytes a pixel as they are (the toolkit's own writer
// writes 24 bits only): file header, information header, rows from the bottom up.
QByteArray EncodeBmp32(const QImage& image) {
  // Four bytes a pixel is already a multiple of four, so BMP rows need no padding; the caller
  // passes only 32-bit-deep images.
  const uint32_t rowBytes = uint32_t(image.width()) * 4, pixelBytes = rowBytes * uint32_t(image.height());
  QByteArray out;
  out.reserve(int(54 + pixelBytes));
  auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.append(char((value >> (8 * i)) & 0xFF));
  };
  // A 14-byte file header followed by a 40-byte information header, 54 bytes in all, so the pixels
  // start at offset 54.
  out.append("BM");
  put(54 + pixelBytes, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(uint32_t(image.width()), 4);
  // A positive height marks the rows as stored bottom-up.
  put(uint32_t(image.height()), 4);
  put(1, 2);
  put(32, 2);
  put(0, 4); // no compression
  put(pixelBytes, 4);
  put(3780, 4); // 96 pixels an inch
  put(3780, 4);
  // No palette: colours used and colours important are both zero.
  put(0, 4);
  put(0, 4);
  // Writes the last image row first, which is the bottom-up order the positive height announces.
  for (int y = image.height() - 1; y >= 0; --y)
    out.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(rowBytes));
  return out;
}

// Assembles the value from its highest byte downwards; for example, bytes 36 00 00 00 give 54. The
// caller must ensure at + size is within bytes, which DecodeBmp32 does by checking for 54 bytes
// first.
uint32_t ReadLittleEndian(const QByteArray& bytes, int at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | uint8_t(bytes[at + i]);
  return value;
}

} // namespace

QImage DecodeBmp32(const QByteArray& bytes) {
  constexpr int kHeader = 54;
  // 32768 a side keeps width * 4 * height within qsizetype and within what QImage can allocate.
  constexpr int kMaxSide = 1 << 15;
  if (bytes.size() < kHeader || !bytes.startsWith("BM") || ReadLittleEndian(bytes, 10, 4) != kHeader ||
      ReadLittleEndian(bytes, 14, 4) != 40 || ReadLittleEndian(bytes, 26, 2) != 1 ||
      ReadLittleEndian(bytes, 28, 2) != 32 || ReadLittleEndian(bytes, 30, 4) != 0)
    return {};
  // A negative height (top-down rows) fails the <= 0 test below, so such files go to the general
  // readers.
  const auto width = int32_t(ReadLittleEndian(bytes, 18, 4)), height = int32_t(ReadLittleEndian(bytes, 22, 4));
  // Rows stored from the bottom up, as EncodeBmp32 writes them.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
  const qsizetype rowBytes = qsizetype(width) * 4;
  // The header promises width * height pixels, so a truncated file is rejected before any copy.
  if (bytes.size() < kHeader + rowBytes * height) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Image row y comes from file row height - 1 - y; with height 3, image row 0 reads the third
    // stored row.
    memcpy(row, bytes.constData() + kHeader + rowBytes * (height - 1 - y), size_t(rowBytes));
    // The fourth byte is not read, as the general reader does not read it.
    for (int x = 0; x < width; ++x)
      row[x] |= 0xFF000000u;
  }
  return image;
}

// Drawing on the canvas reports to the bitmap's own listeners through Changed().
TBitmap::TBitmap() { fCanvas.OnChange = [this](TObject*) { Changed(); }; }

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// pfDevice and any unlisted value fall back to 32-bit RGB.
QImage::Format TBitmap::FormatOf(TPixelFormat pixelFormat, TAlphaFormat alphaFormat) {
  switch (pixelFormat) {
  case pf1bit: return QImage::Format_Mono;
  case pf8bit: return QImage::Format_Indexed8;
  // BGR888 keeps 24-bit rows in blue, green, red byte order.
  case pf24bit: return QImage::Format_BGR888;
  case pf32bit:
    return alphaFormat == afPremultiplied ? QImage::Format_ARGB32_Premultiplied
           : alphaFormat == afDefined     ? QImage::Format_ARGB32
                                          : QImage::Format_RGB32;
  case pfDevice: break;
  }
  return QImage::Format_RGB32;
}

// Negative sizes count as zero, and a zero side empties the picture. An unchanged size returns
// without notifying anyone.
void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == Width() && height == Height()) return;
  if (width == 0 || height == 0) {
    fImage = QImage();
  } else {
    QImage sized = ResizedImage(fImage, width, height, FormatOf(fPixelFormat, fAlphaFormat));
    // An indexed or mono image keeps its previous colour table; a bitmap with no picture yet gets
    // black and white.
    if (sized.format() == QImage::Format_Indexed8 || sized.format() == QImage::Format_Mono)
      sized.setColorTable(fImage.isNull() ? QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)} : fImage.colorTable());
    fImage = sized;
  }
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == fPixelFormat) return;
  fPixelFormat = value;
  // Without a picture only the field changes; the next SetSize uses the new format.
  if (!fImage.isNull()) fImage = fImage.convertToFormat(FormatOf(fPixelFormat, fAlphaFormat));
  Changed();
}

void TBitmap::SetAlphaFormat(TAlphaFormat value) {
  if (value == fAlphaFormat) return;
  const TAlphaFormat old = fAlphaFormat;
  fAlphaFormat = value;
  if (fPixelFormat == pf32bit && !fImage.isNull()) {
    const QImage::Format target = FormatOf(pf32bit, value);
    // Switching between afIgnored and afDefined leaves the bytes unchanged and only relabels the
    // image.
    if (old != afPremultiplied && value != afPremultiplied) {
      fImage.reinterpretAsFormat(target);
    } else {
      // Relabelling first makes the conversion take the stored fourth byte as alpha, instead of
      // treating the pixels as opaque.
      if (old == afIgnored) fImage.reinterpretAsFormat(QImage::Format_ARGB32);
      fImage = fImage.convertToFormat(target);
    }
  }
  Changed();
}

uint8_t* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return fImage.scanLine(row);
}

const uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return fImage.constScanLine(row);
}

TColor TBitmap::TransparentColor() const {
  if (fImage.isNull()) return clDefault;
  // The pixel at x = 0, y = Height() - 1, which is the bottom-left corner.
  return FromQColor(fImage.pixelColor(0, Height() - 1));
}

void TBitmap::SetImage(const QImage& image) {
  if (image.isNull()) {
    fImage = QImage();
  } else {
    // Format_RGB888 is also counted as 24-bit and ends up converted to BGR888 below. Every format
    // not listed is treated as 32-bit.
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: fPixelFormat = pf1bit; break;
    case QImage::Format_Indexed8: fPixelFormat = pf8bit; break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: fPixelFormat = pf24bit; break;
    default:
      fPixelFormat = pf32bit;
      // Images without alpha are afIgnored, the two premultiplied formats are afPremultiplied, and
      // every other format is afDefined.
      fAlphaFormat = !image.hasAlphaChannel()                                      ? afIgnored
                     : image.format() == QImage::Format_ARGB32_Premultiplied ||
                             image.format() == QImage::Format_RGBA8888_Premultiplied ? afPremultiplied
                                                                                   : afDefined;
    }
    fImage = image.convertToFormat(FormatOf(fPixelFormat, fAlphaFormat));
  }
  Changed();
}

void TBitmap::LoadFromBytes(const QByteArray& bytes) {
  QImage image = DecodePicture(bytes, "BMP", "Bitmap image is not valid");
  // The reader widens 24-bit rows to 32 bits; the file's own depth decides the pixel format.
  const int bitsPerPixel = bytes.size() >= 30 ? uint8_t(bytes[28]) | (uint8_t(bytes[29]) << 8) : 0;
  if (bitsPerPixel == 24) image = image.convertToFormat(QImage::Format_BGR888);
  SetImage(image);
}

void TBitmap::SaveToStream(TStream& stream) const {
  if (fImage.isNull()) throw EInvalidGraphicOperation("Cannot save an empty bitmap");
  // Every 32-bit-deep image uses EncodeBmp32, so its fourth byte survives the save.
  const QByteArray bytes = fImage.depth() == 32 ? EncodeBmp32(fImage) : EncodePicture(fImage, "BMP");
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

QImage TBitmap::ToImage() const {
  switch (fImage.format()) {
  case QImage::Format_RGB32:
  // These two formats are returned as they are; every other format is converted to premultiplied
  // ARGB if it has alpha, or to RGB32 if it does not.
  case QImage::Format_ARGB32_Premultiplied: return fImage;
  default:
    return fImage.convertToFormat(fImage.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
  }
}

void TBitmap::AssignGraphic(const TGraphic& source) {
  // A bitmap source is copied with its formats as they are; any other graphic goes through
  // ToImage, and SetImage then picks the formats from that image.
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
    fImage = bitmap->fImage;
    fPixelFormat = bitmap->fPixelFormat;
    fAlphaFormat = bitmap->fAlphaFormat;
    Changed();
  } else {
    SetImage(source.ToImage());
  }
}

