/*
 * Paints the two rounded shapes as four straight pen lines joined by four smoothed quarter arcs;
 * other shapes go to the base painter. Each arc is drawn pixel by pixel over a small box around
 * its end points. A pixel the stroke fully covers gets the pen colour, and a fall-off pixel gets
 * the pen colour blended with the colour under it.
 */
#include "uikit/controls/SarnAAShape.h"

#include "uikit/controls/SarnGradient.h"

#include <cmath>
#include <numbers>

double ArcCoverage(double d, double inner, double outer) {
  if (d > outer + 1 || d < inner - 1) return 0;
  if (inner < d && d < outer) return 1;
  // At exactly inner or outer the result is 1. Example: outer 3.5, d 4 gives 1 - 0.5 = 0.5, and d
  // 4.5 gives 0.
  return d >= outer ? 1 - (d - outer) : 1 - (inner - d);
}

void TSarnAAShape::Paint() {
  if (Shape() == TSarnShapeType::sstRoundRectangle || Shape() == TSarnShapeType::sstRoundSquare)
    PaintRounded();
  else
    TSarnShape::Paint();
}

void TSarnAAShape::PaintRounded() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(Pen());
  // The arc radius is half the corner size: a corner size of 10 gives radius 5.
  const int r = CornerSize(), b = r / 2;
  const int w2 = Pen()->Width() / 2;
  const int left = 0, top = 0, right = Width(), bottom = Height();
  const QPoint tl(left + b, top + b + 1), tr(right - b - w2, top + b + 1), br(right - b - w2, bottom - b - w2),
      bl(left + b, bottom - b - w2);
  auto line = [c](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  line(tl.x(), tl.y() - b + 1, tr.x(), tr.y() - b + 1);
  PaintArc(tr, 0, 90, b);
  line(tr.x() + b, tr.y(), br.x() + b, br.y());
  PaintArc(br, 90, 180, b);
  line(br.x(), br.y() + b, bl.x(), bl.y() + b);
  PaintArc(bl, 180, 270, b);
  line(bl.x() - b + 1, bl.y(), tl.x() - b + 1, tl.y());
  PaintArc(tl, 270, 360, b);
}

void TSarnAAShape::PaintArc(const QPoint& Centre, int a1, int a2, int b) {
  TCanvas* c = Canvas();
  const double w = Pen()->Width();
  // With pen width 2 and radius 5, outer is 5 and inner is 4, so pixels between 4 and 5 from the
  // centre get full colour.
  const double outer = b + w / 2 - 1, inner = b - w / 2;
  auto end = [&](int degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return QPoint(static_cast<int>(std::lround(Centre.x() + b * std::sin(t))),
                  static_cast<int>(std::lround(Centre.y() - b * std::cos(t))));
  };
  const QPoint p1 = end(a1), p2 = end(a2);
  // The box is the arc's two end points widened by one pixel each way, clipped to the client rect.
  const QRect box = QRect(QPoint(std::min(p1.x(), p2.x()) - 1, std::min(p1.y(), p2.y()) - 1),
                          QPoint(std::max(p1.x(), p2.x()) + 1, std::max(p1.y(), p2.y()) + 1)) &
                    ClientRect();
  const TColor penColor = ColorToRGB(Pen()->Color());
  c->Lock();
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const double coverage = ArcCoverage(std::hypot(x - Centre.x(), y - Centre.y()), inner, outer);
      if (coverage <= 0) continue;
      if (coverage >= 1) {
        c->SetPixel(x, y, penColor);
        continue;
      }
      const TColor background = GetBackgroundColor ? GetBackgroundColor(x, y) : clBlack;
      // Coverage becomes a weight out of 256; for example, 0.5 gives 128.
      c->SetPixel(x, y, BlendColor(background, penColor, static_cast<int>(coverage * 256), 256));
    }
  c->Unlock();
}

void TSarnAAShape::CopyFrom(const TComponent* Source) {
  TSarnShape::CopyFrom(Source);
  // The background callback is copied only when the source is also a TSarnAAShape.
  if (auto* s = dynamic_cast<const TSarnAAShape*>(Source)) GetBackgroundColor = s->GetBackgroundColor;
}
