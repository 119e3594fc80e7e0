// A practitioner handles the window itself: restores it, moves it by its title bar and by nothing else, sizes it by
// its bottom-right corner, opens and closes the main menu twice, minimises it and gets it back from outside, goes to
// full screen, opens dialogs there, goes back, and starts the program whose stored screen mode to return to is
// damaged.
#include "Journey.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/ui/Actions.h"
#include "uikit/controls/SarnImageButton.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace {

QString WindowState(TJourney& j) {
  TfVelmora& w = j.Window();
  const QRect b = w.BoundsRect();
  return QStringLiteral("mode %1, previous %2, window state %3, shown %4, bounds %5,%6 %7x%8, page %9")
      .arg(int(w.ScreenModes().current))
      .arg(int(w.ScreenModes().previous))
      .arg(int(w.WindowState()))
      .arg(WidgetOf(&w)->isVisible() && !WidgetOf(&w)->isMinimized())
      .arg(b.x())
      .arg(b.y())
      .arg(b.width())
      .arg(b.height())
      .arg(int(w.currentPage));
}

bool MenuOpen() {
  return QApplication::activePopupWidget() != nullptr;
}

// The count badges that show sit on their buttons' corners: where each one is that does not.
QString BadgesAway(TJourney& j) {
  QString away;
  for (const auto& [badge, button] : {std::pair{"sMovieChangeCount", "sibMovie"},
                                      {"sPictureChangeCount", "sibPicture"},
                                      {"sPresentationChangeCount", "sibPresentation"}})
    if (j.Find(badge)->Showing() && !j.ScreenRect(badge).intersects(j.ScreenRect(button)))
      away += QStringLiteral(" %1 at %2,%3 (button at %4,%5)")
                  .arg(badge)
                  .arg(j.ScreenRect(badge).x())
                  .arg(j.ScreenRect(badge).y())
                  .arg(j.ScreenRect(button).x())
                  .arg(j.ScreenRect(button).y());
  return away;
}

// The window shows in front of the others: where it is, the screen shows its own picture (a few pixels may differ:
// a caret's blink, a button under the pointer).
bool InFront(TJourney& j, QWidget* Window) {
  const QImage own = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage screen = j.Look().copy(QRect(Window->mapToGlobal(QPoint(0, 0)), own.size()));
  if (screen.size() != own.size() || own.isNull()) return false;
  int same = 0, all = 0;
  for (int y = 0; y < own.height(); y += 7)
    for (int x = 0; x < own.width(); x += 7, ++all)
      same += (own.pixel(x, y) & 0xFFFFFF) == (screen.pixel(x, y) & 0xFFFFFF);
  return same * 10 >= all * 9;
}

TEST(WindowJourney, TheWindowInAPractitionersHands) {
  TJourney j("window");
  TfVelmora& w = j.Window();
  auto* menu = j.Find<TSarnImageButton>("sibMenu");

  // A restored window.
  if (w.ScreenModes().current != smNormal) {
    j.Click("sibMaximize");
    ASSERT_TRUE(j.Until(
        "a restored window", [&] { return w.ScreenModes().current == smNormal; }, [&] { return WindowState(j); }));
  }
  j.Shot("restored");
  EXPECT_TRUE(BadgesAway(j).isEmpty()) << "badges away from their buttons:" << BadgesAway(j).toStdString();

  // The title bar moves the window; the control panel's free area does not.
  QRect before = w.BoundsRect();
  const QRect title = j.ScreenRect("spTitle");
  const QPoint grip(title.left() + title.width() / 3, title.center().y());
  j.Drag(grip, grip + QPoint(60, 40));
  EXPECT_TRUE(j.Until(
      "the window moved by its title", [&] { return w.BoundsRect() == before.translated(60, 40); },
      [&] { return WindowState(j); }));
  before = w.BoundsRect();
  const QRect panel = j.ScreenRect("spMenuInfoHelp");
  j.Drag(QPoint(panel.left() + 4, panel.bottom() - 2), QPoint(panel.left() + 80, panel.bottom() + 60));
  EXPECT_EQ(w.BoundsRect(), before) << "a drag on the control panel moved the window";
  j.Shot("moved-by-title");

  // The bottom-right corner sizes the window both ways, smaller and back.
  for (const QPoint by : {QPoint(-90, -60), QPoint(90, 60)}) {
    before = w.BoundsRect();
    const QPoint corner = j.Center("iSizeCorner");
    j.Drag(corner, corner + by);
    EXPECT_TRUE(j.Until(
        "the window sized by its corner",
        [&] { return w.BoundsRect() == QRect(before.topLeft(), before.size() + QSize(by.x(), by.y())); },
        [&] { return WindowState(j); }));
  }
  before = w.BoundsRect();
  j.Shot("sized-by-corner");

  // The main menu, twice: once for a command, once closed again by its button.
  for (int round = 0; round < 2; ++round) {
    j.Click("sibMenu");
    ASSERT_TRUE(j.Until("the main menu open", MenuOpen, [&] { return QStringLiteral("no menu"); }));
    EXPECT_TRUE(menu->Down());
    j.Shot(QStringLiteral("menu-%1").arg(round + 1));
    if (round == 0) {
      const bool help = j.Find<TControl>("spInfo")->Showing();
      j.ClickAt(j.MenuItemRect("Help").center());
      EXPECT_TRUE(j.Until(
          "the help pane toggled", [&] { return j.Find<TControl>("spInfo")->Showing() != help; },
          [&] { return QStringLiteral("help pane showing %1").arg(!help); }));
    } else {
      j.Click("sibMenu");
    }
    EXPECT_TRUE(j.Until(
        "the menu closed and its button up", [&] { return !MenuOpen() && !menu->Down(); },
        [&] { return QStringLiteral("menu open %1, button down %2").arg(MenuOpen()).arg(menu->Down()); }));
  }
  j.Shot("menu-closed");

  // Minimised, restored from outside, full screen and back: the window comes back as it was.
  j.Click("sibMinimize");
  ASSERT_TRUE(j.Until(
      "the window minimised", [&] { return w.ScreenModes().current == smMinimized && !j.Shown(); },
      [&] { return WindowState(j); }));
  j.RestoreFromOutside();
  ASSERT_TRUE(j.Until(
      "the window back", [&] { return j.Shown() && w.ScreenModes().current == smNormal; },
      [&] { return WindowState(j); }));
  j.Key("F9", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "full screen", [&] { return w.ScreenModes().current == smFullscreen; }, [&] { return WindowState(j); }));
  j.Shot("fullscreen");

  // In full screen, after an animation played, the dialogs the program opens come up in front of the window: the
  // file dialog of an import and the options dialog, each from the main menu.
  j.Key("m", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "the main screen", [&] { return w.currentPage == riMovies; }, [&] { return WindowState(j); }));
  j.Click("sibPlay");
  ASSERT_TRUE(j.Until(
      "the animation playing", [&] { return j.Find<TSarnImageButton>("sibPlay")->Down(); },
      [&] { return WindowState(j); }));
  j.Click("sibPlay");
  for (const QString& item : {QStringLiteral("Import Presentations"), QStringLiteral("Options")}) {
    j.Click("sibMenu");
    ASSERT_TRUE(j.Until("the main menu open", MenuOpen, [&] { return QStringLiteral("no menu"); }));
    j.ClickAt(j.MenuItemRect(item).center());
    QPointer<QWidget> dialog; // the file dialog goes when it closes
    EXPECT_TRUE(j.Until(
        "the dialog of " + item + " in front",
        [&] {
          dialog = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
          return dialog && dialog != WidgetOf(&w) && InFront(j, dialog);
        },
        [&] {
          return QStringLiteral("dialog %1, %2")
              .arg(dialog ? dialog->windowTitle() : QStringLiteral("none"), WindowState(j));
        }));
    j.Shot("fullscreen-" + item.section(' ', 0, 0).toLower());
    j.Key("Escape");
    EXPECT_TRUE(j.Until(
        "the dialog closed", [&] { return !QApplication::activeModalWidget() && (!dialog || !dialog->isVisible()); },
        [&] { return WindowState(j); }));
  }
  j.Key("F9", {"Control_L"});
  EXPECT_TRUE(j.Until(
      "the window as before full screen",
      [&] { return w.ScreenModes().current == smNormal && j.Shown() && w.BoundsRect() == before; },
      [&] { return WindowState(j); }));
  j.Shot("back-from-fullscreen");
  EXPECT_TRUE(BadgesAway(j).isEmpty()) << "badges away from their buttons:" << BadgesAway(j).toStdString();
}

TEST(WindowJourney, ADamagedStoredModeToReturnTo) {
  // The settings hold a mode to return to from full screen that is none of the window's modes.
  TJourney j("stored-mode", {}, [] {
    TRegConfig settings;
    settings.SetPreviousVersions(true);
    settings.SetDefaultKeyBase();
    settings.SetInteger("PreviousScreen", 4);
  });
  TfVelmora& w = j.Window();
  j.Key("F9", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "full screen", [&] { return w.ScreenModes().current == smFullscreen; }, [&] { return WindowState(j); }));
  j.Key("F9", {"Control_L"});
  EXPECT_TRUE(j.Until(
      "out of full screen", [&] { return w.ScreenModes().current != smFullscreen && j.Shown(); },
      [&] { return WindowState(j); }));
  j.Click("sibMaximize");
  EXPECT_TRUE(j.Until(
      "the window mode follows its button",
      [&] { return w.ScreenModes().current == smNormal || w.ScreenModes().current == smMaximized; },
      [&] { return WindowState(j); }));
  j.Shot("after-damaged-mode");
  // Closed, the program keeps a mode it can return to.
  j.CloseByUser();
  TRegConfig settings;
  settings.SetPreviousVersions(true);
  settings.SetDefaultKeyBase();
  const int stored = settings.GetInteger("PreviousScreen");
  EXPECT_TRUE(stored == smNormal || stored == smMaximized) << stored;
}

} // namespace
