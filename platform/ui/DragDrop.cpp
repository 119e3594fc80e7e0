// Dragging a control onto another: the drag holds the mouse, asks the control under the cursor on
// every move, drops on release and tells the dragged control how it ended.
#include "platform/ui/Controls.h"

#include <QCursor>

namespace {

// The topmost visible control at a screen point within the tree of Root, Root itself when no child
// lies there, nil when the point is outside Root.
TControl* ControlAtScreen(TControl* Root, const QPoint& ScreenPos) {
  if (!Root->Visible() || !Root->ClientRect().contains(Root->ScreenToClient(ScreenPos))) return nullptr;
  if (auto* container = dynamic_cast<TWinControl*>(Root))
    for (int i = container->ControlCount() - 1; i >= 0; --i)
      if (TControl* hit = ControlAtScreen(container->Controls(i), ScreenPos)) return hit;
  return Root;
}

// The target under ScreenPos that takes the drop, or nil.
TControl* AcceptingTarget(TControl* Source, const QPoint& ScreenPos) {
  TControl* root = Source;
  while (root->Parent())
    root = root->Parent();
  TControl* target = ControlAtScreen(root, ScreenPos);
  if (!target) return nullptr;
  const QPoint p = target->ScreenToClient(ScreenPos);
  return target->DragOver(Source, p.x(), p.y()) ? target : nullptr;
}

} // namespace

void TControl::BeginDrag() {
  if (fDragging) return;
  fDragging = true;
  SetMouseCapture(true);
}

void TControl::EndDrag(bool Drop) {
  DragDone(Drop, QCursor::pos());
}

bool TControl::DragOver(TObject* Source, int X, int Y) {
  bool accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, accept);
  return accept;
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DragMoved(const QPoint& ScreenPos) {
  AcceptingTarget(this, ScreenPos);
}

void TControl::DragDone(bool Drop, const QPoint& ScreenPos) {
  if (!fDragging) return;
  fDragging = false;
  SetMouseCapture(false);
  TControl* target = Drop ? AcceptingTarget(this, ScreenPos) : nullptr;
  QPoint p = ScreenPos;
  if (target) {
    p = target->ScreenToClient(ScreenPos);
    target->DragDrop(this, p.x(), p.y());
  }
  DoEndDrag(target, p.x(), p.y());
}
