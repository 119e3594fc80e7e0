#include "uikit/controls/FormDrag.h"

#include "platform/ui/Forms.h"

#include <algorithm>

namespace {

TWindowDragState StateOf(TDragGrip Grip) {
  switch (Grip) {
  case TDragGrip::Corner:
    return wdsCorner;
  case TDragGrip::BottomLeft:
    return wdsBottomLeft;
  case TDragGrip::Bottom:
    return wdsBottom;
  case TDragGrip::Right:
    return wdsRight;
  case TDragGrip::Left:
    return wdsLeft;
  case TDragGrip::Top:
    return wdsTop;
  default:
    return wdsMove;
  }
}

// The states of a drag by an edge or a corner.
bool SizesTheForm(TWindowDragState State) {
  switch (State) {
  case wdsCorner:
  case wdsBottomLeft:
  case wdsRight:
  case wdsBottom:
  case wdsLeft:
  case wdsTop:
    return true;
  default:
    return false;
  }
}

} // namespace

TWindowDrag::TPress TWindowDrag::Press(TDragGrip Grip, QPoint At, bool Maximized) {
  // A double click's own button-down, or the press that reaches the pressed control's parents after it.
  if (fState != wdsIdle) return {true, false};
  fState = wdsPending;
  fStart = At;
  if (Maximized || Grip == TDragGrip::Title) return {};
  fState = StateOf(Grip);
  return {false, true};
}

TWindowDrag::TMove TWindowDrag::Move(QPoint At, bool Driving, bool Maximized) {
  TMove m;
  m.Delta = At - fStart;
  const QPoint d = m.Delta;
  if (fState == wdsPending && !d.isNull()) {
    fState = wdsMove;
    m.Restore = Maximized;
    m.Capture = Driving = true;
  }
  if (!Driving) return m;
  switch (fState) {
  case wdsCorner:
  case wdsBottomLeft:
    m.Place = !d.isNull();
    break;
  case wdsRight:
  case wdsLeft:
    m.Place = d.x() != 0;
    break;
  case wdsBottom:
  case wdsTop:
    m.Place = d.y() != 0;
    break;
  case wdsMove:
    m.Place = d.x() * d.x() + d.y() * d.y() > 1;
    break; // a twitch of one pixel does not move it
  default:
    break;
  }
  return m;
}

QRect DraggedBounds(TWindowDragState State, QPoint Delta, const QRect& Window, QSize Minimum) {
  const int minW = std::max(Minimum.width(), 1), minH = std::max(Minimum.height(), 1);
  const int dx = Delta.x(), dy = Delta.y();
  const int r = Window.left() + Window.width(), b = Window.top() + Window.height();
  int l = Window.left(), t = Window.top(), w = Window.width(), h = Window.height();
  switch (State) {
  case wdsCorner:
    w += dx;
    h += dy;
    break;
  case wdsBottomLeft:
    w -= dx;
    h += dy;
    break;
  case wdsRight:
    w += dx;
    break;
  case wdsBottom:
    h += dy;
    break;
  case wdsMove:
    l += dx;
    t += dy;
    break;
  case wdsLeft:
    w -= dx;
    break;
  case wdsTop:
    h -= dy;
    break;
  default:
    break;
  }
  w = std::max(w, minW);
  h = std::max(h, minH);
  if (State == wdsLeft || State == wdsBottomLeft) l = r - w;
  if (State == wdsTop) t = b - h;
  return QRect(l, t, w, h);
}

bool TWindowDrag::Release(QPoint At) {
  if (fState == wdsIdle) return false; // the release that reaches the parents after the control's own
  const bool moved = fState != wdsDoubleClick && At != fStart;
  fState = wdsIdle;
  return moved;
}

void TFormDrag::Attach(TControl* Part, TDragGrip Grip) {
  Part->OnMouseDown = [this, Grip](TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == TMouseButton::mbLeft) Press(Sender, Grip, QPoint(X, Y));
  };
  Part->OnMouseMove = [this](TObject* Sender, TShiftState, int X, int Y) {
    if (const TWindowDrag::TMove move = Move(Sender, QPoint(X, Y)); move.Place) Place(move.Delta);
  };
  Part->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    const bool sized = SizesTheForm(State());
    Release(QPoint(X, Y));
    if (sized && Sized) Sized();
  };
}

bool TFormDrag::Maximized() const {
  return fForm.WindowState() == TWindowState::wsMaximized;
}

void TFormDrag::Capture(TObject* Sender) {
  if (auto* control = dynamic_cast<TControl*>(Sender)) {
    fDriver = control;
    control->SetMouseCapture(true);
  }
}

TWindowDrag::TPress TFormDrag::Press(TObject* Sender, TDragGrip Grip, QPoint At) {
  if (Maximized() && !Restore) return {true, false};
  const TWindowDrag::TPress press = fDrag.Press(Grip, At, Maximized());
  if (press.Capture) Capture(Sender);
  return press;
}

TWindowDrag::TMove TFormDrag::Move(TObject* Sender, QPoint At) {
  auto* control = dynamic_cast<TControl*>(Sender);
  const TWindowDrag::TMove move = fDrag.Move(At, control && control == fDriver, Maximized());
  if (move.Restore && Restore) Restore();
  if (move.Capture) Capture(Sender);
  return move;
}

void TFormDrag::Place(QPoint Delta) {
  // A moved form follows the pointer where it is now, the point gripped staying under it. A movement's Delta is
  // measured from where the X server had the window when it saw the movement, which lags behind the form's last
  // move while a window manager carries that out: added up, such a movement would count twice.
  if (fDrag.State() == wdsMove && fDriver) {
    const QRect bounds = fForm.BoundsRect();
    const QPoint gripped = fDriver->ClientToScreen(fDrag.Start()) - bounds.topLeft();
    fForm.SetBoundsRect(QRect(Screen()->CursorPos() - gripped, bounds.size()));
    return;
  }
  TSizeConstraints* minimum = fForm.Constraints();
  fForm.SetBoundsRect(
      DraggedBounds(fDrag.State(), Delta, fForm.BoundsRect(), QSize(minimum->MinWidth(), minimum->MinHeight())));
}

bool TFormDrag::Release(QPoint At) {
  if (fDriver) fDriver->SetMouseCapture(false);
  fDriver = nullptr;
  return fDrag.Release(At);
}

void TFormDrag::DoubleClick() {
  fDrag.DoubleClick();
  fDriver = nullptr;
}
