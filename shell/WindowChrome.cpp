/*
 * Works out the presentations box's height while the bottom edge is dragged, and decides what a
 * system menu click does from when the menu last opened and closed. Click only reads state, so
 * Opened and Closed must be called as the menu opens and closes.
 */
#include "shell/WindowChrome.h"

#include <algorithm>

namespace {

// The gap counts only forward: a Then later than Now is not soon.
bool Soon(int64_t Now, int64_t Then) {
  const int64_t d = Now - Then;
  return d >= 0 && d < 300;
}

} // namespace

bool DragMovesBottom(TWindowDragState State) {
  return State == wdsCorner || State == wdsBottom || State == wdsTop;
}

int SequencesHeightForDrag(int Dy, int Height, int Content, int StartHeight) {
  if (Dy > 0) return Content < Height ? StartHeight + Dy : StartHeight;
  if (Content >= Height) return StartHeight;
  const int spare = Dy + Height - Content;
  return std::max(0, spare <= 0 ? StartHeight + Dy : StartHeight + spare);
}

TSysMenuClicks::TAction TSysMenuClicks::Click(int64_t Now) const {
  // CloseProgram is tested first, so it wins when both times are soon.
  if (fLastWasSys && Soon(Now, fOpened)) return CloseProgram;
  if (fLastWasSys && Soon(Now, fClosed)) return Release;
  return Open;
}

void TSysMenuClicks::Opened(int64_t Now) {
  fLastWasSys = true;
  fOpened = Now;
}
