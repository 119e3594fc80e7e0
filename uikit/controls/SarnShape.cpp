/*
 * Paints one of nine shapes across the whole control, using the control's own pen and brush copied
 * onto the canvas. The shape and radius setters repaint only when the value really changes.
 * CopyFrom carries both values over, but only when the source is also a TSarnShape.
 */
#include "uikit/controls/SarnShape.h"

void TSarnShape::SetShape(TSarnShapeType Value) {
  if (fShape == Value) return;
  fShape = Value;
  Invalidate();
}

void TSarnShape::SetRadius(int Value) {
  if (fRadius == Value) return;
  fRadius = Value;
  Invalidate();
}

// A negative radius is worked out from the control's size: an 80×40 control gives min(80, 40) / 4
// = 10. A radius of 0 or more is used unchanged.
int TSarnShape::CornerSize() const { return fRadius < 0 ? std::min(Width(), Height()) / 4 : fRadius; }

void TSarnShape::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(Pen());
  c->Brush()->Assign(Brush());
  const int w = Width(), h = Height();
  // The far corners use w - 1 and h - 1, so the triangle edges land on the last pixel column and
  // row instead of one past them.
  const QPoint topLeft(0, 0), topRight(w - 1, 0), bottomLeft(0, h - 1), bottomRight(w - 1, h - 1);
  switch (fShape) {
  case TSarnShapeType::sstCircle: c->Ellipse(0, 0, w, h); break;
  case TSarnShapeType::sstRectangle:
  case TSarnShapeType::sstSquare: c->Rectangle(0, 0, w, h); break;
  case TSarnShapeType::sstRoundRectangle:
  case TSarnShapeType::sstRoundSquare: c->RoundRect(0, 0, w, h, CornerSize(), CornerSize()); break;
  // Each triangle's right angle sits at the corner its name gives. For example, NW runs
  // bottom-left, top-left, top-right, with the square corner at top-left.
  case TSarnShapeType::sstNWTriangle: c->Polygon({bottomLeft, topLeft, topRight}); break;
  case TSarnShapeType::sstSWTriangle: c->Polygon({topLeft, bottomLeft, bottomRight}); break;
  case TSarnShapeType::sstNETriangle: c->Polygon({topLeft, topRight, bottomRight}); break;
  case TSarnShapeType::sstSETriangle: c->Polygon({bottomLeft, bottomRight, topRight}); break;
  }
}

void TSarnShape::CopyFrom(const TComponent* Source) {
  TShape::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TSarnShape*>(Source)) {
    fShape = s->fShape;
    fRadius = s->fRadius;
  }
}
