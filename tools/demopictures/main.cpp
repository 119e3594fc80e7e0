// Draws the synthetic pictures of the demo content: a gradient, a few shapes and a caption.
//   velmora_demopictures LIST OUTDIR
// LIST holds one picture a line: path | width | height | hue | caption ("#" starts a comment).
// The extension of the path chooses PNG, baseline JPEG or BMP.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>

namespace {

// Paints a diagonal gradient from the hue to a darker one 40 degrees on, six rounded shapes, a
// translucent circle in the opposite hue at the lower right, and the caption in white.
QImage draw(int width, int height, int hue, const QString& caption) {
  QImage img(width, height, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, width, height);
  g.setColorAt(0, QColor::fromHsv(hue, 140, 90));
  // The modulo keeps the hue in 0..359; hue 340 ends at 20.
  g.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 30));
  p.fillRect(img.rect(), g);

  // A row of tooth-like rounded shapes over an arch.
  const int teeth = 6;
  // The width is cut into teeth + 2 = 8 slots, leaving one empty slot on each side; the shapes
  // take slots 1 to 6.
  const qreal w = width / (teeth + 2.0), h = height * 0.32;
  // The pen grows with the width but stays at least 1 pixel.
  p.setPen(QPen(QColor(40, 40, 40, 160), std::max(1.0, width / 300.0)));
  for (int i = 0; i < teeth; ++i) {
    // Shapes drop further the farther they are from the middle index 2.5: the outer two by 2.5 ×
    // 0.12 = 0.3 of h, the inner two by 0.06 of h, which forms the arch.
    const qreal x = w * (i + 1), y = height * 0.22 + std::abs(i - (teeth - 1) / 2.0) * h * 0.12;
    QPainterPath tooth;
    tooth.addRoundedRect(QRectF(x + w * 0.08, y, w * 0.84, h), w * 0.3, w * 0.3);
    p.fillPath(tooth, QColor::fromHsv(45, 20 + i * 6, 245));
    p.drawPath(tooth);
  }
  p.setBrush(QColor::fromHsv((hue + 180) % 360, 160, 220, 140));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(width * 0.8, height * 0.8), width * 0.12, width * 0.12);

  QFont f("DejaVu Sans");
  // The caption is a ninth of the height but at least 12 pixels; height 450 gives 50.
  f.setPixelSize(std::max(12, height / 9));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, height * 0.62, width, height * 0.3), Qt::AlignCenter, caption);
  return img;
}

bool save(const QImage& img, const QString& path) {
  // Parent folders are made first; if that fails, the failure shows up as the write error below.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImageWriter w(path);
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == "jpg" || ext == "jpeg") {
    w.setFormat("jpeg");
    w.setQuality(88);
    w.setProgressiveScanWrite(false); // baseline
  } else {
    // Any other extension is passed on as the format name, so one without an image plugin fails in
    // write.
    w.setFormat(ext.toLatin1());
  }
  if (!w.write(img)) {
    fprintf(stderr, "velmora_demopictures: cannot write %s: %s\n", qPrintable(path), qPrintable(w.errorString()));
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  // The platform must be set before QGuiApplication exists so the tool runs without a display;
  // fonts and text drawing need the gui application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    fprintf(stderr, "usage: velmora_demopictures LIST OUTDIR\n");
    return 2;
  }
  QFile list(args[1]);
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
    fprintf(stderr, "velmora_demopictures: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  QTextStream in(&list);
  int lineNo = 0, made = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    // Blank and comment lines are counted too, so error messages give the line's real position in
    // LIST.
    ++lineNo;
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList f = line.split('|');
    bool okW = false, okH = false, okHue = false;
    const int width = f.value(1).trimmed().toInt(&okW), height = f.value(2).trimmed().toInt(&okH);
    const int hue = f.value(3).trimmed().toInt(&okHue);
    // Exactly five fields are needed, so a caption holding "|" is refused; both sides must lie in
    // 16..4096.
    if (f.size() != 5 || !okW || !okH || !okHue || width < 16 || height < 16 || width > 4096 || height > 4096) {
      fprintf(stderr, "%s:%d: expected path | width | height | hue | caption\n", qPrintable(args[1]), lineNo);
      return 1;
    }
    // A hue of 400 draws as 40; paths are relative to OUTDIR. The first failure stops the run, and
    // pictures written before it stay.
    if (!save(draw(width, height, hue % 360, f[4].trimmed()), args[2] + '/' + f[0].trimmed())) return 1;
    ++made;
  }
  printf("velmora_demopictures: %d pictures in %s\n", made, qPrintable(args[2]));
  return 0;
}
