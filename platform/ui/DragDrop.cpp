// Dragging a control onto another: the drag holds the mouse, asks the control under the cursor on
// every move, shows the cursor that answer calls for, drops on release and tells the dragged control how it
// ended.
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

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

// The target under ScreenPos that takes the drop of Source (the dragged control or its drag object), or nil.
TControl* AcceptingTarget(TControl* Dragged, TObject* Source, const QPoint& ScreenPos) {
  TControl* root = Dragged;
  while (root->Parent())
    root = root->Parent();
  TControl* target = ControlAtScreen(root, ScreenPos);
  if (!target) return nullptr;
  const QPoint p = target->ScreenToClient(ScreenPos);
  return target->DragOver(Source, p.x(), p.y()) ? target : nullptr;
}

} // namespace

TControl* TControl::fDragged = nullptr;

void TControl::CancelDrag() {
  if (fDragged) fDragged->EndDrag(false);
}

TCursor TDragControlObjectEx::GetDragCursor(bool Accepted, int, int) {
  return Accepted ? crDrag : crNo;
}

void TControl::BeginDrag() {
  if (fDragging) return;
  TDragControlObjectEx* object = nullptr;
  if (OnStartDrag) OnStartDrag(this, object);
  fDragObject.reset(object);
  fDragging = true;
  fDragged = this;
  fCursorBeforeDrag = Screen()->Cursor();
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
  TObject* source = fDragObject ? static_cast<TObject*>(fDragObject.get()) : this;
  const bool accepted = AcceptingTarget(this, source, ScreenPos) != nullptr;
  // A target's handler may have ended the drag.
  if (!fDragging) return;
  Screen()->SetCursor(fDragObject ? fDragObject->GetDragCursor(accepted, ScreenPos.x(), ScreenPos.y())
                      : accepted  ? crDrag
                                  : crNo);
}

void TControl::DragDone(bool Drop, const QPoint& ScreenPos) {
  if (!fDragging) return;
  fDragging = false;
  if (fDragged == this) fDragged = nullptr;
  SetMouseCapture(false);
  Screen()->SetCursor(fCursorBeforeDrag);
  // The drag object lives until the end has been told, then goes with the drag.
  const std::unique_ptr<TDragControlObjectEx> object = std::move(fDragObject);
  TObject* source = object ? static_cast<TObject*>(object.get()) : this;
  TControl* target = Drop ? AcceptingTarget(this, source, ScreenPos) : nullptr;
  QPoint p = ScreenPos;
  if (target) {
    p = target->ScreenToClient(ScreenPos);
    target->DragDrop(source, p.x(), p.y());
  }
  DoEndDrag(target, p.x(), p.y());
}
