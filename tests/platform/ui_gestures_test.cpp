// The standard strokes from synthetic presses and releases, and from mouse drags over a control.
#include "UiTestEnvironment.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(StrokeRecognizer, StandardStrokes) {
  const struct {
    QPoint from, to;
    TStandardGesture gesture;
  } rows[] = {
      {{300, 200}, {200, 220}, sgLeft}, {{100, 200}, {200, 180}, sgRight},
      {{300, 200}, {250, 225}, sgLeft}, // just flat enough, just long enough
      {{300, 200}, {250, 226}, sgNone}, // too steep
      {{300, 200}, {251, 200}, sgNone}, // too short
      {{100, 100}, {100, 300}, sgNone}, // straight down
  };
  for (const auto& r : rows) {
    TStrokeRecognizer s;
    s.Press(r.from);
    EXPECT_EQ(s.Release(r.to), r.gesture) << r.from.x() << "," << r.from.y() << " → " << r.to.x() << "," << r.to.y();
  }
}

TEST(StrokeRecognizer, ReleaseWithoutPressIsNoGesture) {
  TStrokeRecognizer s;
  EXPECT_EQ(s.Release(QPoint(0, 0)), sgNone);
  s.Press(QPoint(300, 0));
  EXPECT_EQ(s.Release(QPoint(0, 0)), sgLeft);
  EXPECT_EQ(s.Release(QPoint(0, 0)), sgNone); // one stroke, one gesture
}

void Drag(TControl* control, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* w = WidgetOf(control);
  QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

TEST(GestureManager, LeftButtonStrokesOverTheControlRaiseTheirGesture) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 400, 300);
  int releases = 0;
  panel->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++releases; };
  TGestureManager manager(&form);
  std::vector<std::pair<TStandardGesture, QPoint>> raised;
  manager.OnGesture = [&](TObject* Sender, TStandardGesture g, QPoint at) {
    EXPECT_EQ(Sender, panel);
    raised.push_back({g, at});
  };
  manager.SetControl(panel);
  Drag(panel, {300, 100}, {100, 110});
  Drag(panel, {100, 100}, {300, 90});
  Drag(panel, {100, 100}, {120, 100});                  // too short
  Drag(panel, {300, 100}, {100, 100}, Qt::RightButton); // another button
  EXPECT_EQ(raised, (std::vector<std::pair<TStandardGesture, QPoint>>{{sgLeft, {100, 110}}, {sgRight, {300, 90}}}));
  EXPECT_EQ(releases, 4) << "the control still hears its mouse";
  manager.SetControl(nullptr);
  Drag(panel, {300, 100}, {100, 100});
  EXPECT_EQ(raised.size(), 2u);
}

// Managers on a form and on a panel within it: a stroke over the panel is the panel's alone, one over another
// control of the form reaches the form, although that control keeps the mouse made over it.
TEST(GestureManager, AStrokeOverAWatchedControlInsideAnotherCountsOnce) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* watched = new TPanel(&form);
  watched->SetParent(&form);
  watched->SetBounds(0, 0, 400, 100);
  auto* plain = new TPanel(&form);
  plain->SetParent(&form);
  plain->SetBounds(0, 100, 400, 100);
  watched->SetName("watched");
  plain->SetName("plain");
  std::vector<TObject*> raised;
  auto record = [&](TObject* Sender, TStandardGesture, QPoint) { raised.push_back(Sender); };
  TGestureManager formManager(&form), panelManager(&form);
  formManager.OnGesture = record;
  panelManager.OnGesture = record;
  formManager.SetControl(&form);
  panelManager.SetControl(watched);
  form.Show();
  const struct {
    TControl* over;
    int y; // in the control
    std::vector<TObject*> raised;
  } rows[] = {
      {watched, 50, {watched}}, {plain, 50, {&form}}, {&form, 250, {&form}}, // below both panels
  };
  for (const auto& r : rows) {
    raised.clear();
    Drag(r.over, {300, r.y}, {100, r.y + 10});
    EXPECT_EQ(raised, r.raised) << r.over->Name().toStdString();
  }
  // Once the panel is no longer watched its strokes reach the form.
  panelManager.SetControl(nullptr);
  raised.clear();
  Drag(watched, {300, 50}, {100, 60});
  EXPECT_EQ(raised, std::vector<TObject*>{&form});
}

} // namespace
