// The screen: the sizes of the toolkit's standard parts, which a test may pin.
#include "UiTestEnvironment.h"

#include "platform/ui/BalloonHint.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"

#include <QStyle>

TEST(SystemMetrics, ComeFromTheStyleUnlessPinned) {
  const int styleBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), styleBar);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), styleBar);
  EXPECT_EQ(GetSystemMetrics(1), 0) << "a number that is not served";

  OverrideSystemMetric(SM_CXVSCROLL, 23);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 23);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), styleBar) << "pinning one number leaves its neighbour alone";
  OverrideSystemMetric(SM_CXVSCROLL, std::nullopt);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), styleBar);
}

// The program's own cursors: numbers above 0 only, black in the mask shows the picture, and a control
// showing a number follows it through replacement and removal; the count comes back to where it started.
TEST(ScreenCursors, NumberedPicturesComeAndGo) {
  TScreen* screen = Screen();
  const int start = screen->CursorCount();
  QImage colour(2, 2, QImage::Format_RGB32);
  colour.fill(Qt::red);
  QImage mask(2, 2, QImage::Format_RGB32);
  mask.fill(Qt::black);
  mask.setPixel(1, 0, qRgb(255, 255, 255));

  EXPECT_THROW(screen->SetCursorImage(0, colour, mask, {}), EComponentError);
  EXPECT_THROW(screen->SetCursorImage(crHandPoint, colour, mask, {}), EComponentError);
  screen->SetCursorImage(1, colour, mask, QPoint(1, 1));
  screen->SetCursorImage(2, colour, QImage(), QPoint(0, 0)); // the decoy
  EXPECT_EQ(screen->CursorCount(), start + 2);

  QPoint hotSpot;
  const QImage shown = screen->CursorImage(1, hotSpot);
  EXPECT_EQ(hotSpot, QPoint(1, 1));
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 255) << "black in the mask: the picture shows";
  EXPECT_EQ(qAlpha(shown.pixel(1, 0)), 0) << "white in the mask: clear";
  EXPECT_TRUE(screen->CursorImage(3, hotSpot).isNull());

  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetCursor(1);
  form.Show();
  EXPECT_FALSE(WidgetOf(panel)->cursor().pixmap().isNull());

  screen->RemoveCursor(1);
  EXPECT_EQ(screen->CursorCount(), start + 1) << "the decoy stays";
  EXPECT_FALSE(screen->CursorImage(2, hotSpot).isNull());
  EXPECT_TRUE(WidgetOf(panel)->cursor().pixmap().isNull());
  EXPECT_EQ(WidgetOf(panel)->cursor().shape(), Qt::ArrowCursor) << "a removed cursor shows the default";
  screen->RemoveCursor(2);
  EXPECT_EQ(screen->CursorCount(), start);
}

// A clone answers the end of a docking with the handler of its source, as itself.
TEST(EndDock, AClonedControlCarriesItsHandler) {
  TForm form(nullptr);
  auto* source = new TPanel(&form);
  source->SetName("Docked");
  TObject* sender = nullptr;
  TObject* target = nullptr;
  QPoint at;
  source->OnEndDock = [&](TObject* Sender, TObject* Target, int X, int Y) {
    sender = Sender;
    target = Target;
    at = QPoint(X, Y);
  };
  auto* clone = dynamic_cast<TControl*>(source->NewInstance(&form));
  ASSERT_NE(clone, nullptr);
  clone->CopyFrom(source);
  clone->DoEndDock(&form, 3, 4);
  EXPECT_EQ(sender, clone);
  EXPECT_EQ(target, &form);
  EXPECT_EQ(at, QPoint(3, 4));
}

// The balloon shows once its delay has passed, at the point of the last call, and never takes the focus;
// a stay of -1 lasts until HideHint, a stay of its own ends by itself.
TEST(BalloonHint, ShowsAfterTheDelayWithoutTakingTheFocus) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  form.Show();
  QApplication::setActiveWindow(WidgetOf(&form));
  edit->SetFocus();
  ASSERT_TRUE(ProcessUntil([&] { return edit->Focused(); }));

  TBalloonHint balloon(nullptr);
  balloon.SetTitle("Session log");
  balloon.SetDescription("Events of the last days");
  balloon.SetDelay(30);
  EXPECT_EQ(balloon.HideAfter(), -1);
  balloon.ShowHint(QPoint(100, 100));
  balloon.ShowHint(QPoint(300, 200)); // starts the delay again, for the new point
  EXPECT_FALSE(balloon.Showing()) << "not before the delay";
  ASSERT_TRUE(ProcessUntil([&] { return balloon.Showing(); }));
  EXPECT_EQ(balloon.BoundsRect().top(), 200);
  EXPECT_TRUE(balloon.BoundsRect().left() <= 300 && balloon.BoundsRect().right() >= 300);
  EXPECT_TRUE(edit->Focused()) << "the balloon leaves the focus where it was";
  EXPECT_EQ(QApplication::activeWindow(), WidgetOf(&form));
  balloon.HideHint();
  EXPECT_FALSE(balloon.Showing());

  balloon.SetDelay(0);
  balloon.SetHideAfter(30);
  balloon.ShowHint(QPoint(50, 50));
  EXPECT_TRUE(balloon.Showing()) << "no delay: at once";
  EXPECT_TRUE(ProcessUntil([&] { return !balloon.Showing(); }));
}
