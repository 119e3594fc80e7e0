/*
 * Keeps a caption box's look and redraws it on change: pen and brush changes and the radius and
 * colour setters invalidate, spacing triggers Resize, and the shape setter also rebuilds the
 * window region. Paint and ApplyShape hand the same shape description to the CaptionBoxShape
 * functions, with the square corner and button area width a subclass supplies.
 */
#include "uikit/controls/CaptionBox.h"

#include "uikit/controls/CaptionBoxShape.h"

TCaptionBox::TCaptionBox(TComponent* AOwner) : TCustomControl(AOwner) {
  fPen.OnChange = [this](TObject*) { Invalidate(); };
  fBrush.OnChange = [this](TObject*) { Invalidate(); };
}

void TCaptionBox::SetShape(TShapeType Value) {
  // Unlike the other setters this one always reapplies, rebuilding the region from the current
  // client rectangle even when the shape is unchanged.
  fShape = Value;
  ApplyShape();
}

void TCaptionBox::SetRadius(int Value) {
  if (fRadius == Value) return;
  fRadius = Value;
  Invalidate();
}

void TCaptionBox::SetButtonBackground(TColor Value) {
  if (fButtonBackground == Value) return;
  fButtonBackground = Value;
  Invalidate();
}

void TCaptionBox::SetButtonSpacing(int Value) {
  if (fButtonSpacing == Value) return;
  fButtonSpacing = Value;
  // Spacing changes the layout, so it goes through Resize rather than only Invalidate.
  Resize();
}

void TCaptionBox::ApplyShape() {
  SetRegion(CaptionBoxRegion({fShape, fRadius, fPen.Width(), SquareCorner()}, ClientRect()));
  Invalidate();
}

void TCaptionBox::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(&fPen);
  c->Brush()->Assign(&fBrush);
  PaintCaptionBox(c, {fShape, fRadius, fPen.Width(), SquareCorner()}, ClientRect(), ButtonAreaWidth(),
                  fButtonBackground);
}

TWinControl* TCaptionBox::HangOnForm(TControl* Hanging, TWinControl* AParent) {
  // Without AParent the form is null, and a Hanging that has a parent is moved to no parent.
  TWinControl* form = AParent ? AParent->TopParent() : nullptr;
  if (Hanging && Hanging->Parent() != form) {
    try {
      Hanging->SetParent(form);
    } catch (const std::exception&) {
      // It stays where it was; the box works without it hanging over the form.
    }
  }
  return form;
}
