/*
 * Lets a control drag its form. A press records the point. Each move shifts the form by the offset
 * from that point, or grows it when the press was on the size corner. The release ends the drag
 * and reports whether it resized, and Attach routes a control's mouse events to these steps.
 */
#include "online/FormDrag.h"

#include "platform/ui/Forms.h"

#include <QPainter>

void TFormDrag::Attach(TControl* control, std::function<void()> resized) {
  control->OnMouseDown = [this](TObject* Sender, TMouseButton, TShiftState, int X, int Y) { Down(Sender, X, Y); };
  control->OnMouseMove = [this](TObject* Sender, TShiftState, int X, int Y) { Move(Sender, X, Y); };
  control->OnMouseUp = [this, resized](TObject*, TMouseButton, TShiftState, int, int) {
    if (Up() && resized) resized();
  };
}

void TFormDrag::Down(TObject* Sender, int X, int Y) {
  // A maximized form is neither moved nor resized.
  if (fForm->WindowState() == TWindowState::wsMaximized) return;
  fControl = dynamic_cast<TControl*>(Sender);
  fPos = {X, Y};
  fResizing = Sender == fSizeCorner;
}

void TFormDrag::Move(TObject* Sender, int X, int Y) {
  if (!fControl || Sender != fControl) return;
  // The offset is measured from the press point, not from the last move.
  const QPoint offset = QPoint(X, Y) - fPos;
  if (offset.isNull()) return;
  if (fResizing)
    fForm->SetBounds(fForm->Left(), fForm->Top(), fForm->Width() + offset.x(), fForm->Height() + offset.y());
  else
    fForm->SetBounds(fForm->Left() + offset.x(), fForm->Top() + offset.y(), fForm->Width(), fForm->Height());
}

bool TFormDrag::Up() {
  fControl = nullptr;
  // Up returns true only after a size-corner drag, so Attach's resized callback runs only then.
  const bool resized = fResizing;
  fResizing = false;
  return resized;
}

QImage SizeCornerPicture() {
  QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // Six 2×2 dots on a 4-pixel grid form a triangle toward the bottom right: one in row 0, two in
  // row 1, three in row 2.
  for (int row = 0; row < 3; ++row)
    for (int col = 2 - row; col < 3; ++col)
      painter.fillRect(2 + col * 4, 2 + row * 4, 2, 2, QColor(200, 200, 200));
  return image;
}
