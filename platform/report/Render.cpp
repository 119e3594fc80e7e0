/*
 * Draws a prepared report's pages with a QPainter, for a preview image, for a printer, or for any
 * painter a caller supplies. Each page is a list of display items measured in millimetres.
 * RenderPage draws them in order, so later items paint over earlier ones, and drawItem maps each
 * one through a single scale of device pixels per millimetre. PageImage and PrintReport only
 * choose that scale and the device, and PrintReport shares one picture decoder across all of its
 * pages.
 */
#include "platform/report/Render.h"

#include "platform/report/ReportMetrics.h"

#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace {

QRectF toDevice(const QRectF& mm, double scale) {
  return QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale);
}

// Each item is drawn between save and restore, so its clip, pen, font and the rich case's
// transform never reach the next item.
void drawItem(const TDisplayItem& item, QPainter& painter, double scale, TPictureDecoder* decoder) {
  painter.save();
  if (!item.Clip.isEmpty()) painter.setClipRect(toDevice(item.Clip, scale), Qt::IntersectClip);
  const QRectF r = toDevice(item.Rect, scale);
  switch (item.Kind) {
  case dkRect:
    painter.setPen(item.Frame ? QPen(item.FrameColor, std::max(1.0, 0.2 * scale)) : QPen(Qt::NoPen));
    painter.setBrush(item.Fill.alpha() ? QBrush(item.Fill) : QBrush(Qt::NoBrush));
    painter.drawRect(r);
    break;
  case dkText: {
    // The font takes its size in device pixels from the scale, whatever the device's own resolution.
    QFont font = ReportQFont(item.Font);
    // Points times kMmPerPt give millimetres, times scale give device pixels, and times 72 over
    // the device's dots per inch give a point size again. On PageImage's 96-dpi image at 96/25.4
    // pixels per millimetre, a 10 pt font comes back as 10 pt.
    font.setPointSizeF(item.Font.Size * kMmPerPt * scale * 72.0 / painter.device()->logicalDpiY());
    painter.setFont(font);
    painter.setPen(item.Font.Color);
    painter.drawText(r, ReportTextFlags(item.Align, item.WordWrap), item.Text);
    break;
  }
  case dkImage: {
    const QImage image = decoder ? decoder->Image(*item.Picture) : item.Picture->Decode();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isNull()) painter.drawImage(r, image);
    break;
  }
  case dkRich: {
    // The document is laid out in points: draw its slice in those units.
    painter.translate(r.topLeft());
    const double perPt = scale * kMmPerPt;
    painter.scale(perPt, perPt);
    painter.translate(0, -item.SliceTop);
    const QRectF slice(0, item.SliceTop, item.Rect.width() / kMmPerPt, item.SliceBottom - item.SliceTop);
    painter.setClipRect(slice, Qt::IntersectClip);
    item.Doc->drawContents(&painter, slice);
    break;
  }
  }
  painter.restore();
}

} // namespace

void RenderPage(const TPreparedPage& page, QPainter& painter, double scale, TPictureDecoder* decoder) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const TDisplayItem& item : page.Items)
    drawItem(item, painter, scale, decoder);
}

QImage PageImage(const TPreparedPage& page, double zoom) {
  // At zoom 1 this is about 3.78 pixels per millimetre, so a 210 mm page is 794 pixels wide. A
  // zero-sized page still gets a 1 by 1 image, and the dots per metre match the scale so that text
  // sizing divides by 96.
  const double scale = 96 / 25.4 * zoom;
  QImage image(qMax(1, qRound(page.Width * scale)), qMax(1, qRound(page.Height * scale)), QImage::Format_RGB32);
  const int dotsPerMeter = qRound(96 * zoom / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderPage(page, painter, scale);
  return image;
}

void PrintReport(const TPreparedReport& report, QPrinter& printer) {
  QPainter painter;
  TPictureDecoder pictures;
  // A range chosen in the print dialog counts pages from 1; none prints them all.
  const size_t from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
  const size_t to =
      printer.toPage() > 0 ? std::min<size_t>(printer.toPage(), report.Pages.size()) : report.Pages.size();
  for (size_t i = from; i < to; ++i) {
    // The painter begins on the first page only, so an empty range opens no print job, and each
    // later page starts with newPage.
    if (i == from) {
      if (!painter.begin(&printer)) throw EReportError(QStringLiteral("The printer cannot print"));
    } else
      printer.newPage();
    const TPreparedPage& page = report.Pages[i];
    const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
    // The smaller ratio fits the whole page without distortion: 4800 by 6800 printable pixels for
    // a 210 by 297 mm page gives min(22.86, 22.90), which is 22.86.
    const double scale = std::min(paper.width() / page.Width, paper.height() / page.Height);
    RenderPage(page, painter, scale, &pictures);
  }
  if (painter.isActive()) painter.end();
}
