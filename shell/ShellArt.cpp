/*
 * Loads SVG artwork from the compiled-in resources and renders it at the size asked for, either as
 * a single image or as a three-frame button strip. Each call reads and parses the resource again,
 * and nothing is cached between calls.
 */
#include "shell/ShellArt.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The artwork's SVG text; empty when there is none of that name.
QByteArray ShellArtSource(const QString& name) {
  QFile source(QStringLiteral(":/art/shell/%1.svg").arg(name));
  // A missing resource, or one that fails to open, gives an empty array.
  return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

bool Stretches(const QByteArray& svg) {
  // A plain byte search of the whole text, so the attribute counts only if it is spelled exactly
  // this way.
  return svg.contains("preserveAspectRatio=\"none\"");
}

} // namespace

bool ShellArtStretches(const QString& name) {
  return Stretches(ShellArtSource(name));
}

QImage RenderShellArt(const QString& name, int width, int height) {
  // A width or height that is zero or negative gives a null image before any file is read.
  if (width <= 0 || height <= 0) return QImage();
  const QByteArray svg = ShellArtSource(name);
  if (svg.isEmpty()) return QImage();
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return QImage();
  // Track pieces say preserveAspectRatio="none": they stretch to fill the control.
  QSizeF size = renderer.defaultSize();
  // Example: a default size of 100 x 50 kept in proportion in 200 x 200 becomes 200 x 100, drawn
  // from y = 50. Stretched, it becomes 200 x 200.
  size.scale(width, height, Stretches(svg) ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  // Cleared first so that the margins left by proportional scaling stay transparent.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter,
                  QRectF((width - size.width()) / 2, (height - size.height()) / 2, size.width(), size.height()));
  return picture;
}

QImage RenderShellButtonStrip(const QString& name, int width, int height) {
  const QImage normal = RenderShellArt(name, width, height);
  if (normal.isNull()) return QImage();
  // Missing Down artwork gives a null image, and the normal picture is drawn instead.
  const QImage downArt = RenderShellArt(name + QStringLiteral("Down"), width, height);
  QImage down(width, height, QImage::Format_ARGB32_Premultiplied);
  down.fill(Qt::transparent);
  {
    QPainter painter(&down);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3F, 0xA9, 0xF5, 0x60));
    // Corner radii are one fifth of each side; the artwork is drawn over this backdrop.
    painter.drawRoundedRect(QRectF(0, 0, width, height), width / 5.0, height / 5.0);
    painter.drawImage(0, 0, downArt.isNull() ? normal : downArt);
  }
  // Frames sit at x = 0, width and 2 x width; only the third is drawn at 0.35 opacity.
  QImage strip(width * ShellButtonStripFrames, height, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.drawImage(0, 0, normal);
  painter.drawImage(width, 0, down);
  painter.setOpacity(0.35);
  painter.drawImage(2 * width, 0, normal);
  return strip;
}
