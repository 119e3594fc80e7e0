// Moving and sizing the main window by the mouse: the user's presentations box following the bottom edge, the
// system menu button's click timing, and the drag through mouse events on the window's title and borders.
#include "MainWindowRun.h"
#include "platform/ui/Actions.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "shell/WindowChrome.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnTracker.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

namespace {

TEST(WindowDrag, ThePresentationsBoxFollowsTheBottomEdge) {
  for (TWindowDragState s : {wdsCorner, wdsBottom, wdsTop})
    EXPECT_TRUE(DragMovesBottom(s));
  for (TWindowDragState s : {wdsMove, wdsLeft, wdsRight, wdsBottomLeft})
    EXPECT_FALSE(DragMovesBottom(s));
  // The list is 300 high, its content 200 (100 spare) unless said; the box was 100 high.
  const struct {
    int dy, content, expected;
  } cases[] = {
      {20, 200, 120},  // growing while the list's content fits: the box takes the room
      {20, 300, 100},  // the list needs the room
      {-99, 200, 101}, // shrinking within the list's spare room: what is left of it goes to the box
      {-100, 200, 0},  // no spare room left: the box gives up the shrink
      {-150, 200, 0},  // never below nothing
      {-20, 350, 100}, // the list is full: the box keeps its height
  };
  for (const auto& c : cases)
    EXPECT_EQ(SequencesHeightForDrag(c.dy, 300, c.content, 100), c.expected) << c.dy << " " << c.content;
}

TEST(WindowDrag, SystemMenuClicks) {
  TSysMenuClicks clicks;
  EXPECT_EQ(clicks.Click(5000), TSysMenuClicks::Open);
  clicks.Opened(5000);
  EXPECT_EQ(clicks.Click(5299), TSysMenuClicks::CloseProgram) << "a second click soon after opening";
  EXPECT_EQ(clicks.Click(4999), TSysMenuClicks::Open) << "a clock going back is not soon";
  clicks.Closed(5600);
  EXPECT_EQ(clicks.Click(5300), TSysMenuClicks::Open);
  EXPECT_EQ(clicks.Click(5899), TSysMenuClicks::Release) << "the click that closed the menu";
  EXPECT_EQ(clicks.Click(5900), TSysMenuClicks::Open);
  clicks.Opened(6000);
  clicks.OtherMenuOpened();
  EXPECT_EQ(clicks.Click(6001), TSysMenuClicks::Open) << "another menu opened since";
}

// The window, with mouse events on its controls; each point is in the pressed control's client coordinates,
// which move with the window as a real pointer's would.
class WindowMouse : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    w().SetScreenMode(smNormal);
    w().Constraints()->SetMinWidth(640);
    w().Constraints()->SetMinHeight(480);
    w().SetBounds(100, 80, 1000, 700);
  }
  TfVelmora& w() { return *run.w; }
  void Mouse(const char* control, QEvent::Type type, QPoint at) {
    QWidget* widget = WidgetOf(w().Named<TControl>(control));
    ASSERT_NE(widget, nullptr);
    const bool press = type == QEvent::MouseButtonPress;
    QMouseEvent e(type, QPointF(at), QPointF(widget->mapToGlobal(at)), press ? Qt::LeftButton : Qt::NoButton,
                  type == QEvent::MouseMove || press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCursor::setPos(widget->mapToGlobal(at)); // where the pointer is, as the X server tells it
    QApplication::sendEvent(widget, &e);
  }
  void Drag(const char* control, QPoint from, QPoint to) {
    Mouse(control, QEvent::MouseButtonPress, from);
    Mouse(control, QEvent::MouseMove, to);
    Mouse(control, QEvent::MouseButtonRelease, to);
  }
  MainWindowRun run;
};

TEST_F(WindowMouse, TitleMovesAndCornerSizesDownToTheMinimum) {
  Drag("spTitle", QPoint(500, 20), QPoint(530, 10));
  EXPECT_EQ(w().BoundsRect(), QRect(130, 70, 1000, 700));
  EXPECT_EQ(w().Chrome().Drag.State(), wdsIdle);
  EXPECT_EQ(w().Chrome().Drag.Driver(), nullptr);

  Mouse("pSizeBorderR", QEvent::MouseButtonPress, QPoint(1, 10));
  EXPECT_EQ(w().Chrome().Drag.State(), wdsRight);
  EXPECT_EQ(w().Chrome().Drag.Driver(), w().Named<TControl>("pSizeBorderR"));
  Mouse("pSizeBorderR", QEvent::MouseButtonRelease, QPoint(1, 10));
  EXPECT_EQ(w().Chrome().Drag.Driver(), nullptr);
  EXPECT_EQ(w().BoundsRect(), QRect(130, 70, 1000, 700));

  Mouse("pSizeCorner", QEvent::MouseButtonPress, QPoint(8, 8));
  EXPECT_EQ(w().Chrome().Drag.State(), wdsCorner);
  Mouse("pSizeCorner", QEvent::MouseMove, QPoint(-592, -492));
  Mouse("pSizeCorner", QEvent::MouseButtonRelease, QPoint(-592, -492));
  // The least width leaves room for a group's information area and a row of tiles beside the control panel.
  const int least = w().Constraints()->MinWidth();
  ASSERT_GT(least, 0);
  ASSERT_LT(least, 1000);
  EXPECT_EQ(w().BoundsRect(), QRect(130, 70, least, 480)) << "the corner stops at the minimum size";
  Drag("pSizeBorderL", QPoint(1, 100), QPoint(-49, 100));
  EXPECT_EQ(w().BoundsRect(), QRect(80, 70, least + 50, 480)) << "the left edge moves, the right edge stays";
}

TEST_F(WindowMouse, DraggingTheTitleOfAMaximisedWindowRestoresItAtItsTopLeft) {
  w().Named<TAction>("aMaximize")->Execute();
  ASSERT_EQ(w().ScreenModes().current, smMaximized);
  const QPoint corner = w().BoundsRect().topLeft();
  Mouse("lTitle", QEvent::MouseButtonPress, QPoint(20, 5));
  EXPECT_EQ(w().ScreenModes().current, smMaximized) << "a press alone leaves the window maximised";
  Mouse("lTitle", QEvent::MouseMove, QPoint(60, 25));
  Mouse("lTitle", QEvent::MouseButtonRelease, QPoint(60, 25));
  EXPECT_EQ(w().ScreenModes().current, smNormal);
  EXPECT_FALSE(w().Named<TAction>("aMaximize")->Checked());
  EXPECT_EQ(w().BoundsRect(), QRect(corner + QPoint(40, 20), QSize(1000, 700)));
}

TEST_F(WindowMouse, PlayTrackerStepsWrapOnlyWhenLooping) {
  auto* tracker = w().Named<TSarnTracker>("stPlayTracker");
  auto* loop = w().Named<TSarnImageButton>("sibLoop");
  tracker->SetMax(100);
  const struct {
    bool looping;
    int from, frames, expected;
  } cases[] = {{false, 99, 1, 100}, {false, 100, 1, 100}, {false, 0, -1, 0}, {true, 99, 1, 100},
               {true, 100, 1, 0},   {true, 0, -1, 100},   {true, 1, -1, 0},  {true, 50, 10, 60}};
  for (const auto& c : cases) {
    loop->SetDown(c.looping);
    tracker->SetPosition(c.from);
    w().AdjustPlayTracker(c.frames);
    EXPECT_EQ(tracker->Position(), c.expected) << c.looping << " " << c.from << " " << c.frames;
  }
}

TEST_F(WindowMouse, AHintShowsBelowItsTaggedAnchor) {
  auto* panel = w().Named<TControl>("spMenuInfoHelp");
  auto* label = w().Named<TControl>("lUpdateCount");
  ASSERT_EQ(label->Parent(), panel);
  THintInfo info;
  QString text = "hint";
  bool show = true;
  panel->SetTag(1);
  info.HintControl = label;
  w().OnShowHint(text, show, info);
  EXPECT_EQ(info.HintPos, panel->ClientToScreen(QPoint(0, panel->Height()))) << "the nearest tagged ancestor";
  auto* size = w().Named<TControl>("lConfirmSize"); // on the title bar, nothing above it tagged
  info.HintControl = size;
  w().OnShowHint(text, show, info);
  EXPECT_EQ(info.HintPos, size->ClientToScreen(QPoint(0, size->Height()))) << "none: the control itself";
  auto* button = w().Named<TControl>("sibInfo");
  info.HintControl = button;
  w().OnShowHint(text, show, info);
  EXPECT_EQ(info.HintPos, button->ClientToScreen(QPoint(0, button->Height()))) << "an image button anchors itself";
}

} // namespace
