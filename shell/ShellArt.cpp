#include "shell/ShellArt.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

QImage RenderShellArt(const QString& name, int width, int height) {
  const QString file = QStringLiteral(":/art/shell/%1.svg").arg(name);
  if (width <= 0 || height <= 0 || !QFile::exists(file)) return QImage();
  QSvgRenderer renderer(file);
  if (!renderer.isValid()) return QImage();
  QSizeF size = renderer.defaultSize();
  size.scale(width, height, Qt::KeepAspectRatio);
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter,
                  QRectF((width - size.width()) / 2, (height - size.height()) / 2, size.width(), size.height()));
  return picture;
}
