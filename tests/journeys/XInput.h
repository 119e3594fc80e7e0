// A person's hands and eyes at the journey's display: real input through the X server's test extension on a
// connection of its own, and pictures of the whole screen as it shows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct _XDisplay;

class TXInput {
public:
  // Opens the display; a display without the test extension ends the program with a message.
  explicit TXInput(const QString& Display);
  ~TXInput();
  TXInput(const TXInput&) = delete;
  TXInput& operator=(const TXInput&) = delete;

  // Each returns once the X server has taken the input in, so that whatever is asked of the server next comes
  // after it. Mouse: button 1 left, 3 right, 4 and 5 the wheel's notches up and down.
  void Move(QPoint Screen);
  void Press(int Button);
  void Release(int Button);
  // A key by its X name ("Escape", "F1", "a", "Right"), with modifiers held around it ("Control_L",
  // "Shift_L", "Alt_L").
  void Key(const QString& Name, const QStringList& Modifiers = {});
  // The characters (Latin-1) typed one by one, with Shift for those on a key's shifted level.
  void Type(const QString& Text);

  // Every request so far has reached the server, and the input it made is on its way to the program.
  void Sync();
  // Sends the window a client message of type Atom() carrying Serial, behind all input sent so far.
  void Mark(uint32_t Id, uint32_t Serial);
  uint32_t MarkAtom() const { return fMarkAtom; }

  // The deepest viewable window under a point of the screen, where the X server sends a press there.
  uint32_t WindowAt(QPoint Screen);
  // Where a window is on the screen as the X server has it.
  QRect Geometry(uint32_t Id);
  // The window is mapped and viewable (not minimised, not hidden).
  bool Viewable(uint32_t Id);
  // A window manager runs on the display.
  bool HasWindowManager();
  // Asks the window manager to bring a window back and to the front, as a task bar does.
  void Activate(uint32_t Id);

  // The screen as it shows now (the root window with everything on it).
  QImage Screen();

private:
  struct TPointer {
    QPoint At;
    QSize ScreenSize;
    unsigned Buttons = 0; // the X button masks held
  };
  static constexpr int kInputWaitMs = 60000;

  void KeyEvent(const QString& Name, bool Down);
  // Waits until the server has taken in the input just faked, which Done tells from its state of the devices.
  void AwaitInput(const QString& What, const std::function<bool()>& Done);
  TPointer Pointer();
  static unsigned ButtonMask(int Button);
  bool KeyDown(unsigned Code);

  _XDisplay* fDisplay = nullptr;
  uint32_t fMarkAtom = 0;
};
