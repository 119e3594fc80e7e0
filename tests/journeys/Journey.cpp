#include "Journey.h"
#include "JourneyStack.h"
#include "JourneyWaits.h"

#include "../ChildProgram.h"
#include "../ScreenShot.h"
#include "foundation/params/Params.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/sys/Environment.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "shell/Startup.h"
#include "tools/demoinitial/DemoInitialFiles.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionDlg.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QCoreApplication>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <mutex>
#include <xcb/xcb.h>

namespace {

const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");

// The data folder the program starts on: the demo's, unless the journey names one of its own in the environment.
QString DataFolder() {
  return qEnvironmentVariable("VELMORA_JOURNEY_DATA", kDemoData);
}

// Points the home, XDG and runtime folders of this process, and of the processes it starts, into Root, so that
// nothing of the user's own settings is read or written and no other run finds the window.
void UseHome(const QString& Root) {
  for (const char* sub : {"home/Desktop", "config", "data", "xdg", "tmp", "run"})
    QDir(Root).mkpath(sub);
  QFile::setPermissions(Root + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const struct {
    const char* Name;
    const char* Sub;
  } folders[] = {{"HOME", "/home"},          {"XDG_CONFIG_HOME", "/config"},
                 {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_DIRS", "/xdg"},
                 {"TMPDIR", "/tmp"},         {"XDG_RUNTIME_DIR", "/run"}};
  for (const auto& f : folders)
    qputenv(f.Name, (Root + f.Sub).toLocal8Bit());
  qputenv("VELMORA_WINDOW_SCOPE", Root.toLocal8Bit());
  for (const char* name : {"USERPROFILE", "APPDATA", "LOCALAPPDATA", "ProgramData", "PUBLIC", "TEMP", "TMP"})
    qunsetenv(name);
}

// The program's windows that show, as "class "title"", the modal one and the open menu marked: where the program
// is held when it does not come back from a handler.
QString OpenWindows() {
  QStringList open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      open << QStringLiteral("%1 \"%2\"%3")
                  .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(),
                       w == QApplication::activeModalWidget()   ? QStringLiteral(" (modal)")
                       : w == QApplication::activePopupWidget() ? QStringLiteral(" (open menu)")
                                                                : QString());
  return open.isEmpty() ? QStringLiteral("no window") : open.join(", ");
}

std::mutex gLastWaitMutex;
QString gLastWait;

QString Placement(const QRect& X, const QRect& Program) {
  return QStringLiteral("the X server has it at %1,%2 %3x%4, the program at %5,%6 %7x%8")
      .arg(X.x())
      .arg(X.y())
      .arg(X.width())
      .arg(X.height())
      .arg(Program.x())
      .arg(Program.y())
      .arg(Program.width())
      .arg(Program.height());
}

} // namespace

QString LastWait() {
  std::lock_guard lock(gLastWaitMutex);
  return gLastWait;
}

TJourneyRun& JourneyRun() {
  static TJourneyRun run;
  return run;
}

// Sees the marks the journey sends behind its input: once a mark is seen, the program has read all the input
// sent before it.
class TMarkFilter : public QAbstractNativeEventFilter {
public:
  explicit TMarkFilter(uint32_t Atom) : fAtom(Atom) {}
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(Message);
    if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    auto* c = reinterpret_cast<xcb_client_message_event_t*>(e);
    if (c->type != fAtom) return false;
    Seen = c->data.data32[0];
    return true;
  }
  uint32_t Seen = 0;

private:
  uint32_t fAtom;
};

TJourney::TJourney(const QString& Name, const QStringList& Params, const std::function<void()>& BeforeStart)
    : fName(Name) {
  if (JourneyRun().Continued.isEmpty()) {
    fHome = std::make_unique<QTemporaryDir>();
    UseHome(fHome->path());
    // The pictures of an earlier run of this journey go: what the folder shows is this run's.
    QDir shots(QStringLiteral(VELMORA_BINARY_DIR "/tests/journeys/output"));
    for (const QString& old : shots.entryList({QStringLiteral("%1-%2-*.png").arg(Name, JourneyRun().Variant)}))
      shots.remove(old);
  }
  fShots = qEnvironmentVariableIntValue("VELMORA_JOURNEY_SHOT");
  InitEnvironment();
  if (BeforeStart) BeforeStart();
  InstallOptionDialog();
  if (fHome) WriteInitialUpdate(DataFolder(), ProgramDownloadFolder()); // the data folder counts as installed
  // The program's file names the program folder; a journey that needs one of its own names it in the environment.
  const QString program = qEnvironmentVariable("VELMORA_JOURNEY_PROGRAM", QStringLiteral("/opt/velmora/Velmora"));
  SetProcessCommandLine(QStringList{program, "-p", DataFolder()} + Params);
  InitParams(false);
  // A second start of the program hands over to the writer of the user files: this process, as it would be.
  EXPECT_TRUE(fWriterLock.Take(StartUserFile())) << "another process writes the journey's user files";
  fSavedBox = ShellMessageBox;
  ShellMessageBox = [this](const QString& Body, const QString& Title, int) {
    Boxes << Title + ": " + Body;
    return 1;
  };

  fInput = std::make_unique<TXInput>(JourneyRun().Display);
  fMarkFilter = std::make_unique<TMarkFilter>(fInput->MarkAtom());
  QCoreApplication::instance()->installNativeEventFilter(fMarkFilter.get());
  fMarkWindow = std::make_unique<QWindow>();
  fMarkWindow->create();
  fSinceLastPress.start();

  Application()->CreateForm(fWindow);
  if (StartupAborted) {
    ADD_FAILURE() << "the start was aborted: " << Boxes.join(" | ").toStdString();
    return;
  }
  fWindow->Show();
  Until(
      "the main window shown and started",
      [&] {
        QWindow* handle = WidgetOf(fWindow)->windowHandle();
        return fWindow->showComplete && !StartupInProgress && handle && handle->isExposed();
      },
      [&] { return QStringLiteral("showComplete %1").arg(fWindow->showComplete); });
  Settle();
}

TJourney::~TJourney() {
  if (fWindow) FreeWindow();
  QCoreApplication::instance()->removeNativeEventFilter(fMarkFilter.get());
  ShellMessageBox = fSavedBox;
  EXPECT_TRUE(Boxes.isEmpty()) << "message boxes shown: " << Boxes.join(" | ").toStdString();
}

void TJourney::FreeWindow() {
  // The window's idle work goes with it, and it is no longer the main form.
  const auto freeWindow = [window = std::exchange(fWindow, nullptr)] {
    Free(window);
    Application()->OnIdle = nullptr;
    Application()->SetMainForm(nullptr);
  };
  const int limit = ScaledWaitMs(kWaitMs);
  if (RunAtProgramRest(freeWindow, limit)) return;
  // A handler still runs on the window: freeing it would pull the window from under it. The journey ends here.
  EndJourneys(QStringLiteral("%1: the program stayed inside a handler or a loop of its own for %2 ms, showing %3; "
                             "the journey ends there")
                  .arg(fName)
                  .arg(limit)
                  .arg(OpenWindows()));
}

void TJourney::CloseByUser() {
  const uint32_t id = uint32_t(WidgetOf(fWindow)->winId());
  Click("sibClose");
  Until(
      "the window closed", [&] { return !WidgetOf(fWindow)->isVisible(); },
      [&] { return QStringLiteral("still showing"); });
  FreeWindow();
  fWriterLock.Release();
  // The program's end takes its windows off the screen.
  Until(
      "the closed window gone from the screen", [&] { return !fInput->Viewable(id); },
      [&] { return QStringLiteral("the window still shows"); });
}

bool TJourney::RestartInto(const QString& Continued) {
  CloseByUser();
  return RunContinuation(Continued);
}

bool TJourney::RunContinuation(const QString& Continued, const std::function<bool()>& KilledWhen) {
  TChildProgram next;
  if (!next.Start(QCoreApplication::applicationFilePath(), {},
                  {{"VELMORA_JOURNEY_CONTINUE", Continued.toLocal8Bit()},
                   {"VELMORA_JOURNEY_SHOT", QByteArray::number(fShots)}}))
    return false;
  // One still running at the limit is killed as the object goes.
  if (KilledWhen) {
    if (!Until(
            "the restarted program to come where it is killed", [&] { return !next.Running() || KilledWhen(); },
            [] { return QStringLiteral("it runs on"); }, 10 * kWaitMs) ||
        !next.Running())
      return false;
    kill(pid_t(next.Pid()), SIGKILL);
    const bool ended = Until(
        "the killed program to end", [&] { return !next.Running(); }, [] { return QStringLiteral("it still runs"); });
    // The next pictures follow those the killed program kept.
    fShots = int(QDir(QStringLiteral(VELMORA_BINARY_DIR "/tests/journeys/output"))
                     .entryList({QStringLiteral("%1-%2-*.png").arg(fName, JourneyRun().Variant)})
                     .size());
    return ended;
  }
  return Until(
             "the restarted program to end", [&] { return !next.Running(); },
             [] { return QStringLiteral("it still runs"); }, 10 * kWaitMs) &&
         next.ExitCode() == 0;
}

bool TJourney::Shown() {
  Settle();
  return fInput->Viewable(uint32_t(WidgetOf(fWindow)->winId()));
}

void TJourney::RestoreFromOutside() {
  if (!fInput->HasWindowManager()) {
    EXPECT_TRUE(StartAgain({QStringLiteral("-A"), QStringLiteral("Open-Close")}));
    return;
  }
  fInput->Activate(uint32_t(WidgetOf(fWindow)->winId()));
  Settle();
}

bool TJourney::StartAgain(const QStringList& Params) {
  TChildProgram second;
  if (!second.Start(QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora"), QStringList{"-p", DataFolder()} + Params))
    return false;
  // This window answers the hand-over while the second start waits for it; one still running at the limit is
  // killed as the object goes.
  const bool ended = Until(
      "the second start to hand over and end", [&] { return !second.Running(); },
      [] { return QStringLiteral("it still runs"); });
  Settle();
  return ended && second.ExitCode() == 0;
}

QRect TJourney::ScreenRect(const QString& Name) {
  return ScreenRect(Find(Name));
}

QRect TJourney::ScreenRect(TControl* Control) {
  QWidget* w = WidgetOf(Control);
  EXPECT_TRUE(w && w->isVisible()) << Control->Name().toStdString() << " is not showing";
  if (!w) return {};
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

TControl* TJourney::Tile(const QString& Box, const QString& Item) {
  for (TDragPanel* panel : GroupPanels(Find<TWinControl>(Box)))
    for (TWinControl* tile : PanelTiles(panel))
      if (const TXMLElement* e = ElementOf(tile); e && tile->Visible() && e->GetAttribute("Name") == Item)
        return GetSubControlByName(tile, QStringLiteral("iDrop"));
  return nullptr;
}

QRect TJourney::MenuItemRect(const QString& Caption) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) {
    ADD_FAILURE() << "no menu is open";
    return {};
  }
  for (QAction* a : menu->actions())
    if (a->isVisible() && QString(a->text()).remove('&').startsWith(Caption)) {
      const QRect r = menu->actionGeometry(a);
      return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    }
  ADD_FAILURE() << "the menu has no item " << Caption.toStdString();
  return {};
}

QPoint TJourney::WherePlaced(QPoint Screen) {
  // The program's windows over the point, where the program has them now. The X server may not show a window
  // just opened yet (a window manager maps it a moment later), and the one under it would take the press.
  struct TCovering {
    QPointer<QWidget> Window;
    QRect Was;
  };
  QList<TCovering> covering;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->isMinimized() && w->testAttribute(Qt::WA_WState_Created) &&
        w->geometry().contains(Screen))
      covering.append({w, w->geometry()});
  if (covering.isEmpty()) return Screen;
  // Each shown by the X server where the program placed it, unless it closed meanwhile.
  const auto placed = [&](const TCovering& c) {
    return !c.Window || !c.Window->isVisible() ||
           (fInput->Viewable(uint32_t(c.Window->winId())) &&
            fInput->Geometry(uint32_t(c.Window->winId())) == c.Window->geometry());
  };
  Until(
      QStringLiteral("the windows at %1,%2 shown where the program placed them").arg(Screen.x()).arg(Screen.y()),
      [&] { return std::all_of(covering.begin(), covering.end(), placed); },
      [&] {
        QStringList seen;
        for (const TCovering& c : covering)
          if (!placed(c))
            seen << QStringLiteral("\"%1\": viewable %2, %3")
                        .arg(c.Window->windowTitle())
                        .arg(fInput->Viewable(uint32_t(c.Window->winId())))
                        .arg(Placement(fInput->Geometry(uint32_t(c.Window->winId())), c.Window->geometry()));
        return seen.join("; ");
      });
  // A window the window manager moved while placing it takes the point with it. The point itself may now lie on
  // the window manager's frame above the window, or on the window under it: the window it was meant for is the
  // one that moved and shows at the point moved with it.
  for (const TCovering& c : covering)
    if (c.Window && c.Window->geometry().topLeft() != c.Was.topLeft()) {
      const QPoint moved = Screen + c.Window->geometry().topLeft() - c.Was.topLeft();
      if (QApplication::topLevelAt(moved) == c.Window) return moved;
    }
  return Screen;
}

void TJourney::PaceClick(QPoint Screen) {
  // Separate clicks of a person at one place are further apart than a double click.
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  if ((Screen - fLastPress).manhattanLength() <= 10)
    while (fSinceLastPress.elapsed() <= interval)
      LetProgramRun();
  fLastPress = Screen;
  fSinceLastPress.restart();
}

void TJourney::MoveTo(QPoint Screen) {
  fInput->Move(Screen);
  Settle();
}

void TJourney::ClickAt(QPoint Screen, int Button) {
  Screen = WherePlaced(Screen);
  PaceClick(Screen);
  fInput->Move(Screen);
  fInput->Press(Button);
  fInput->Release(Button);
  Settle();
}

void TJourney::DoubleClickAt(QPoint Screen) {
  Screen = WherePlaced(Screen);
  PaceClick(Screen);
  fInput->Move(Screen);
  for (int i = 0; i < 2; ++i) {
    fInput->Press(1);
    fInput->Release(1);
  }
  fLastPress = QPoint(-100, -100);
  Settle();
}

void TJourney::Press(QPoint Screen, int Button) {
  Screen = WherePlaced(Screen);
  PaceClick(Screen);
  fInput->Move(Screen);
  fInput->Press(Button);
  Settle();
}

void TJourney::Release(int Button) {
  fInput->Release(Button);
  Settle();
}

void TJourney::Drag(QPoint From, QPoint To, int Steps) {
  Press(From);
  for (int i = 1; i <= Steps; ++i)
    MoveTo(From + (To - From) * i / Steps);
  Release();
}

bool TJourney::Hold(QPoint Screen, const QString& What, const std::function<bool()>& Done,
                    const std::function<QString()>& Seen) {
  Press(Screen);
  const bool done = Until(What, Done, Seen);
  Release();
  return done;
}

void TJourney::Wheel(QPoint Screen, int Notches) {
  fInput->Move(Screen);
  const int button = Notches > 0 ? 5 : 4;
  for (int i = 0; i < std::abs(Notches); ++i) {
    fInput->Press(button);
    fInput->Release(button);
  }
  Settle();
}

void TJourney::AwaitKeyboard() {
  Until(
      "the keyboard on the program's window in front",
      [&] {
        if (QApplication::activePopupWidget()) return true;
        if (QWidget* modal = QApplication::activeModalWidget()) return modal->isActiveWindow();
        // Without a window manager the keys go to the window under the pointer.
        return QGuiApplication::focusWindow() != nullptr || !fInput->HasWindowManager();
      },
      [] {
        QWindow* focus = QGuiApplication::focusWindow();
        return QStringLiteral("the keyboard on %1; %2")
            .arg(focus ? QStringLiteral("\"%1\"").arg(focus->title()) : QStringLiteral("no window of the program"),
                 OpenWindows());
      });
}

void TJourney::Key(const QString& Name, const QStringList& Modifiers) {
  AwaitKeyboard();
  fInput->Key(Name, Modifiers);
  Settle();
}

void TJourney::Type(const QString& Text) {
  AwaitKeyboard();
  fInput->Type(Text);
  Settle();
}

bool TJourney::ChooseFile(const QString& Path, const QString& Step) {
  const auto seen = [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return QStringLiteral("dialog %1").arg(dialog ? dialog->windowTitle() : QStringLiteral("none"));
  };
  // Typed once the dialog has the keyboard, as a person sees its cursor first.
  if (!Until(
          "the file dialog with the keyboard",
          [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QWidget* focus = QApplication::focusWidget();
            return dialog && dialog->isActiveWindow() && focus && dialog->isAncestorOf(focus);
          },
          seen))
    return false;
  Key("a", {"Control_L"});
  Type(Path);
  Shot(Step);
  Key("Return");
  // The window under it may be modal itself.
  return Until(
      "the file dialog closed", [&] { return !qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, seen);
}

void TJourney::Settle() {
  const uint32_t serial = ++fSerial;
  fInput->Mark(uint32_t(fMarkWindow->winId()), serial);
  const int limit = ScaledWaitMs(kWaitMs);
  QElapsedTimer t;
  t.start();
  while (fMarkFilter->Seen != serial) {
    if (t.elapsed() > limit) {
      ADD_FAILURE() << "the program did not read its input within " << limit << " ms";
      return;
    }
    LetProgramRun();
  }
  // The input read with the mark reaches the controls in the next round, what their handlers post in the one after.
  LetProgramRun();
  LetProgramRun();
}

bool TJourney::Until(const QString& What, const std::function<bool()>& Done, const std::function<QString()>& Seen,
                     int Ms) {
  {
    std::lock_guard lock(gLastWaitMutex);
    gLastWait = What;
  }
  const int limit = ScaledWaitMs(Ms);
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (Done()) return true;
    if (t.elapsed() >= limit) break;
    LetProgramRun();
  }
  ADD_FAILURE() << fName.toStdString() << ": waited " << limit << " ms for " << What.toStdString() << "; saw "
                << (Seen ? Seen().toStdString() : std::string("nothing said"));
  Shot(QStringLiteral("failed"));
  return false;
}

QImage TJourney::Look() {
  Settle();
  QGuiApplication::sync();
  return fInput->Screen();
}

QImage TJourney::Shot(const QString& Step) {
  const QImage image = Look();
  const QString file = QStringLiteral("%1-%2-%3-%4.png")
                           .arg(fName, JourneyRun().Variant)
                           .arg(++fShots, 2, 10, QLatin1Char('0'))
                           .arg(Step);
  SaveShot(image, QStringLiteral("journeys"), file);
  return image;
}

TMessageBox* OpenBox() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* box = dynamic_cast<TMessageBox*>(Screen()->Forms(i)); box && box->Visible()) return box;
  return nullptr;
}

TForm* ShownForm(const QString& Name) {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (TForm* f = Screen()->Forms(i); f->Name() == Name && f->Visible()) return f;
  return nullptr;
}

// The box's button with that caption, where a person clicks it.
QRect BoxButton(TJourney& j, TMessageBox* Box, const QString& Caption) {
  for (TButton* b : {Box->b1, Box->b2, Box->b3})
    if (b->Visible() && QString(b->Caption()).remove('&') == Caption) return j.ScreenRect(b);
  ADD_FAILURE() << "the box has no button " << Caption.toStdString();
  return {};
}
