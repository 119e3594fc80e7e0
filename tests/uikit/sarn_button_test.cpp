/*
 * Tests the image button: the frame chosen for each state, hover and press, and repeat clicks from
 * a held button. It also covers when a click fires, how auto state steps, the link to an action's
 * checked state, and how a picture strip is split into frames. Repeats run on a simulated clock
 * that fires the button's own repeat timer by hand. Strips are built pixel by pixel so each frame
 * can be told apart by its colour.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnImageButton.h"

#include "platform/ui/Actions.h"
#include "platform/ui/graphics/PngImage.h"

using O = TSarnImageButtonOver;
using P = TSarnImageButtonPressed;

TEST(SarnImageButton, FrameChoice) {
  // With a hover group, 5 frames split as 2 normal, 2 hover and 1 disabled. With hover and pressed
  // groups, 7 frames form three pairs and a disabled frame.
  EXPECT_EQ(ButtonBaseImageCount(5, O::siboImage, P::sibcNone), 2);
  EXPECT_EQ(ButtonBaseImageCount(7, O::siboImage, P::sibcImage), 2);
  EXPECT_EQ(ButtonBaseImageCount(1, O::siboNone, P::sibcNone), 0);
  struct Case {
    int state, base, count;
    bool enabled, over, down;
    O o;
    P p;
    int frame, shift;
  } cases[] = {
      // 5 frames, hover group: normal 0-1, hover 2-3, disabled 4
      {0, 2, 5, true, false, false, O::siboImage, P::sibcNone, 0, 0},
      {1, 2, 5, true, false, false, O::siboImage, P::sibcNone, 1, 0},
      {0, 2, 5, true, true, false, O::siboImage, P::sibcNone, 2, 0},
      {1, 2, 5, true, true, true, O::siboImage, P::sibcNone, 3, 0},
      {1, 2, 5, false, true, true, O::siboImage, P::sibcNone, 4, 0},
      // pressing shows the next state's frame, cyclically
      {0, 3, 4, true, true, true, O::siboNone, P::sibcDown, 1, 0},
      {2, 3, 4, true, true, true, O::siboNone, P::sibcDown, 0, 0},
      {0, 3, 4, true, false, true, O::siboNone, P::sibcDown, 0, 0},
      // hover and pressed groups
      {1, 2, 7, true, true, true, O::siboImage, P::sibcImage, 5, 0},
      // a state beyond the groups: the group's last frame, shifted by the surplus
      {3, 1, 3, true, false, false, O::siboNone, P::sibcNone, 1, 2},
  };
  // With sibcDown and no pressed group, a press while over shows state + 1 modulo the base count:
  // (2 + 1) mod 3 = 0. With the pointer away, a press shows the plain state's frame.
  for (const Case& c : cases) {
    const TButtonFrame f = SelectButtonFrame(c.state, c.base, c.count, c.enabled, c.over, c.down, c.o, c.p);
    EXPECT_EQ(f.Frame, c.frame) << c.state << " " << c.base << " " << c.over << c.down;
    EXPECT_EQ(f.Shift, c.shift);
  }
}

// Holds the button for HoldMs on a clock driven by the repeat timer's own intervals; the times of
// the clicks come back.
QList<int> HoldButton(unsigned RepeatRate, int HoldMs) {
  TSarnImageButton button(nullptr);
  button.SetBounds(0, 0, 20, 20);
  button.SetRepeatRate(RepeatRate);
  int now = 0;
  QList<int> clicks;
  button.OnClick = [&](TObject*) { clicks << now; };
  button.MouseMove(0, 5, 5);
  button.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  TTimer* timer = button.RepeatTimer();
  // The interval is read again on each pass, so an interval changed by a tick decides when the
  // next tick comes.
  for (int next = int(timer->Interval()); next <= HoldMs; next = now + int(timer->Interval())) {
    now = next;
    timer->OnTimer(timer);
  }
  now = HoldMs;
  button.MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  // Releasing must stop the repeat timer.
  EXPECT_FALSE(timer->Enabled());
  return clicks;
}

TEST(SarnImageButton, RepeatClicksWhileHeld) {
  // Once a tick has fired, the release adds no click; only releasing before any tick clicks at
  // release time.
  EXPECT_EQ(HoldButton(100, 1050), (QList<int>{400, 500, 600, 700, 800, 900, 1000}));
  EXPECT_EQ(HoldButton(100, 250), (QList<int>{250})); // released before the first tick: one click
  EXPECT_EQ(HoldButton(100, 350), (QList<int>{}));    // the first tick counted, no repeat yet
}

TEST(SarnImageButton, ClickOnlyWhenReleasedInsideAndAutoStateWraps) {
  TSarnImageButton button(nullptr);
  button.SetBounds(0, 0, 20, 20);
  int clicks = 0;
  button.OnClick = [&](TObject*) { ++clicks; };
  button.Click(); // the button's own Click does nothing
  button.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  // Released at x 50, outside the 20-wide bounds, so no click.
  button.MouseUp(TMouseButton::mbLeft, 0, 50, 5);
  EXPECT_EQ(clicks, 0);
  button.SetAutoState(true); // one picture: the state stays normal
  button.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  button.MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.ButtonState(), TSarnImageButtonState::sibsNormal);
  button.SetImageCount(3); // two states and the disabled look
  QList<TSarnImageButtonState> states;
  for (int i = 0; i < 3; ++i) {
    button.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    button.MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    states << button.ButtonState();
  }
  EXPECT_EQ(states, (QList<TSarnImageButtonState>{TSarnImageButtonState::sibsDown, TSarnImageButtonState::sibsNormal,
                                                  TSarnImageButtonState::sibsDown}));
}

TEST(SarnImageButton, ActionCheckedSetsDown) {
  TAction action(nullptr);
  TSarnImageButton button(nullptr);
  button.SetAction(&action);
  action.SetChecked(true);
  // Both Down and Checked follow the action's checked state.
  EXPECT_TRUE(button.Down());
  action.SetChecked(false);
  EXPECT_FALSE(button.Checked());
  // Another property of the action leaves the button's state alone.
  button.SetDown(true);
  action.SetHint("Pause animation");
  EXPECT_TRUE(button.Down());
  button.SetAction(nullptr);
}

namespace {

// A PNG strip of Count frames, frame i filled with Colors[i].
void MakePngStrip(TPngImage& png, int FrameWidth, int Height, const QList<QRgb>& Colors) {
  // An RGBA strip with 8 bits per channel, as wide as all frames together; colour and alpha go to
  // separate scanlines.
  png.CreateBlank(COLOR_RGBALPHA, 8, FrameWidth * int(Colors.size()), Height);
  for (int y = 0; y < Height; ++y) {
    uint8_t* row = png.Scanline(y);
    uint8_t* alpha = png.AlphaScanline(y);
    for (int x = 0; x < png.Width(); ++x) {
      const QRgb c = Colors[x / FrameWidth];
      // Colour bytes are stored blue, green, red in each pixel.
      row[x * 3] = uint8_t(qBlue(c));
      row[x * 3 + 1] = uint8_t(qGreen(c));
      row[x * 3 + 2] = uint8_t(qRed(c));
      alpha[x] = 255;
    }
  }
}

QRgb ShownPixel(TSarnImageButton& button, int x, int y) {
  // Alpha is masked off so only the colour is compared.
  return button.Picture()->Graphic()->ToImage().pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(SarnImageButton, SmallPngStripsBecomeBitmapsLargeOnesStayPng) {
  TSarnImageButton small(nullptr);
  TPngImage png;
  MakePngStrip(png, 40, 80, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)}); // 120 x 80
  TPicture picture;
  picture.SetGraphic(&png);
  small.SetImageCount(3);
  small.SetPictures(&picture);
  // The 120 × 80 strip (9600 pixels) becomes a bitmap while the 10000-pixel one below stays a PNG,
  // so the cutoff lies between them. Either way the button takes one frame's width.
  EXPECT_NE(dynamic_cast<TBitmap*>(small.Pictures()->Graphic()), nullptr);
  EXPECT_EQ(small.Width(), 40);
  EXPECT_EQ(ShownPixel(small, 10, 10), 0xFF0000u);

  TSarnImageButton large(nullptr);
  TPngImage strip;
  MakePngStrip(strip, 50, 50, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(9, 9, 9)});
  picture.SetGraphic(&strip); // 200 x 50 = 10000 pixels
  large.SetImageCount(4);
  large.SetPictures(&picture);
  ASSERT_NE(dynamic_cast<TPngImage*>(large.Pictures()->Graphic()), nullptr);
  EXPECT_EQ(large.Width(), 50);
  EXPECT_EQ(ShownPixel(large, 25, 25), 0xFF0000u);
  // The down state shows the second frame (blue), and disabled shows the last.
  large.SetButtonState(TSarnImageButtonState::sibsDown);
  EXPECT_NE(dynamic_cast<TPngImage*>(large.Picture()->Graphic()), nullptr);
  EXPECT_EQ(ShownPixel(large, 25, 25), 0x0000FFu);
  large.SetEnabled(false);
  EXPECT_EQ(ShownPixel(large, 25, 25), 0x090909u);
}

TEST(SarnImageButton, AutoOverLightensTheFrame) {
  TSarnImageButton button(nullptr);
  TBitmap strip(20, 10);
  strip.Canvas()->Brush()->SetColor(RGB(100, 100, 100));
  strip.Canvas()->FillRect(QRect(0, 0, 20, 10));
  TPicture picture;
  picture.SetGraphic(&strip);
  button.SetImageCount(2);
  button.SetButtonOver(O::siboAuto);
  button.SetPictures(&picture);
  EXPECT_EQ(ShownPixel(button, 5, 5), qRgb(100, 100, 100) & 0xFFFFFF);
  // Entering alters the shown colours and leaving restores the plain ones, so the change is not
  // kept.
  button.MouseEnter();
  EXPECT_EQ(ShownPixel(button, 5, 5), qRgb(120, 120, 90) & 0xFFFFFF);
  button.MouseLeave();
  EXPECT_EQ(ShownPixel(button, 5, 5), qRgb(100, 100, 100) & 0xFFFFFF);
}
