#include "platform/report/ReportMetrics.h"

#include "platform/report/Layout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextDocument>

QPaintDevice& PointDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(72 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return device;
}

QFont ReportQFont(const TReportFont& font) {
  QFont f(font.Family);
  f.setPointSizeF(font.Size);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  return f;
}

int ReportTextFlags(TReportHAlign align, bool wordWrap) {
  const int h = align == rhaCenter ? Qt::AlignHCenter : align == rhaRight ? Qt::AlignRight : Qt::AlignLeft;
  return h | Qt::AlignTop | (wordWrap ? Qt::TextWordWrap : 0);
}

double TextHeightMm(const QString& text, const TReportFont& font, double widthMm, bool wordWrap) {
  const QFontMetricsF metrics(ReportQFont(font), &PointDevice());
  if (text.isEmpty()) return metrics.height() * kMmPerPt;
  const QRectF room(0, 0, widthMm / kMmPerPt, 1e7);
  return metrics.boundingRect(room, ReportTextFlags(rhaLeft, wordWrap), text).height() * kMmPerPt;
}

void LayoutDocument(QTextDocument& doc, double widthMm) {
  // A document's fonts derive from its default font, which begins as the application's and shares its data with
  // every window's font. A report is laid out on a worker thread, which fills that data's caches while the main thread
  // paints with it: the document gets font data of its own.
  const QFont shared = doc.defaultFont();
  QFont own(shared.family());
  own.fromString(shared.toString());
  doc.setDefaultFont(own);
  doc.documentLayout()->setPaintDevice(&PointDevice());
  doc.setDocumentMargin(0);
  doc.setTextWidth(widthMm / kMmPerPt);
}
