// The main window's own chrome around the drag of the window by the mouse: the height of the user's presentations
// box while the bottom edge moves, and the timing of the system menu button's clicks.
#pragma once

#include "uikit/controls/FormDrag.h"

#include <cstdint>

// The states that move the window's bottom edge, which the user's presentations box follows.
bool DragMovesBottom(TWindowDragState State);

// The height of the user's presentations box below the list while the window grows by Dy:
// Height and Content are the list's height and the height of its content now, StartHeight the box's height
// when the button went down. Growing, the box takes the room while the list's content fits; shrinking, the
// list's spare room goes first.
int SequencesHeightForDrag(int Dy, int Height, int Content, int StartHeight);

// The system menu button: a second click soon after the menu opened closes the program, a click soon after it
// closed (the click that closed it) does nothing more, any other click opens it. Times are of a monotonic
// clock in milliseconds; "soon" is from 0 to under 300 ms.
class TSysMenuClicks {
public:
  enum TAction : uint8_t { Open, CloseProgram, Release };
  TAction Click(int64_t Now) const;
  void Opened(int64_t Now);
  void Closed(int64_t Now) { fClosed = Now; }
  // Another menu opened since: the next click opens this one.
  void OtherMenuOpened() { fLastWasSys = false; }

private:
  bool fLastWasSys = false;
  int64_t fOpened = 0, fClosed = 0;
};

// The main window's own chrome: the one drag there is, the user's presentations box's height when the button
// went down, the counter of the debug size label and the system menu's clicks.
struct TWindowChrome {
  explicit TWindowChrome(TForm& Form) : Drag(Form) {}
  TFormDrag Drag;
  int SequencesHeight = 0;
  uint32_t ConfirmSizeCount = 0;
  TSysMenuClicks SysMenu;
};
