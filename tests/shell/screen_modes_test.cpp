// The screen modes: one change at a time, the way back from full screen, no change left half-way by a
// failure, and where the window goes in each mode, on the window itself too.
#include "MainWindowRun.h"
#include "platform/ui/Actions.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "shell/ScreenModes.h"

#include <QWidget>
#include <stdexcept>

namespace {

TEST(ScreenModeSwitch, FullScreenReturnsToTheModeBeforeIt) {
  // Both modes from which full screen can be entered, each run through the same enter, re-enter
  // and leave steps.
  const struct { TScreenMode before; } cases[] = {{smNormal}, {smMaximized}};
  for (const auto& c : cases) {
    // previous starts as smMinimized, a mode that cannot be the way back, so the test sees it
    // overwritten with the mode before full screen.
    TScreenMode current = c.before, previous = smMinimized;
    EXPECT_TRUE(SwitchScreenMode(current, previous, smFullscreen, [](TScreenMode) {}));
    EXPECT_EQ(current, smFullscreen);
    EXPECT_EQ(previous, c.before);
    // Asking for full screen while already in it still reports a change but must not store full
    // screen as the way back.
    EXPECT_TRUE(SwitchScreenMode(current, previous, smFullscreen, [](TScreenMode) {}));
    EXPECT_EQ(previous, c.before) << "full screen again keeps the way back";
    // Asking for the stored previous mode leaves full screen and restores the starting mode.
    EXPECT_TRUE(SwitchScreenMode(current, previous, previous, [](TScreenMode) {}));
    EXPECT_EQ(current, c.before);
  }
}

// StoredReturnMode turns a stored integer into the mode to return to; anything other than smNormal
// or smMaximized, including out-of-range values such as -1 and 99, gives smNormal.
TEST(ScreenModeSwitch, OnlyANormalOrMaximisedStoredModeIsTheWayBack) {
  const struct {
    int stored;
    TScreenMode mode;
  } cases[] = {{smNormal, smNormal},    {smMaximized, smMaximized},
               {smMinimized, smNormal}, {smFullscreen, smNormal},
               {smInFlux, smNormal},    {-1, smNormal},
               {99, smNormal}};
  for (const auto& c : cases)
    EXPECT_EQ(StoredReturnMode(c.stored), c.mode) << c.stored;
}

TEST(ScreenModeSwitch, OneChangeAtATimeAndAFailureLeavesTheOldMode) {
  TScreenMode current = smMaximized, previous = smNormal;
  int inner = 0;
  bool nested = true;
  // While the change callback runs, current is smInFlux and the callback receives the mode being
  // left.
  EXPECT_TRUE(SwitchScreenMode(current, previous, smNormal, [&](TScreenMode old) {
    EXPECT_EQ(old, smMaximized);
    EXPECT_EQ(current, smInFlux);
    // A switch requested from inside the callback returns false and never runs its own callback.
    nested = SwitchScreenMode(current, previous, smFullscreen, [&](TScreenMode) { ++inner; });
  }));
  EXPECT_FALSE(nested);
  EXPECT_EQ(inner, 0) << "a change asked for during another does nothing";
  // Once the outer callback returns, current takes the requested mode.
  EXPECT_EQ(current, smNormal);

  // The exception from the callback passes out of SwitchScreenMode unchanged.
  EXPECT_THROW(SwitchScreenMode(current, previous, smFullscreen,
                                [](TScreenMode) { throw std::runtime_error("placement failed"); }),
               std::runtime_error);
  // After the throw, current is put back to the mode before the attempt, and previous is not
  // touched.
  EXPECT_EQ(current, smNormal) << "not left in flux";
  EXPECT_EQ(previous, smNormal);
}

TEST(ScreenModeSwitch, PlacementAndLogLine) {
  // The work area is 40 pixels shorter than the monitor, so each placement shows which of the two
  // rectangles it used.
  const QRect work(0, 0, 1600, 960), monitor(0, 0, 1600, 1000);
  const QRect normal(40, 30, 1000, 700);
  const TScreenModePlacement maximized = ScreenModePlacement(smMaximized, work, monitor, normal);
  EXPECT_TRUE(maximized.HasRect && maximized.Maximized && maximized.MaximizeChecked);
  EXPECT_EQ(maximized.Rect, work);
  EXPECT_FALSE(maximized.StayOnTop || maximized.FullScreenChecked);
  const TScreenModePlacement full = ScreenModePlacement(smFullscreen, work, monitor, normal);
  EXPECT_EQ(full.Rect, monitor);
  // Full screen checks the maximize action too, as well as its own.
  EXPECT_TRUE(full.StayOnTop && full.FullScreenChecked && full.MaximizeChecked);
  // An empty QRect stands for last normal bounds that are not known.
  for (const QRect& last : {normal, QRect()}) {
    const TScreenModePlacement back = ScreenModePlacement(smNormal, work, monitor, last);
    EXPECT_EQ(back.HasRect, !last.isEmpty()) << "back to the last normal bounds, when known";
    EXPECT_EQ(back.Rect, last);
    const TScreenModePlacement min = ScreenModePlacement(smMinimized, work, monitor, last);
    EXPECT_FALSE(min.HasRect);
    for (const TScreenModePlacement& p : {back, min})
      EXPECT_FALSE(p.Maximized || p.StayOnTop || p.MaximizeChecked || p.FullScreenChecked);
  }
  // The first flag selects "Minimized", the second "Maximized", and neither gives "Normal";
  // smInFlux is logged as "unknown".
  EXPECT_EQ(ScreenModeLogText(false, true, smFullscreen, QSize(1600, 1000)),
            "WindowState:ScreenMode Maximized:FullScreen - 1600 x 1000");
  EXPECT_EQ(ScreenModeLogText(true, false, smMinimized, QSize(990, 700)),
            "WindowState:ScreenMode Minimized:Minimized - 990 x 700");
  EXPECT_EQ(ScreenModeLogText(false, false, smInFlux, QSize(1, 2)), "WindowState:ScreenMode Normal:unknown - 1 x 2");
}

TEST(ScreenModes, TheWindowTakesTheWorkAreaOrTheMonitorAndComesBack) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  auto* fullScreen = w.Named<TAction>("aFullScreen");
  auto* maximize = w.Named<TAction>("aMaximize");
  w.SetScreenMode(smNormal);
  w.SetBounds(40, 30, 1000, 700);
  // The bounds are read back from the window, so the later comparisons use what the window
  // actually took.
  const QRect normal = w.BoundsRect();
  // The native window id is kept so the test can check that stay-on-top and leaving full screen do
  // not recreate the native window.
  const WId native = WidgetOf(&w)->winId();

  maximize->Execute(); // checks itself, then maximises
  EXPECT_EQ(w.ScreenModes().current, smMaximized);
  // Maximising uses the work area of the monitor that holds the normal bounds.
  EXPECT_EQ(w.BoundsRect(), Screen()->MonitorFromRect(normal).WorkareaRect);
  EXPECT_TRUE(maximize->Checked());
  EXPECT_FALSE(w.Named<TControl>("pSizeBorderR")->Visible()) << "no sizing borders on a maximised window";
  EXPECT_EQ(w.Named<TControl>("sibMaximize")->Hint(), "Restore window size");

  fullScreen->Execute();
  EXPECT_EQ(w.ScreenModes().current, smFullscreen);
  EXPECT_EQ(w.ScreenModes().previous, smMaximized);
  // Full screen covers the whole monitor, found from the normal bounds' top-left point.
  EXPECT_EQ(w.BoundsRect(), Screen()->MonitorFromPoint(normal.topLeft()).BoundsRect);
  EXPECT_TRUE(w.StayOnTop());
  EXPECT_EQ(WidgetOf(&w)->winId(), native) << "staying on top keeps the native window the player draws into";

  fullScreen->Execute(); // unchecks itself: back to the mode before
  EXPECT_EQ(w.ScreenModes().current, smMaximized);
  EXPECT_FALSE(w.StayOnTop());
  EXPECT_EQ(w.BoundsRect(), Screen()->MonitorFromRect(normal).WorkareaRect);

  maximize->Execute();
  EXPECT_EQ(w.ScreenModes().current, smNormal);
  EXPECT_FALSE(maximize->Checked());
  EXPECT_TRUE(w.Named<TControl>("pSizeBorderR")->Visible());
  EXPECT_EQ(w.Named<TControl>("sibMaximize")->Hint(), "Maximize window");
  // The normal bounds survive the maximised and full-screen steps in between.
  EXPECT_EQ(w.BoundsRect(), normal) << "back to the normal bounds";
  EXPECT_EQ(WidgetOf(&w)->winId(), native);
}

TEST(ScreenModes, AWindowStoredMaximisedGoesBackToItsStoredPlace) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  EXPECT_EQ(run.w->ScreenModes().current, smMaximized) << "a first start is maximised";
  run.w->SetScreenMode(smNormal);
  // Bounds at the origin within 800 by 650 stay as set, so the restored rectangle can be compared
  // exactly.
  run.w->SetBounds(0, 0, 800, 650); // as far as the test's screen takes it: a place beyond it would be fitted to it
  const QRect normal = run.w->BoundsRect();
  run.w->Named<TAction>("aMaximize")->Execute();
  ASSERT_EQ(run.w->ScreenModes().current, smMaximized);
  // Saving and restarting must keep both the maximised mode and the normal bounds behind it.
  run.w->SaveAllSettings();
  run.Restart();
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  EXPECT_EQ(run.w->ScreenModes().current, smMaximized);
  run.w->Named<TAction>("aMaximize")->Execute();
  EXPECT_EQ(run.w->ScreenModes().current, smNormal);
  // Leaving maximised after the restart lands on the bounds saved before it.
  EXPECT_EQ(run.w->BoundsRect(), normal);
}

} // namespace
