// A practitioner's journey through the real main window: the window of this process on the demo content, on
// the journey's own X server (see JourneyMain.cpp), driven only by real X input at the screen position of its
// named controls. The journey looks controls up by name to know where to click and what they show; it never
// calls their handlers or sets their state. It waits on conditions, never for a fixed time, and keeps a picture
// of the screen for each step a person would want to see, under build/tests/journeys/output. The journey runs
// beside the program's event loop (JourneyStack.h): a step that opens a menu or a modal window returns, and the
// next step closes it as a person would.
//
// A restart is a new process, as a person's next start is: the journey program runs itself again on the same
// display and home, where only the journey's test named for the continuation runs (see RestartInto).
#pragma once

#include "../platform/UiTestEnvironment.h"
#include "XInput.h"
#include "shell/MainWindow.h"
#include "shell/StartupInstance.h"

#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QWindow;
class TMarkFilter;
class TMessageBox;

// Where the journey program runs: its display, its variant ("nowm" or "openbox"), and for a continuation the
// test it runs. Set by main.
struct TJourneyRun {
  QString Display, Variant, Continued;
};
TJourneyRun& JourneyRun();
// Ends the journey program now with a failure, saying Why, and its X server with it: for a program held inside a
// handler of its own, whose windows cannot be closed or freed under it.
[[noreturn]] void EndJourneys(const QString& Why);
// What the journey waited for last, as its step said it: where the journey was when the program hangs. Read from
// any thread.
QString LastWait();

class TJourney {
public:
  // The program starts in a fresh home (in a continuation: the home of the process that started it) with these
  // parameters after the data folder's, and shows its main window. The data folder is the demo's, or the one the
  // environment names in VELMORA_JOURNEY_DATA. BeforeStart runs in the new home before the program starts (to put
  // stored settings in place).
  explicit TJourney(const QString& Name, const QStringList& Params = {}, const std::function<void()>& BeforeStart = {});
  ~TJourney();
  TJourney(const TJourney&) = delete;
  TJourney& operator=(const TJourney&) = delete;

  TfVelmora& Window() { return *fWindow; }
  TXInput& Input() { return *fInput; }
  template <class T = TControl> T* Find(const QString& Name) { return Window().Named<T>(Name); }
  // Where a control shows on the screen; the journey fails when it is not showing.
  QRect ScreenRect(const QString& Name);
  QRect ScreenRect(TControl* Control);
  QPoint Center(const QString& Name) { return ScreenRect(Name).center(); }
  // The item of the open pop-up menu whose caption begins with Caption; the journey fails when there is none.
  QRect MenuItemRect(const QString& Caption);
  // The tile of a content item (by its Name) in one of the lists ("sbMovies", "sbPictures", ...): its picture,
  // where a person clicks it. Nothing when the list holds no such tile.
  TControl* Tile(const QString& Box, const QString& Item);
  // "title: body" of every message box the program showed; the journey fails at its end when one is left.
  QStringList Boxes;

  // The mouse: clicks at a control's middle or at a point; a drag presses, moves in steps and releases.
  void Click(const QString& Name, int Button = 1) { ClickAt(Center(Name), Button); }
  void ClickAt(QPoint Screen, int Button = 1);
  void DoubleClickAt(QPoint Screen);
  void Drag(QPoint From, QPoint To, int Steps = 10);
  // The button pressed at a point, and released where the pointer is then.
  void Press(QPoint Screen, int Button = 1);
  void Release(int Button = 1);
  // Presses at the point, waits until Done holds (failing with what Seen tells), and releases.
  bool Hold(QPoint Screen, const QString& What, const std::function<bool()>& Done,
            const std::function<QString()>& Seen);
  // Turns the wheel over the point: positive notches down, negative up.
  void Wheel(QPoint Screen, int Notches);
  void MoveTo(QPoint Screen);
  // Keys by their X names, with modifiers ("Control_L"), once the window in front has the keyboard; Type
  // writes text.
  void Key(const QString& Name, const QStringList& Modifiers = {});
  void Type(const QString& Text);
  // The file dialog open: once it has the keyboard, the path typed over its name (kept as the picture Step) and
  // taken; true when the dialog has closed (the window it was opened from may be modal too).
  bool ChooseFile(const QString& Path, const QString& Step);

  // The main window shows on the screen (mapped and viewable, as the X server has it).
  bool Shown();
  // The window brought back from outside: as a task bar does it, through the window manager; without one
  // (and so without a task bar) the practitioner starts the program again, which hands over to this one.
  void RestoreFromOutside();
  // A second start of the real program with these parameters while this one runs: it hands them over to the
  // running window and ends. True when it ended so.
  bool StartAgain(const QStringList& Params);

  // The program has handled all the input sent so far, and what it posted meanwhile.
  void Settle();
  // Runs the program until Done holds; on time-out (Ms stretched on a busy machine, see JourneyWaits.h) the
  // journey fails, saying what it waited for and what Seen tells was there instead.
  bool Until(const QString& What, const std::function<bool()>& Done, const std::function<QString()>& Seen,
             int Ms = kWaitMs);
  // The screen as a person sees it now.
  QImage Look();
  // The same, kept as <journey>-<variant>-<NN>-<Step>.png for a person to look at.
  QImage Shot(const QString& Step);

  // The user ends the program with the close button of its title bar; this object has no window afterwards.
  void CloseByUser();
  // The user ends the program with the close button of its title bar and starts it again: this journey
  // program runs again on the same display and home and runs only the test named Continued there. True
  // when that test passed. This object has no window afterwards.
  bool RestartInto(const QString& Continued);
  // Once the user has ended the program (CloseByUser): this journey program runs again on the same display and home
  // and runs only the test named Continued there. True when that test passed; with KilledWhen, the program is killed
  // instead (SIGKILL, as a crash ends it) as soon as KilledWhen holds, and true when it held.
  bool RunContinuation(const QString& Continued, const std::function<bool()>& KilledWhen = {});

#ifdef VELMORA_SANITIZED
  static constexpr int kWaitMs = 60000;
#else
  static constexpr int kWaitMs = 20000;
#endif

private:
  void PaceClick(QPoint Screen);
  // The point, on the window the program shows there, once the X server shows that window where the program
  // placed it: a window manager places a new window a moment later, and a press before that lands elsewhere.
  QPoint WherePlaced(QPoint Screen);
  // Keys go to the window with the keyboard, which a window manager hands to a window a moment after it shows
  // (without one, to the window under the pointer): a person types once the window in front (the modal one when
  // one is open) has it.
  void AwaitKeyboard();
  // Frees the window where the program would: out of every handler of the program, which a journey's step may
  // have interrupted (a handler letting the events at hand run lets the journey go on). A program that does not
  // come back from its handlers ends the journey program there, saying which of its windows show.
  void FreeWindow();

  QString fName;
  std::unique_ptr<QTemporaryDir> fHome; // none in a continuation
  std::function<int(const QString&, const QString&, int)> fSavedBox;
  TWriterLock fWriterLock; // this process writes the home's user files, as a started program does
  TfVelmora* fWindow = nullptr;
  std::unique_ptr<TXInput> fInput;
  std::unique_ptr<QWindow> fMarkWindow;
  std::unique_ptr<TMarkFilter> fMarkFilter;
  uint32_t fSerial = 0;
  int fShots = 0;
  QPoint fLastPress{-100, -100};
  QElapsedTimer fSinceLastPress;
};

// The message box showing, if any.
TMessageBox* OpenBox();
// The program's form of that name while it shows; nothing otherwise.
TForm* ShownForm(const QString& Name);
// The box's button with that caption, where a person clicks it.
QRect BoxButton(TJourney& j, TMessageBox* Box, const QString& Caption);
