// Picture loading, with the image reader's limits as the program leaves them: the kind is sniffed from the
// bytes, the picture decoded, and what the system reads of it (size, PNG rows, JPEG scales, drawing into a
// bitmap) exercised; the same bytes as a report's picture, its size read alone and then decoded at that
// size; and as a JPEG decoded row by row at a reduction, every row read to its end. A bad picture must fail with an
// EInvalidGraphic (or another Exception) or a false answer, never crash or hang.
#include "platform/ui/graphics/JpegImage.h"
#include "platform/ui/graphics/JpegRows.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/graphics/PngImage.h"
#include "platform/report/ReportPicture.h"
#include "platform/rtl/Streams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TMemoryStream stream(bytes);
  if (const auto sized = TReportPicture::Read(stream, true)) {
    const auto picture = TReportPicture::FromBytes(bytes);
    const QImage image = picture ? picture->Decode() : QImage();
    if (!image.isNull() && image.size() != sized->Size()) {
      std::fprintf(stderr, "a report picture of %dx%d decodes as %dx%d\n", sized->Size().width(),
                   sized->Size().height(), image.width(), image.height());
      std::abort();
    }
  }
  int width = 0;
  DecodeJpegRows(
      bytes, 1 + int(size % 8),
      [&](QSize reduced) {
        width = reduced.width();
        return true;
      },
      [&](const uint8_t* row) { (void)row[size_t(width) * 4 - 1]; });
  try {
    std::unique_ptr<TGraphic> graphic = LoadGraphic(bytes);
    if (auto* png = dynamic_cast<TPngImage*>(graphic.get())) {
      for (int y = 0; y < png->Height(); ++y) {
        (void)png->Scanline(y)[0];
        if (uint8_t* alpha = png->AlphaScanline(y)) (void)alpha[png->Width() - 1];
      }
    }
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(graphic.get())) jpeg->SetScale(jsEighth);
    TBitmap target(16, 16);
    target.Canvas()->StretchDraw(QRect(0, 0, 16, 16), graphic.get());
    target.Canvas()->Draw(2, 2, graphic.get(), 128);
  } catch (const Exception&) {
  }
  return 0;
}
