// Moving and sizing the borderless main window by the mouse, without the window: which edge a pressed control
// grips, the window's new bounds for each movement (never below the minimum size), the height of the user's
// presentations box while the bottom edge moves, and the timing of the system menu button's clicks.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

class TControl;

enum TWindowDragState : uint8_t {
  wdsIdle,
  wdsCorner,
  wdsBottomLeft,
  wdsRight,
  wdsBottom,
  wdsMove,
  wdsLeft,
  wdsTop,
  wdsPending,
  wdsDoubleClick
};

// What a pressed control grips: an edge or corner to size the window by, the window itself to move it, or
// the title (which only moves the window once the mouse moves).
enum class TDragGrip : uint8_t { Window, Title, Corner, BottomLeft, Bottom, Right, Left, Top };

class TWindowDrag {
public:
  // What a button-down asks of the window.
  struct TPress {
    bool Ignored = false; // a double click's own button-down, or a press during a drag
    bool Capture = false; // the pressed control captures the mouse and drives the drag
  };
  // What a movement asks of the window.
  struct TMove {
    bool Restore = false; // a maximised window goes back to its normal size at its top-left corner first
    bool Capture = false; // the control captures the mouse from now on
    bool Place = false;   // the window takes DraggedBounds(State(), Delta, ...)
    QPoint Delta;
  };

  // Button down at At (the control's client coordinates) on a control gripping Grip. A maximised window, or
  // one pressed on its title, waits for a movement. The mouse's events reach the parents of the control under
  // it too: only the first press (the innermost control's) starts a drag, until the button goes up.
  TPress Press(TDragGrip Grip, QPoint At, bool Maximized);
  // Movement to At over a control: Driving tells whether it is the control that holds the drag.
  TMove Move(QPoint At, bool Driving, bool Maximized);
  // Button up at At; true when the mouse moved from where it went down (the screen is re-laid). Only the first
  // release of a drag counts.
  bool Release(QPoint At);
  // A double click on the title: its own button-down is ignored, until the button goes up.
  void DoubleClick() { fState = wdsDoubleClick; }

  TWindowDragState State() const { return fState; }
  QPoint Start() const { return fStart; }

private:
  TWindowDragState fState = wdsIdle;
  QPoint fStart;
};

// The window's bounds after the mouse moved by Delta in State, never below Minimum (0: none). A left or top
// drag keeps the opposite edge.
QRect DraggedBounds(TWindowDragState State, QPoint Delta, const QRect& Window, QSize Minimum);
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

// The main window's own chrome: the one drag there is, the control that drives it, the user's presentations
// box's height when the button went down, the counter of the debug size label and the system menu's clicks.
struct TWindowChrome {
  TWindowDrag Drag;
  TControl* Control = nullptr;
  int SequencesHeight = 0;
  uint32_t ConfirmSizeCount = 0;
  TSysMenuClicks SysMenu;
};
