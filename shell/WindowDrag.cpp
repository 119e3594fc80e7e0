/*
 * Follows one mouse drag of the borderless window from button-down to button-up. Press records the
 * start point and the gripped edge; a maximised window or a title press stays pending until the
 * first movement turns it into a move. Move reports the offset from the start and whether to place
 * the window, and DraggedBounds turns that offset into bounds no smaller than the minimum. Release
 * returns the drag to idle.
 */
#include "shell/WindowDrag.h"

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
  // The Window grip, and any grip without its own state, moves the window.
  default:
    return wdsMove;
  }
}

bool Soon(int64_t Now, int64_t Then) {
  const int64_t d = Now - Then;
  return d >= 0 && d < 300;
}

} // namespace

TWindowDrag::TPress TWindowDrag::Press(TDragGrip Grip, QPoint At, bool Maximized) {
  // A double click's own button-down, or the press that reaches the pressed control's parents after it.
  if (fState != wdsIdle) return {true, false};
  fState = wdsPending;
  fStart = At;
  // Pending: only a movement away from fStart turns this press into a move.
  if (Maximized || Grip == TDragGrip::Title) return {};
  fState = StateOf(Grip);
  return {false, true};
}

TWindowDrag::TMove TWindowDrag::Move(QPoint At, bool Driving, bool Maximized) {
  TMove m;
  m.Delta = At - fStart;
  const QPoint d = m.Delta;
  // Driving is forced on so that this same call can place the window.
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
    // Squared distance: (1,0) gives 1 and stays put, (1,1) gives 2 and moves.
    m.Place = d.x() * d.x() + d.y() * d.y() > 1;
    break; // a twitch of one pixel does not move it
  default:
    break;
  }
  return m;
}

QRect DraggedBounds(TWindowDragState State, QPoint Delta, const QRect& Window, QSize Minimum) {
  // A minimum of 0 becomes 1, so the window never gets an empty size.
  const int minW = std::max(Minimum.width(), 1), minH = std::max(Minimum.height(), 1);
  const int dx = Delta.x(), dy = Delta.y();
  // The original right and bottom edges, kept for left and top drags.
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
  // For example, left 100 and width 300 give r = 400; dx = 50 gives w = 250 and l = 150. With a
  // minimum of 280, w = 280 and l = 120, so the right edge stays at 400.
  if (State == wdsLeft || State == wdsBottomLeft) l = r - w;
  if (State == wdsTop) t = b - h;
  return QRect(l, t, w, h);
}

bool DragMovesBottom(TWindowDragState State) {
  return State == wdsCorner || State == wdsBottom || State == wdsTop;
}

bool TWindowDrag::Release(QPoint At) {
  if (fState == wdsIdle) return false; // the release that reaches the parents after the control's own
  // A double click's release never counts as a move.
  const bool moved = fState != wdsDoubleClick && At != fStart;
  fState = wdsIdle;
  return moved;
}

int SequencesHeightForDrag(int Dy, int Height, int Content, int StartHeight) {
  // For example, Dy = 20 with Content 150 under Height 200 gives StartHeight + 20.
  if (Dy > 0) return Content < Height ? StartHeight + Dy : StartHeight;
  if (Content >= Height) return StartHeight;
  const int spare = Dy + Height - Content;
  return std::max(0, spare <= 0 ? StartHeight + Dy : StartHeight + spare);
}

TSysMenuClicks::TAction TSysMenuClicks::Click(int64_t Now) const {
  // Both tests need the system menu to have been the last menu opened.
  if (fLastWasSys && Soon(Now, fOpened)) return CloseProgram;
  if (fLastWasSys && Soon(Now, fClosed)) return Release;
  return Open;
}

void TSysMenuClicks::Opened(int64_t Now) {
  fLastWasSys = true;
  fOpened = Now;
}
