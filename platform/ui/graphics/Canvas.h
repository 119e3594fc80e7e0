// A drawing surface with the system's coordinate rules: rectangles run from their left/top up to,
// not including, their right/bottom edge, lines leave out their end point, and shapes are filled
// with the brush and outlined with the pen.
//
// A canvas draws through QPainter on a control inside its paint event (BeginPaint/EndPaint with the
// event's painter) or on a TBitmap (its own canvas, which opens a painter for each call).
#pragma once

#include "platform/ui/graphics/GraphicsObjects.h"

#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <cstdint>
#include <mutex>

class QPainter;
class TGraphic;

// DrawText format flags (the values the system's code uses).
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000,
  DT_HIDEPREFIX = 0x100000,
};

class TCanvas : public TObject {
public:
  TCanvas();
  ~TCanvas() override;

  // Binds the painter of a paint event until EndPaint. The painter's state is restored after each call.
  void BeginPaint(QPainter* painter);
  void EndPaint();
  // Whether the canvas has a surface to draw on.
  bool HandleAllocated() const;

  TFont* Font() { return &fFont; }
  TPen* Pen() { return &fPen; }
  TBrush* Brush() { return &fBrush; }
  const TFont* Font() const { return &fFont; }

  QPoint PenPos() const { return fPenPos; }
  void MoveTo(int x, int y) { fPenPos = QPoint(x, y); }
  void LineTo(int x, int y);
  void Polygon(const QList<QPoint>& points);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const QRect& r) { Rectangle(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const QRect& r) { Ellipse(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
  // Fills with the brush, no outline.
  void FillRect(const QRect& r);
  // A one-pixel frame in the brush's colour.
  void FrameRect(const QRect& r);

  // Pixels: reading answers clNone where the surface cannot be read (a control's screen).
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  void Draw(int x, int y, const TGraphic* graphic);
  // Draws with a constant opacity (0 transparent .. 255 opaque).
  void Draw(int x, int y, const TGraphic* graphic, uint8_t opacity);
  void StretchDraw(const QRect& dest, const TGraphic* graphic);
  // The graphic as StretchDraw draws it into a rectangle of that size (scaled with area averaging, a transparent
  // bitmap's colour made see-through): for a control that draws the same picture again and again.
  static QImage StretchedImage(const TGraphic* graphic, QSize size);
  void CopyRect(const QRect& dest, const TCanvas& source, const QRect& sourceRect);

  // Clipping: the area drawing is limited to, in canvas coordinates.
  QRect ClipRect() const;
  void IntersectClipRect(const QRect& r);
  void ExcludeClipRect(const QRect& r);
  void ResetClip();

  // Text in the font's colour, its top-left corner at (x, y); the background is filled with the
  // brush unless the brush is clear.
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text) const { return TextExtent(text).width(); }
  int TextHeight(const QString& text) const { return TextExtent(text).height(); }
  QSize TextExtent(const QString& text) const;
  // How many characters from the start of text fit into maxWidth pixels.
  int TextFitCount(const QString& text, int maxWidth) const;
  QFontMetrics FontMetrics() const;
  // Draws or measures (DT_CALCRECT) text in rect; returns the height of the text. With DT_CALCRECT
  // rect becomes the size the text needs.
  int DrawText(const QString& text, QRect& rect, unsigned format);

  // Serialises drawing between threads (a worker drawing into a bitmap the main thread also reads).
  void Lock() { fLock.lock(); }
  void Unlock() { fLock.unlock(); }

  // Called after each drawing call (a bitmap tells its own change listeners).
  TNotifyEvent OnChange;

protected:
  // The image a bitmap canvas draws on; null for a canvas that draws through a bound painter.
  virtual QImage* Surface() const { return nullptr; }
  void Changed() {
    if (OnChange) OnChange(this);
  }

private:
  class TPainterScope;
  friend class TPainterScope;
  QRect SurfaceRect() const;
  QImage ReadableImage() const;
  void DrawImage(const QRect& dest, const QImage& image, const QRect& source, qreal opacity);

  TFont fFont;
  TPen fPen;
  TBrush fBrush;
  QPoint fPenPos;
  QPainter* fPainter = nullptr;
  bool fClipSet = false;
  QRegion fClip;
  std::recursive_mutex fLock;
};

// Draws a 3-D frame of the given width inside rect (top and left in topColor, bottom and right in
// bottomColor) and shrinks rect by that width on every side.
void Frame3D(TCanvas* canvas, QRect& rect, TColor topColor, TColor bottomColor, int width);
