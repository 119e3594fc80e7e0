// The widget side of TControl and TWinControl: creating, placing and painting the widgets, and
// turning their events into the controls' handlers.
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/qt/WidgetHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

QCursor CursorShapeOf(TCursor c) {
  // Positive values are custom pictures from Screen()->CursorImage, with the arrow when none is
  // found. Other values map to stock shapes; for example crVSplit shares the vertical sizing shape
  // with crSizeNS.
  if (c > 0) {
    QPoint hotSpot;
    const QImage picture = Screen()->CursorImage(c, hotSpot);
    return picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(QPixmap::fromImage(picture), hotSpot.x(), hotSpot.y());
  }
  switch (c) {
  case crNone: return Qt::BlankCursor;
  case crCross: return Qt::CrossCursor;
  case crIBeam: return Qt::IBeamCursor;
  case crSizeNESW: return Qt::SizeBDiagCursor;
  case crSizeNS:
  case crVSplit: return Qt::SizeVerCursor;
  case crSizeNWSE: return Qt::SizeFDiagCursor;
  case crSizeWE:
  case crHSplit: return Qt::SizeHorCursor;
  case crHourGlass: return Qt::WaitCursor;
  case crDrag: return Qt::DragMoveCursor;
  case crNo: return Qt::ForbiddenCursor;
  case crHandPoint: return Qt::PointingHandCursor;
  case crSizeAll: return Qt::SizeAllCursor;
  default: return Qt::ArrowCursor;
  }
}

namespace {

// Extra and unknown buttons are reported as the left button.
TMouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
  case Qt::RightButton: return TMouseButton::mbRight;
  case Qt::MiddleButton: return TMouseButton::mbMiddle;
  default: return TMouseButton::mbLeft;
  }
}

} // namespace

// Key events pass no buttons, so they carry only the modifier flags.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState s = 0;
  if (Modifiers & Qt::ShiftModifier) s |= ssShift;
  if (Modifiers & Qt::AltModifier) s |= ssAlt;
  if (Modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (Buttons & Qt::LeftButton) s |= ssLeft;
  if (Buttons & Qt::RightButton) s |= ssRight;
  if (Buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// The native key argument is ignored; mapping goes by the toolkit key and the keypad modifier
// alone. Keypad 7 gives VK_NUMPAD0 + 7. Unknown keys give 0, which the key handling below treats
// as no key.
TVirtualKey VirtualKeyOf(int QtKey, Qt::KeyboardModifiers Modifiers, quint32) {
  const bool keypad = Modifiers & Qt::KeypadModifier;
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return static_cast<TVirtualKey>('A' + (QtKey - Qt::Key_A));
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
    return static_cast<TVirtualKey>((keypad ? VK_NUMPAD0 : '0') + (QtKey - Qt::Key_0));
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<TVirtualKey>(VK_F1 + (QtKey - Qt::Key_F1));
  switch (QtKey) {
  case Qt::Key_Backspace: return VK_BACK;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter: return VK_RETURN;
  case Qt::Key_Shift: return VK_SHIFT;
  case Qt::Key_Control: return VK_CONTROL;
  case Qt::Key_Alt: return VK_MENU;
  case Qt::Key_Pause: return VK_PAUSE;
  case Qt::Key_CapsLock: return VK_CAPITAL;
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_Space: return VK_SPACE;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_End: return VK_END;
  case Qt::Key_Home: return VK_HOME;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  // Off the keypad, shifted symbols report the key they sit on, so an asterisk gives '8' as on
  // common layouts.
  case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : static_cast<TVirtualKey>('8');
  case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
  case Qt::Key_Equal: return VK_OEM_PLUS;
  case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
  case Qt::Key_Underscore: return VK_OEM_MINUS;
  case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
  case Qt::Key_Greater: return VK_OEM_PERIOD;
  case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
  case Qt::Key_Question: return VK_OEM_2;
  case Qt::Key_Comma:
  case Qt::Key_Less: return VK_OEM_COMMA;
  case Qt::Key_Semicolon:
  case Qt::Key_Colon: return VK_OEM_1;
  case Qt::Key_QuoteLeft:
  case Qt::Key_AsciiTilde: return VK_OEM_3;
  case Qt::Key_BracketLeft:
  case Qt::Key_BraceLeft: return VK_OEM_4;
  case Qt::Key_Backslash:
  case Qt::Key_Bar: return VK_OEM_5;
  case Qt::Key_BracketRight:
  case Qt::Key_BraceRight: return VK_OEM_6;
  case Qt::Key_Apostrophe:
  case Qt::Key_QuoteDbl: return VK_OEM_7;
  // Shifted digits on the common layouts.
  case Qt::Key_Exclam: return '1';
  case Qt::Key_At: return '2';
  case Qt::Key_NumberSign: return '3';
  case Qt::Key_Dollar: return '4';
  case Qt::Key_Percent: return '5';
  case Qt::Key_AsciiCircum: return '6';
  case Qt::Key_Ampersand: return '7';
  case Qt::Key_ParenLeft: return '9';
  case Qt::Key_ParenRight: return '0';
  default: return 0;
  }
}

namespace {

// A hidden child of a window where the widgets of controls taken out of their parents wait until they get a parent
// again or go. Moving a widget within its window is cheap; taking it out of the window makes the toolkit walk the
// window's whole focus chain, so that emptying a list of many tiles, one after another, would take time growing
// with the square of their number.
QWidget* ParkingOf(QWidget* Window) {
  static const QString kName = QStringLiteral("velmora-parking");
  // The parking widget is found by name among direct children only, so each window gets one,
  // created hidden and zero-sized the first time it is needed.
  if (auto* parking = Window->findChild<QWidget*>(kName, Qt::FindDirectChildrenOnly)) return parking;
  auto* parking = new QWidget(Window);
  parking->setObjectName(kName);
  parking->setGeometry(0, 0, 0, 0);
  parking->hide();
  return parking;
}

} // namespace

TControl* FindControlOfWidget(const QWidget* Widget) {
  // Walks up through the parents to the first widget that is a TWidgetLink, so a click on an inner
  // child of a compound widget still finds its control. Returns null when no widget in the chain
  // is linked.
  for (const QWidget* w = Widget; w; w = w->parentWidget())
    if (auto* link = dynamic_cast<const TWidgetLink*>(w)) return link->Control();
  return nullptr;
}

TWinControl* FindControl(HWND Handle) { return dynamic_cast<TWinControl*>(FindMessageTarget(Handle)); }

QWidget* TControl::CreateWidget() { return new TWidgetHost<QWidget>(this); }

void TControl::InitWidget() {
  // fWidget must already exist. It is parented only when the parent control has a widget, and a
  // parentless control leaves its visibility to the toolkit.
  if (fParent && fParent->fWidget) fWidget->setParent(fParent->ClientWidget());
  fWidget->setGeometry(fLeft, fTop, fWidth, fHeight);
  WsSetEnabled();
  WsSetCursor();
  WsSetText();
  WsSetFont();
  // A region set before the widget existed is applied here.
  if (auto* self = dynamic_cast<TWinControl*>(this); self && !self->fRegion.isEmpty()) fWidget->setMask(self->fRegion);
  if (fParent) fWidget->setVisible(fVisible);
}

void TWinControl::SetRegion(const QRegion& Region) {
  // The region is kept even without a widget so that InitWidget can apply it later; an empty
  // region clears the mask.
  fRegion = Region;
  QWidget* w = WidgetOf(this);
  if (!w) return;
  if (Region.isEmpty())
    w->clearMask();
  else
    w->setMask(Region);
}

void TControl::DestroyWidget() {
  if (!fWidget) return;
  QWidget* w = fWidget;
  fWidget = nullptr;
  // After Detach, the alive checks in a WidgetEvent still running for this widget fail, so that
  // handler stops.
  if (auto* link = dynamic_cast<TWidgetLink*>(w)) link->Detach();
  // The widget may be inside one of its own event handlers (a click that frees its form).
  w->hide();
  // Deletion waits for the event loop, so an event still in progress does not run on a freed
  // widget.
  w->deleteLater();
}

void TControl::WsSetBounds() {
  // This is skipped while the bounds come from the widget, so the geometry it just reported is not
  // pushed back.
  if (fWidget && !fSyncingFromWidget) fWidget->setGeometry(fLeft, fTop, fWidth, fHeight);
}

void TControl::WsSetVisible() {
  if (fWidget && fParent) fWidget->setVisible(fVisible);
}

void TControl::WsSetEnabled() {
  if (!fWidget) return;
  fWidget->setEnabled(fEnabled);
  // A disabled drawing control lets the mouse through to what lies under it.
  if (!dynamic_cast<TWinControl*>(this)) fWidget->setAttribute(Qt::WA_TransparentForMouseEvents, !fEnabled);
}

void TControl::WsSetCursor() {
  if (!fWidget) return;
  // crDefault unsets the cursor, so the parent widget's cursor shows through.
  if (fCursor == crDefault)
    fWidget->unsetCursor();
  else
    fWidget->setCursor(CursorShapeOf(fCursor));
}

void TControl::WsSetParent() {
  if (!fWidget) {
    // Without a widget, one is created only once the new parent has one; until then creation
    // waits.
    if (fParent && fParent->fWidget) HandleNeeded();
    return;
  }
  if (!fParent) {
    fWidget->hide();
    // A form may stand on its own again; any other control's widget waits in its window (a widget that was never
    // in one has nowhere else to go).
    QWidget* window = fWidget->window();
    if (window == fWidget || dynamic_cast<TForm*>(this))
      fWidget->setParent(nullptr);
    else if (fWidget->parentWidget() != ParkingOf(window))
      fWidget->setParent(ParkingOf(window));
    return;
  }
  // The parent's widget is created first so ClientWidget exists. Geometry and visibility are
  // reapplied because changing a widget's parent hides it.
  fParent->HandleNeeded();
  fWidget->setParent(fParent->ClientWidget());
  fWidget->setGeometry(fLeft, fTop, fWidth, fHeight);
  fWidget->setVisible(fVisible);
}

void TControl::WsSetFont() {
  if (fWidget) fWidget->setFont(fFont.ToQFont());
}

void TControl::WsSetText() {
  // Only a top-level widget shows the control's text, as its window title.
  if (fWidget && fWidget->isWindow()) fWidget->setWindowTitle(fText);
}

void TWinControl::WsSetUpdatesEnabled(bool Value) {
  fWidget->setUpdatesEnabled(Value);
  // Re-enabling schedules a full repaint, so changes made while updates were off get painted.
  if (Value) fWidget->update();
}

void TControl::WidgetGeometryChanged() {
  const QRect g = fWidget->geometry();
  // The rollback restores fSyncingFromWidget even if SetBounds throws, and while it is set
  // WsSetBounds does not push the geometry back.
  const QScopedValueRollback syncing(fSyncingFromWidget, true);
  SetBounds(g.left(), g.top(), g.width(), g.height());
}

QPoint TControl::ClientOrigin() const {
  // With a widget the screen position comes from the toolkit. Without one, Left and Top are added
  // up the parent chain, and a control with neither gives its own Left and Top.
  if (fWidget) return fWidget->mapToGlobal(QPoint(0, 0));
  if (fParent) return fParent->ClientOrigin() + QPoint(fLeft, fTop);
  return QPoint(fLeft, fTop);
}

void TControl::Invalidate() {
  if (fWidget) fWidget->update();
}

void TControl::InvalidateRect(const QRect& R) {
  if (fWidget) fWidget->update(R);
}

void TControl::Update() {
  // Update paints the visible part at once, while Invalidate only schedules a paint.
  if (fWidget && fWidget->isVisible()) fWidget->repaint(fWidget->visibleRegion());
}

void TControl::Repaint() {
  if (fWidget && fWidget->isVisible()) fWidget->repaint();
}

void TControl::BringToFront() {
  // The order among the parent's children and the widget's stacking are changed separately; index
  // ControlCount() - 1 is the top.
  if (fParent) fParent->SetChildOrder(this, fParent->ControlCount() - 1);
  if (fWidget) fWidget->raise();
}

void TControl::SendToBack() {
  if (fParent) fParent->SetChildOrder(this, 0);
  if (fWidget) fWidget->lower();
}

void TControl::PaintTo(QImage& Image, int X, int Y) {
  // HandleNeeded makes sure fWidget exists before it is used.
  HandleNeeded();
  QPainter painter(&Image);
  // A window another library draws into is no part of the toolkit's picture: its place shows black rather
  // than what the image held.
  QRegion drawn(fWidget->rect());
  for (QWidget* w : fWidget->findChildren<QWidget*>())
    if (w->testAttribute(Qt::WA_PaintOnScreen) && w->isVisibleTo(fWidget)) {
      const QRect place(w->mapTo(fWidget, QPoint(0, 0)), w->size());
      painter.fillRect(place.translated(X, Y), Qt::black);
      drawn -= place;
    }
  // Only the drawn region is rendered, with children, at (X, Y), so the black areas filled above
  // stay black.
  fWidget->render(&painter, QPoint(X, Y), drawn, QWidget::DrawChildren);
}

bool TControl::MouseCapture() const { return fWidget && QWidget::mouseGrabber() == fWidget; }

void TControl::SetMouseCapture(bool Value) {
  if (!fWidget) return;
  if (Value)
    fWidget->grabMouse();
  else if (QWidget::mouseGrabber() == fWidget)
    fWidget->releaseMouse();
}

bool TWinControl::Focused() const {
  return fWidget && fWidget->hasFocus();
}

void TWinControl::SetFocus() {
  HandleNeeded();
  fWidget->setFocus(Qt::OtherFocusReason);
}

// Returns true when the event is used up: a handler freed the control, took the key or character,
// or the event went to the form. Returning false lets the widget go on with the event.
bool TControl::WidgetEvent(QEvent* Event) {
  // A handler may free the control; the link tells whether it is still there.
  auto* link = dynamic_cast<TWidgetLink*>(fWidget);
  // A handler that frees the control detaches the link, so the link no longer points here.
  auto alive = [link, this] { return link && link->Control() == this; };
  auto* self = dynamic_cast<TWinControl*>(this);
  switch (Event->type()) {
  case QEvent::MouseButtonPress: {
    auto* e = static_cast<QMouseEvent*>(Event);
    const QPoint p = e->position().toPoint();
    // fLeftPressed marks a left press whose release may become a Click; controls with fNativeClick
    // never get Click from here.
    if (e->button() == Qt::LeftButton && !fNativeClick) fLeftPressed = true;
    MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    return false;
  }
  case QEvent::MouseButtonDblClick: {
    auto* e = static_cast<QMouseEvent*>(Event);
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
      DblClick();
      if (!alive()) return true;
    }
    // The second press also reaches MouseDown, flagged ssDouble.
    MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
    return false;
  }
  case QEvent::MouseButtonRelease: {
    auto* e = static_cast<QMouseEvent*>(Event);
    const QPoint p = e->position().toPoint();
    if (fDragging) { // the drag took the press over: no click and no MouseUp
      fLeftPressed = false;
      DragDone(true, e->globalPosition().toPoint());
      return !alive();
    }
    if (e->button() == Qt::LeftButton && fLeftPressed) {
      fLeftPressed = false;
      // A release outside the client area cancels the click but still gives MouseUp. Pressed at
      // (5,5) and released at (-3,5), there is no Click.
      if (ClientRect().contains(p)) {
        Click();
        if (!alive()) return true;
      }
    }
    MouseUp(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    return !alive();
  }
  case QEvent::MouseMove: {
    auto* e = static_cast<QMouseEvent*>(Event);
    const QPoint p = e->position().toPoint();
    if (fDragging) {
      DragMoved(e->globalPosition().toPoint());
      return !alive();
    }
    MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    return !alive();
  }
  case QEvent::Enter: Perform(CM_MOUSEENTER, 0, 0); return false;
  case QEvent::Leave: Perform(CM_MOUSELEAVE, 0, 0); return false;
  case QEvent::Wheel: {
    auto* e = static_cast<QWheelEvent*>(Event);
    // Only the vertical wheel delta is passed, and DoMouseWheel's result decides whether the
    // widget handles the wheel as well.
    return DoMouseWheel(ShiftStateOf(e->modifiers(), e->buttons()), e->angleDelta().y(),
                        e->globalPosition().toPoint());
  }
  case QEvent::ContextMenu: {
    return ContextPopup(static_cast<QContextMenuEvent*>(Event)->globalPos());
  }
  case QEvent::ToolTip: return true; // hints are the application's (see TApplication::ActivateHint)
  case QEvent::Move:
  case QEvent::Resize:
    // Only top-level widgets send their geometry back; a child's geometry always comes from the
    // control.
    if (fWidget && fWidget->isWindow()) WidgetGeometryChanged();
    return false;
  case QEvent::FocusIn:
    if (self) self->DoEnter();
    return false;
  case QEvent::FocusOut:
    if (self) self->DoExit();
    return false;
  case QEvent::KeyPress:
  case QEvent::KeyRelease: {
    // Controls that are not TWinControl never get keys.
    if (!self) return false;
    auto* e = static_cast<QKeyEvent*>(Event);
    TVirtualKey key = VirtualKeyOf(e->key(), e->modifiers(), e->nativeVirtualKey());
    const TShiftState shift = ShiftStateOf(e->modifiers(), {});
    // The focus can stay with a control that no longer shows (the search box of another page, a closed pane):
    // its form takes the keys then, for the shortcuts, and nothing is typed into the hidden control.
    if (TWinControl* form = self->TopParent(); form != self && !Showing()) {
      if (Event->type() == QEvent::KeyPress && key) form->FormKeyDown(form, key, shift);
      return true;
    }
    if (Event->type() == QEvent::KeyRelease) {
      const TVirtualKey original = key;
      if (key) self->KeyUp(key, shift);
      // A KeyUp handler that sets the key to 0 swallows the release; a key that mapped to 0 from
      // the start is passed on.
      return !alive() || (original != 0 && key == 0);
    }
    if (key) {
      // The form sees each key before the control's KeyDown. Either one can set the key to 0,
      // which ends the event so no character is typed.
      self->TopParent()->FormKeyDown(self, key, shift);
      if (!alive()) return true;
      if (key) self->KeyDown(key, shift);
      if (!alive()) return true;
      if (key == 0) return true;
    }
    const QString text = e->text();
    // Only single-character text reaches KeyPress. A handler that makes ch null swallows it, but
    // changing ch to another character does not change what the widget types.
    if (text.size() == 1) {
      QChar ch = text[0];
      self->KeyPress(ch);
      if (!alive()) return true;
      if (ch.isNull()) return true;
    }
    return false;
  }
  default: return false;
  }
}
