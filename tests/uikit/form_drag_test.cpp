// Moving and sizing a borderless form by the mouse: the drag's states, the bounds for each edge (never below the
// minimum, the opposite edge kept), and a small form dragged by the mouse on its attached parts.
#include "platform/ui/ExtCtrls.h"
#include "tests/platform/UiTestEnvironment.h"
#include "uikit/controls/FormDrag.h"

#include <QCursor>
#include <QMouseEvent>

namespace {

TEST(WindowDrag, TheStatesOfADrag) {
  TWindowDrag drag;
  // A border grips at once and drives the drag.
  TWindowDrag::TPress press = drag.Press(TDragGrip::Right, QPoint(1, 5), false);
  EXPECT_TRUE(press.Capture && !press.Ignored);
  EXPECT_EQ(drag.State(), wdsRight);
  EXPECT_FALSE(drag.Move(QPoint(9, 5), false, false).Place) << "only the control that holds the drag drives it";
  EXPECT_FALSE(drag.Move(QPoint(1, 9), true, false).Place) << "the right edge ignores a vertical movement";
  EXPECT_TRUE(drag.Move(QPoint(9, 5), true, false).Place);
  EXPECT_TRUE(drag.Press(TDragGrip::Window, QPoint(30, 40), false).Ignored)
      << "the same press reaching a parent of the border";
  EXPECT_EQ(drag.State(), wdsRight);
  EXPECT_TRUE(drag.Release(QPoint(9, 5)));
  EXPECT_EQ(drag.State(), wdsIdle);
  EXPECT_FALSE(drag.Release(QPoint(29, 40))) << "the same release reaching the parent";

  // The title waits for a movement; a press without one does nothing.
  press = drag.Press(TDragGrip::Title, QPoint(10, 10), false);
  EXPECT_FALSE(press.Capture);
  EXPECT_EQ(drag.State(), wdsPending);
  TWindowDrag::TMove move = drag.Move(QPoint(10, 10), false, false);
  EXPECT_FALSE(move.Place || move.Capture || move.Restore);
  EXPECT_FALSE(drag.Release(QPoint(10, 10)));

  // A maximised window waits too, and its first movement restores it, then moves it.
  drag.Press(TDragGrip::Window, QPoint(10, 10), true);
  EXPECT_EQ(drag.State(), wdsPending);
  move = drag.Move(QPoint(40, 30), false, true);
  EXPECT_TRUE(move.Restore && move.Capture && move.Place);
  EXPECT_EQ(move.Delta, QPoint(30, 20));
  EXPECT_EQ(drag.State(), wdsMove);
  // The window moved with the pointer: the next point is near the start again.
  EXPECT_FALSE(drag.Move(QPoint(11, 10), true, false).Place) << "a one-pixel twitch does not move the window";
  EXPECT_TRUE(drag.Move(QPoint(11, 11), true, false).Place);
  drag.Release(QPoint(11, 11));

  // The button-down of a double click is ignored until the button goes up.
  drag.DoubleClick();
  EXPECT_TRUE(drag.Press(TDragGrip::Window, QPoint(3, 3), false).Ignored);
  EXPECT_EQ(drag.State(), wdsDoubleClick);
  EXPECT_FALSE(drag.Release(QPoint(3, 3))) << "a double click moves nothing";
  EXPECT_FALSE(drag.Press(TDragGrip::Window, QPoint(3, 3), false).Ignored);
}

TEST(WindowDrag, BoundsNeverGoBelowTheMinimumAndKeepTheOppositeEdge) {
  const QRect window(100, 50, 800, 600);
  const QSize minimum(640, 480);
  const struct {
    TWindowDragState state;
    QPoint delta;
    QRect expected;
  } cases[] = {
      {wdsMove, {-30, 20}, {70, 70, 800, 600}},
      {wdsCorner, {40, 10}, {100, 50, 840, 610}},
      {wdsCorner, {-500, -500}, {100, 50, 640, 480}},
      {wdsRight, {-161, 0}, {100, 50, 640, 600}},
      {wdsRight, {-159, 0}, {100, 50, 641, 600}},
      {wdsBottom, {0, 25}, {100, 50, 800, 625}},
      {wdsLeft, {50, 0}, {150, 50, 750, 600}},
      {wdsLeft, {300, 0}, {260, 50, 640, 600}}, // clamped: the right edge stays at 900
      {wdsTop, {0, -20}, {100, 30, 800, 620}},
      {wdsTop, {0, 400}, {100, 170, 800, 480}}, // clamped: the bottom edge stays at 650
      {wdsBottomLeft, {300, 10}, {260, 50, 640, 610}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DraggedBounds(c.state, c.delta, window, minimum), c.expected) << int(c.state);
  EXPECT_EQ(DraggedBounds(wdsCorner, QPoint(-900, -900), window, QSize()), QRect(100, 50, 1, 1))
      << "without a minimum the window still keeps a pixel";
}

// A borderless form with a title, a label on the title and a size corner, each attached to the drag; each point
// is in the pressed part's client coordinates, which move with the form as a real pointer's would.
class FormMouse : public ::testing::Test {
protected:
  void SetUp() override {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(100, 80, 400, 300);
    form.Constraints()->SetMinWidth(200);
    form.Constraints()->SetMinHeight(150);
    title->SetParent(&form);
    title->SetBounds(0, 0, 400, 30);
    label->SetParent(title);
    label->SetBounds(10, 5, 100, 20);
    corner->SetParent(&form);
    corner->SetBounds(386, 286, 14, 14);
    drag.Attach(title);
    drag.Attach(label);
    drag.Attach(corner, TDragGrip::Corner);
    drag.Sized = [this] { ++sized; };
    form.Show();
  }
  void Mouse(TControl* part, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* widget = WidgetOf(part);
    ASSERT_NE(widget, nullptr);
    const bool press = type == QEvent::MouseButtonPress;
    QMouseEvent e(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseMove || press ? button : Qt::NoButton, Qt::NoModifier);
    QCursor::setPos(widget->mapToGlobal(at)); // where the pointer is, as the X server tells it
    QApplication::sendEvent(widget, &e);
  }
  void Drag(TControl* part, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(part, QEvent::MouseButtonPress, from, button);
    Mouse(part, QEvent::MouseMove, to, button);
    Mouse(part, QEvent::MouseButtonRelease, to, button);
  }
  TForm form{nullptr};
  TPanel* title = new TPanel(&form);
  TPanel* label = new TPanel(&form);
  TPanel* corner = new TPanel(&form);
  TFormDrag drag{form};
  int sized = 0;
};

TEST_F(FormMouse, APartMovesTheFormAndTheCornerSizesItDownToTheMinimum) {
  Drag(title, QPoint(50, 10), QPoint(80, 0));
  EXPECT_EQ(form.BoundsRect(), QRect(130, 70, 400, 300));
  EXPECT_EQ(drag.State(), wdsIdle);
  EXPECT_EQ(drag.Driver(), nullptr) << "the release lets the mouse go";
  EXPECT_EQ(sized, 0) << "a move is no sizing";

  // The pressed label alone drives the drag: movements over the title below it do not move the form.
  Mouse(label, QEvent::MouseButtonPress, QPoint(5, 5));
  EXPECT_EQ(drag.Driver(), label);
  Mouse(title, QEvent::MouseMove, QPoint(40, 40));
  EXPECT_EQ(form.BoundsRect(), QRect(130, 70, 400, 300)) << "a part that does not drive the drag moved the form";
  Mouse(label, QEvent::MouseMove, QPoint(-15, 25));
  Mouse(label, QEvent::MouseButtonRelease, QPoint(-15, 25));
  EXPECT_EQ(form.BoundsRect(), QRect(110, 90, 400, 300));

  Drag(corner, QPoint(7, 7), QPoint(57, 27));
  EXPECT_EQ(form.BoundsRect(), QRect(110, 90, 450, 320));
  EXPECT_EQ(sized, 1);
  Drag(corner, QPoint(7, 7), QPoint(-243, -163));
  EXPECT_EQ(form.BoundsRect(), QRect(110, 90, 200, 150)) << "the corner stops at the minimum size";
  EXPECT_EQ(sized, 2);
}

TEST_F(FormMouse, AMovementSeenBeforeTheFormsLastMoveCountsOnce) {
  Mouse(title, QEvent::MouseButtonPress, QPoint(50, 10));
  Mouse(title, QEvent::MouseMove, QPoint(80, 0));
  EXPECT_EQ(form.BoundsRect(), QRect(130, 70, 400, 300));
  // The pointer stays; the X server, not having moved the window yet, reports it where it was on the old window.
  const QPoint pointer = QCursor::pos();
  QMouseEvent stale(QEvent::MouseMove, QPointF(80, 0), QPointF(pointer), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(title), &stale);
  Mouse(title, QEvent::MouseButtonRelease, QPoint(50, 10));
  EXPECT_EQ(form.BoundsRect(), QRect(130, 70, 400, 300)) << "the movement was counted twice";
}

TEST_F(FormMouse, OnlyTheLeftButtonDragsAndAMaximisedFormStays) {
  Drag(title, QPoint(50, 10), QPoint(90, 30), Qt::RightButton);
  EXPECT_EQ(form.BoundsRect(), QRect(100, 80, 400, 300)) << "the right button moved the form";
  EXPECT_EQ(drag.State(), wdsIdle);

  form.SetWindowState(TWindowState::wsMaximized);
  const QRect maximised = form.BoundsRect();
  Drag(title, QPoint(50, 10), QPoint(90, 30));
  EXPECT_EQ(form.BoundsRect(), maximised) << "a form without a way back to its normal size was dragged";
  EXPECT_EQ(drag.State(), wdsIdle);
  int restored = 0;
  drag.Restore = [&] { ++restored; };
  Drag(title, QPoint(50, 10), QPoint(90, 30));
  EXPECT_EQ(restored, 1) << "a form that can restore itself is restored by the drag";
}

} // namespace
