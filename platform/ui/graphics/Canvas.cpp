/*
 * Implements TCanvas drawing through a QPainter that each call opens in a TPainterScope. When
 * BeginPaint has bound a painter, the scope uses it and restores its state afterwards; otherwise
 * it opens a painter on the subclass's Surface image. The canvas clip is a region kept by the
 * canvas itself and intersected into the painter on each call. When a scope that actually drew
 * closes, it calls Changed(), which lets a bitmap's listeners know its pixels moved. Reading
 * pixels works only on an image surface, or on a bound painter that paints on a QImage.
 */
#include "platform/ui/graphics/Canvas.h"

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/TextLayout.h"

#include <QPainter>

namespace {

// Aliased drawing counts a w-pixel wide shape as w - 1 wide (QPainter includes the far edge).
QRect ShapeRect(int x1, int y1, int x2, int y2) {
  // For example, (0, 0, 10, 10) gives QRect(0, 0, 9, 9); QPainter's outline covers columns 0 to 9,
  // which is the ten pixels the caller asked for.
  return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

// QPainter cannot paint on indexed or mono images, so bitmaps of those formats are left undrawn.
bool Paintable(const QImage& image) {
  return !image.isNull() && image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_Mono &&
         image.format() != QImage::Format_MonoLSB;
}

// A bitmap drawn transparent leaves out the pixels of its transparent colour.
QImage DrawableImage(const TGraphic* graphic) {
  QImage image = graphic->ToImage();
  const auto* bitmap = dynamic_cast<const TBitmap*>(graphic);
  if (!bitmap || !graphic->Transparent() || image.hasAlphaChannel()) return image;
  // The key and each pixel are compared with alpha forced to 0xFF, so only the colour bytes decide
  // a match; a match becomes fully transparent.
  const QRgb key = ToQColor(bitmap->TransparentColor()).rgb() | 0xFF000000u;
  QImage masked = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      if ((row[x] | 0xFF000000u) == key) row[x] = 0;
  }
  return masked;
}

} // namespace

// Opens a painter for one drawing call: the bound paint-event painter (state saved and restored)
// or a painter on the bitmap; applies the canvas clip. Tells the canvas's listeners afterwards.
class TCanvas::TPainterScope {
public:
  explicit TPainterScope(TCanvas& canvas) : fCanvas(canvas) {
    // A bound painter takes priority over the surface, so drawing inside a paint event never opens
    // a second painter.
    if (canvas.fPainter) {
      fPainter = canvas.fPainter;
      fPainter->save();
    } else if (QImage* image = canvas.Surface(); image && Paintable(*image)) {
      fLocal.begin(image);
      fPainter = &fLocal;
    }
    // The canvas clip is intersected into the painter's own clip, never widening it.
    if (fPainter && canvas.fClipSet) fPainter->setClipRegion(canvas.fClip, Qt::IntersectClip);
  }
  ~TPainterScope() {
    // A scope that found nothing to draw on closes without notifying the listeners.
    if (!fPainter) return;
    if (fPainter == &fLocal)
      fLocal.end();
    else
      fPainter->restore();
    fCanvas.Changed();
  }
  explicit operator bool() const { return fPainter != nullptr; }
  QPainter* operator->() const { return fPainter; }
  QPainter* get() const { return fPainter; }

private:
  TCanvas& fCanvas;
  QPainter* fPainter = nullptr;
  QPainter fLocal;
};

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::BeginPaint(QPainter* painter) {
  fPainter = painter;
  // A paint event starts and ends with no canvas clip, so one paint's clip does not carry into the
  // next.
  fClipSet = false;
}

void TCanvas::EndPaint() {
  fPainter = nullptr;
  fClipSet = false;
}

bool TCanvas::HandleAllocated() const {
  if (fPainter) return true;
  const QImage* image = Surface();
  return image && !image->isNull();
}

void TCanvas::LineTo(int x, int y) {
  // The pen moves to the end point even when nothing can be drawn.
  const QPoint start = fPenPos, end(x, y);
  fPenPos = end;
  if (start == end) return;
  TPainterScope p(*this); // the pen's flat cap leaves out the end point
  if (!p) return;
  p->setPen(fPen.ToQPen());
  p->drawLine(start, end);
}

void TCanvas::Polygon(const QList<QPoint>& points) {
  TPainterScope p(*this);
  if (!p || points.size() < 2) return;
  p->setPen(fPen.ToQPen());
  p->setBrush(fBrush.ToQBrush());
  p->drawPolygon(QPolygon(points));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  TPainterScope p(*this);
  if (!p) return;
  p->setPen(fPen.ToQPen());
  p->setBrush(fBrush.ToQBrush());
  p->drawRect(ShapeRect(x1, y1, x2, y2));
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  TPainterScope p(*this);
  if (!p) return;
  p->setPen(fPen.ToQPen());
  p->setBrush(fBrush.ToQBrush());
  // Corner sizes are diameters, so they are halved into radii; a cornerWidth of 10 gives a radius
  // of 5.
  p->drawRoundedRect(QRectF(ShapeRect(x1, y1, x2, y2)), cornerWidth / 2.0, cornerHeight / 2.0);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  TPainterScope p(*this);
  if (!p) return;
  p->setPen(fPen.ToQPen());
  p->setBrush(fBrush.ToQBrush());
  p->drawEllipse(ShapeRect(x1, y1, x2, y2));
}

void TCanvas::FillRect(const QRect& r) {
  // A clear brush returns before any painter opens, so no change is reported.
  if (fBrush.Style() == bsClear) return;
  TPainterScope p(*this);
  if (p) p->fillRect(r, fBrush.ToQBrush());
}

void TCanvas::FrameRect(const QRect& r) {
  if (r.width() <= 0 || r.height() <= 0) return;
  TPainterScope p(*this);
  if (!p) return;
  p->setPen(QPen(ToQColor(fBrush.Color()), 1));
  p->setBrush(Qt::NoBrush);
  // Shrinking by one makes the one-pixel outline cover exactly r; a 10x10 r is drawn as 9x9 so
  // that columns 0 to 9 are framed.
  p->drawRect(r.adjusted(0, 0, -1, -1));
}

QImage TCanvas::ReadableImage() const {
  // A bound painter's device is used only if it is a QImage; a control's screen gives a null
  // image, which Pixel then reports as clNone.
  if (const QImage* image = Surface()) return *image;
  if (fPainter && fPainter->device() && fPainter->device()->devType() == QInternal::Image)
    return *static_cast<QImage*>(fPainter->device());
  return QImage();
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage image = ReadableImage();
  if (!image.valid(x, y)) return clNone;
  return FromQColor(image.pixelColor(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  // A direct pixel write happens only with no bound painter, the point on the image, and the point
  // inside the clip. Every other case goes through a painter, which on an indexed or mono bitmap
  // draws nothing.
  QImage* image = fPainter ? nullptr : Surface();
  if (image && image->valid(x, y) && (!fClipSet || fClip.contains(QPoint(x, y)))) {
    image->setPixelColor(x, y, ToQColor(color));
    Changed();
    return;
  }
  TPainterScope p(*this);
  if (p) p->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void TCanvas::DrawImage(const QRect& dest, const QImage& image, const QRect& source, qreal opacity) {
  if (image.isNull() || dest.isEmpty() || source.isEmpty()) return;
  TPainterScope p(*this);
  if (!p) return;
  p->setOpacity(opacity);
  // With equal sizes the source part is drawn unscaled, so no resampling is done.
  if (dest.size() == source.size()) {
    p->drawImage(dest.topLeft(), image, source);
  } else {
    // Scaled with area averaging, so thumbnails of large pictures stay smooth.
    const QImage part = source == image.rect() ? image : image.copy(source);
    p->drawImage(dest.topLeft(), part.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  Draw(x, y, graphic, 255);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic, uint8_t opacity) {
  if (!graphic || graphic->Empty()) return;
  const QImage image = DrawableImage(graphic);
  // An opacity of 128 becomes about 0.502 for the painter.
  DrawImage(QRect(QPoint(x, y), image.size()), image, image.rect(), opacity / 255.0);
}

void TCanvas::StretchDraw(const QRect& dest, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  const QImage image = DrawableImage(graphic);
  DrawImage(dest, image, image.rect(), 1.0);
}

QImage TCanvas::StretchedImage(const TGraphic* graphic, QSize size) {
  if (!graphic || graphic->Empty() || size.isEmpty()) return {};
  const QImage image = DrawableImage(graphic);
  return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TCanvas::CopyRect(const QRect& dest, const TCanvas& source, const QRect& sourceRect) {
  const QImage image = source.ReadableImage();
  if (image.isNull()) return;
  // A copy is a copy: the destination takes the source's pixels, alpha included.
  TPainterScope p(*this);
  if (!p) return;
  // The Source composition mode replaces the destination pixels instead of blending over them.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  if (dest.size() == sourceRect.size())
    p->drawImage(dest.topLeft(), image, sourceRect);
  else
    p->drawImage(dest.topLeft(),
                 image.copy(sourceRect).scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QRect TCanvas::SurfaceRect() const {
  if (const QImage* image = Surface()) return image->rect();
  if (!fPainter || !fPainter->device()) return QRect();
  // Maps the device rectangle back through the painter's transform, giving canvas coordinates;
  // with a translation of (5, 5) on a 100x100 device, the result is (-5, -5, 100, 100).
  QRect r =
      fPainter->transform().inverted().mapRect(QRect(0, 0, fPainter->device()->width(), fPainter->device()->height()));
  if (fPainter->hasClipping()) r &= fPainter->clipBoundingRect().toAlignedRect();
  return r;
}

QRect TCanvas::ClipRect() const {
  const QRect surface = SurfaceRect();
  return fClipSet ? fClip.boundingRect() & surface : surface;
}

void TCanvas::IntersectClipRect(const QRect& r) {
  // The first clip call starts from the whole surface, so IntersectClipRect followed by
  // ExcludeClipRect narrows the area step by step.
  fClip = (fClipSet ? fClip : QRegion(SurfaceRect())) & r;
  fClipSet = true;
}

void TCanvas::ExcludeClipRect(const QRect& r) {
  fClip = (fClipSet ? fClip : QRegion(SurfaceRect())) - r;
  fClipSet = true;
}

void TCanvas::ResetClip() {
  fClipSet = false;
  fClip = QRegion();
}

QFontMetrics TCanvas::FontMetrics() const {
  const QImage* image = Surface();
  // Metrics follow the surface's resolution, so measurement matches what is drawn there.
  if (image && !image->isNull()) return QFontMetrics(fFont.ToQFont(), image);
  if (fPainter && fPainter->device()) return QFontMetrics(fFont.ToQFont(), fPainter->device());
  return QFontMetrics(fFont.ToQFont());
}

QSize TCanvas::TextExtent(const QString& text) const {
  const QFontMetrics metrics = FontMetrics();
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

int TCanvas::TextFitCount(const QString& text, int maxWidth) const {
  return ::TextFitCount(text, maxWidth, 0, FontMetrics());
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  const QFontMetrics metrics = FontMetrics();
  const int width = metrics.horizontalAdvance(text);
  {
    TPainterScope p(*this);
    if (p) {
      if (fBrush.Style() != bsClear) p->fillRect(QRect(x, y, width, metrics.height()), ToQColor(fBrush.Color()));
      p->setFont(fFont.ToQFont());
      p->setPen(ToQColor(fFont.Color()));
      // The y argument is the text's top edge, so the baseline is placed one ascent lower.
      p->drawText(x, y + metrics.ascent(), text);
    }
  }
  // The pen moves to the right end of the text, even when nothing was drawn.
  fPenPos = QPoint(x + width, y);
}

int TCanvas::DrawText(const QString& text, QRect& rect, unsigned format) {
  const QFontMetrics metrics = FontMetrics();
  const TTextLayout layout = LayoutText(text, rect.width(), format, metrics);
  // Measuring keeps the rectangle's top-left corner and draws nothing.
  if (format & DT_CALCRECT) {
    rect.setWidth(layout.Width);
    rect.setHeight(layout.Height);
    return layout.Height;
  }
  int y = rect.top();
  // Vertical alignment applies only to single-line text; multi-line text always starts at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_BOTTOM)
      y = rect.top() + rect.height() - layout.Height;
    else if (format & DT_VCENTER)
      y = rect.top() + (rect.height() - layout.Height) / 2;
  }
  TPainterScope p(*this);
  if (!p) return layout.Height;
  if (!(format & DT_NOCLIP)) p->setClipRect(rect, Qt::IntersectClip);
  p->setFont(fFont.ToQFont());
  const QColor textColor = ToQColor(fFont.Color());
  for (const TTextLine& line : layout.Lines) {
    int x = rect.left();
    if (format & DT_RIGHT)
      x = rect.left() + rect.width() - line.Width;
    else if (format & DT_CENTER)
      x = rect.left() + (rect.width() - line.Width) / 2;
    if (fBrush.Style() != bsClear) p->fillRect(QRect(x, y, line.Width, layout.LineHeight), ToQColor(fBrush.Color()));
    p->setPen(textColor);
    const QStringList pieces = line.Text.split('\t');
    const QList<int> offsets = TextSegmentOffsets(line.Text, format, metrics);
    // Each tab-separated piece is drawn at its computed offset when there is one offset per piece;
    // otherwise the line is drawn whole.
    if (offsets.size() == pieces.size()) {
      for (int i = 0; i < pieces.size(); ++i)
        p->drawText(x + offsets[i], y + metrics.ascent(), pieces[i]);
    } else {
      p->drawText(x, y + metrics.ascent(), line.Text);
    }
    if (line.AccelIndex >= 0) {
      // The underline runs from the width of the text before the accelerator to the width
      // including it, and is at least one pixel wide and one pixel thick.
      const int from = x + TextLineWidth(line.Text.left(line.AccelIndex), format, metrics);
      const int to = x + TextLineWidth(line.Text.left(line.AccelIndex + 1), format, metrics);
      const int underline = y + metrics.ascent() + metrics.underlinePos();
      p->fillRect(QRect(from, underline, std::max(1, to - from), std::max(1, metrics.lineWidth())), textColor);
    }
    y += layout.LineHeight;
  }
  return layout.Height;
}

void Frame3D(TCanvas* canvas, QRect& rect, TColor topColor, TColor bottomColor, int width) {
  // The caller's brush is copied here and restored at the end, because each edge is filled with
  // the brush.
  TBrush saved;
  saved.Assign(canvas->Brush());
  canvas->Brush()->SetStyle(bsSolid);
  auto fill = [&](int x, int y, int w, int h, TColor color) {
    canvas->Brush()->SetColor(color);
    canvas->FillRect(QRect(x, y, w, h));
  };
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    // r and b are the inclusive last column and row. For a 4x4 rect at (0, 0), the left column
    // 0..3 and the top row 0..2 take topColor, and column 3 and row 3 take bottomColor.
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width() - 1, b = rect.top() + rect.height() - 1;
    fill(l, t, 1, b - t + 1, topColor); // left edge, down to the bottom-left corner
    fill(l, t, r - l, 1, topColor);     // top edge, without the top-right corner
    fill(r, t, 1, b - t + 1, bottomColor);
    fill(l, b, r - l, 1, bottomColor);
    // Each pass draws one ring and then shrinks the rect; the loop stops early once the rect is
    // empty.
    rect.adjust(1, 1, -1, -1);
  }
  canvas->Brush()->Assign(&saved);
}
