/*
 * Keeps a PNG picture as two planes: fColor holds three bytes a pixel in blue, green, red order,
 * and fAlpha holds one byte a pixel or is null when there is no alpha. fHeader records the form
 * that is held. CreateBlank, Resize, SetFromImage and AssignGraphic each replace the planes and
 * the header together and then call Changed. Pixels enter through SetFromImage, which splits an
 * ARGB32 image into the planes, and leave through ToImage, which merges them back. Scanline and
 * AlphaScanline hand out raw row pointers after checking the row against the colour plane's
 * height.
 */
#include "platform/ui/graphics/PngImage.h"

#include "platform/rtl/Streams.h"

void TPngImage::CreateBlank(uint8_t colorType, uint8_t bitDepth, int width, int height) {
  // Only types 2 and 6 at 8 bits are accepted, because the planes can hold nothing but 8-bit BGR
  // and 8-bit grey alpha.
  if ((colorType != COLOR_RGB && colorType != COLOR_RGBALPHA) || bitDepth != 8)
    throw EInvalidGraphicOperation("Only 8-bit colour PNG pictures can be created");
  if (width <= 0 || height <= 0) throw EInvalidGraphicOperation("Invalid PNG picture size");
  fColor = ResizedImage(QImage(), width, height, QImage::Format_BGR888);
  // Whether fAlpha is null is what the rest of the class tests to know if the picture has alpha.
  fAlpha = colorType == COLOR_RGBALPHA ? ResizedImage(QImage(), width, height, QImage::Format_Grayscale8)
                                        : QImage();
  fHeader = {width, height, 8, colorType};
  Changed();
}

void TPngImage::Resize(int width, int height) {
  if (width <= 0 || height <= 0) throw EInvalidGraphicOperation("Invalid PNG picture size");
  // A same-size request returns without calling Changed, so no change is reported.
  if (width == Width() && height == Height()) return;
  // An empty picture has no formats to keep, so it becomes a blank RGB picture without alpha.
  if (fColor.isNull()) {
    CreateBlank(COLOR_RGB, 8, width, height);
    return;
  }
  // Each plane keeps its own format, and the header's depth and colour type stay unchanged.
  fColor = ResizedImage(fColor, width, height, fColor.format());
  if (!fAlpha.isNull()) fAlpha = ResizedImage(fAlpha, width, height, fAlpha.format());
  fHeader.Width = width;
  fHeader.Height = height;
  Changed();
}

void TPngImage::CheckRow(int row) const {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
}

uint8_t* TPngImage::Scanline(int row) {
  // On an empty picture Height is 0, so every row throws.
  CheckRow(row);
  return fColor.scanLine(row);
}

uint8_t* TPngImage::AlphaScanline(int row) {
  CheckRow(row);
  // The row is checked against the colour plane, which is the alpha plane's size whenever alpha
  // exists.
  return fAlpha.isNull() ? nullptr : fAlpha.scanLine(row);
}

void TPngImage::SetFromImage(const QImage& image) {
  if (image.isNull()) {
    fColor = fAlpha = QImage();
    // A null source leaves a 0 by 0 picture whose header is the default: 8-bit RGB.
    fHeader = TPngHeader();
    Changed();
    return;
  }
  // Alpha depends on the source's format, not its pixels, so a fully opaque ARGB image still gets
  // an alpha plane.
  const bool alpha = image.hasAlphaChannel();
  const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  QImage color = ResizedImage(QImage(), straight.width(), straight.height(), QImage::Format_BGR888);
  QImage alphaPlane = alpha ? ResizedImage(QImage(), straight.width(), straight.height(), QImage::Format_Grayscale8)
                            : QImage();
  for (int y = 0; y < straight.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    uint8_t* dst = color.scanLine(y);
    uint8_t* a = alpha ? alphaPlane.scanLine(y) : nullptr;
    for (int x = 0; x < straight.width(); ++x) {
      // QRgb is 0xAARRGGBB, so 0x80FF2010 gives colour bytes 0x10, 0x20, 0xFF and alpha 0x80.
      dst[3 * x] = uint8_t(qBlue(src[x]));
      dst[3 * x + 1] = uint8_t(qGreen(src[x]));
      dst[3 * x + 2] = uint8_t(qRed(src[x]));
      if (a) a[x] = uint8_t(qAlpha(src[x]));
    }
  }
  fColor = color;
  fAlpha = alphaPlane;
  fHeader = {color.width(), color.height(), 8, uint8_t(alpha ? COLOR_RGBALPHA : COLOR_RGB)};
  Changed();
}

QImage TPngImage::ToImage() const {
  if (fColor.isNull()) return QImage();
  if (fAlpha.isNull()) return fColor.convertToFormat(QImage::Format_RGB32);
  QImage out(fColor.width(), fColor.height(), QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    const uint8_t* c = fColor.constScanLine(y);
    const uint8_t* a = fAlpha.constScanLine(y);
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) dst[x] = qRgba(c[3 * x + 2], c[3 * x + 1], c[3 * x], a[x]);
  }
  // The merged straight colours are premultiplied by alpha only at the end.
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TPngImage::LoadFromBytes(const QByteArray& bytes) {
  SetFromImage(DecodePicture(bytes, "PNG", "The PNG picture is not valid"));
}

void TPngImage::SaveToStream(TStream& stream) const {
  if (fColor.isNull()) throw EInvalidGraphicOperation("Cannot save an empty PNG picture");
  // A picture without alpha is saved from RGB888, so no alpha channel reaches the encoder.
  const QByteArray bytes = EncodePicture(ToImage().convertToFormat(fAlpha.isNull() ? QImage::Format_RGB888
                                                                                   : QImage::Format_ARGB32),
                                         "PNG");
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TPngImage::AssignGraphic(const TGraphic& source) {
  // Another PNG hands over its planes and header unchanged, keeping its colour type; any other
  // graphic goes through ToImage and SetFromImage.
  if (const auto* png = dynamic_cast<const TPngImage*>(&source)) {
    fColor = png->fColor;
    fAlpha = png->fAlpha;
    fHeader = png->fHeader;
    Changed();
  } else {
    SetFromImage(source.ToImage());
  }
}

