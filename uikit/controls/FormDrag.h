// Moving and sizing a borderless form by the mouse: which edge a pressed control grips, the drag's states for each
// press, movement and release, the form's new bounds for each movement (never below its minimum size), and the
// wiring of a form's parts to the drag.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

class TControl;
class TForm;
class TObject;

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

// The drag of one form by the mouse on its parts: the pressed part captures the mouse and drives the drag, and
// the form takes its new bounds within its size constraints. A form that does more around the drag (restores
// itself from maximised, re-lays its content) calls the steps from its own mouse handlers; a dialog attaches its
// parts and is done.
class TFormDrag {
public:
  explicit TFormDrag(TForm& Form) : fForm(Form) {}

  // Wires Part's mouse to the drag: a press of the left button on it grips Grip. A maximised form stays where it
  // is, unless Restore is set.
  void Attach(TControl* Part, TDragGrip Grip = TDragGrip::Window);
  // Runs when the button goes up after a drag that sized the form (not one that moved it).
  std::function<void()> Sized;
  // A maximised form dragged by the mouse takes its normal size at its top-left corner (before it follows).
  std::function<void()> Restore;

  // The steps: a press on Sender, a movement over it, placing the form by a movement's Delta, the release.
  TWindowDrag::TPress Press(TObject* Sender, TDragGrip Grip, QPoint At);
  TWindowDrag::TMove Move(TObject* Sender, QPoint At);
  void Place(QPoint Delta);
  bool Release(QPoint At);
  // A double click on the title: the drag waits for the button to go up, with no part driving it.
  void DoubleClick();

  TWindowDragState State() const { return fDrag.State(); }
  // The part that captured the mouse and drives the drag, if any.
  TControl* Driver() const { return fDriver; }

private:
  bool Maximized() const;
  void Capture(TObject* Sender);

  TForm& fForm;
  TWindowDrag fDrag;
  TControl* fDriver = nullptr;
};
