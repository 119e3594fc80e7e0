/*
 * Tests colour blending and gradient drawing, the gradient and see-through behaviour of
 * TSarnPanel, shifting of anchored children, TSarnShape corner sizes and fills, and the coverage
 * and outline drawing of TSarnAAShape. Render paints a control into a magenta image and PixelAt
 * turns a pixel back into a TColor, so painted colours compare directly with BlendColor results
 * and colour constants.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnAAShape.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/SarnShape.h"

#include "platform/ui/graphics/Bitmap.h"

namespace {

// Rebuilds the colour from its three channels only, dropping the image's alpha byte.
TColor PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Magenta marks any pixel the control leaves unpainted.
QImage Render(TControl& control) {
  QImage image(control.Width(), control.Height(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  control.PaintTo(image, 0, 0);
  return image;
}

} // namespace

// In the first case each channel runs from 0 to 255 and lands at 0x80 at position 128 of 255.
TEST(SarnColors, BlendColorTable) {
  struct Case {
    TColor start, end;
    int pos, length;
    TColor expected;
  } cases[] = {
      {0x000000, 0xFFFFFF, 128, 255, 0x808080},
      {static_cast<TColor>(0xFF123456), 0x000000, 5, 0, 0x123456}, // no length: the start, top byte dropped
      {0x000100, 0x000000, 1, 2, 0x000000},                         // a falling green steps down
      {0x000001, 0x000000, 1, 2, 0x000001},                         // a falling blue truncates toward zero
      {0x0000FF, 0xFF0000, 255, 255, 0xFF0000},
      {0x102030, 0x102030, 7, 9, 0x102030},
  };
  // The failure message prints the colours in hex and the position in decimal.
  for (const Case& c : cases)
    EXPECT_EQ(BlendColor(c.start, c.end, c.pos, c.length), c.expected)
        << std::hex << c.start << " " << c.end << " " << std::dec << c.pos << "/" << c.length;
}

// The expected colours use the absolute y (50 and 99) as the position over the rectangle's height
// of 50, with the two colours given in reverse order. A rectangle moved down the canvas therefore
// changes its colours.
TEST(SarnColors, GradientLinesUseAbsoluteCoordinates) {
  TBitmap bitmap(20, 100);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetStyle(bsSolid);
  DrawGradient(c, QRect(0, 50, 20, 50), TGradientType::gtVertical, 0xFFFFFF, 0x000000);
  // The line at y 50 of a 50-high rectangle is already at the end colour's side: 50/50.
  EXPECT_EQ(PixelAt(bitmap.Image(), 5, 50), BlendColor(0x000000, 0xFFFFFF, 50, 50));
  // Position 99 exceeds the length of 50; the test expects whatever BlendColor returns for that.
  EXPECT_EQ(PixelAt(bitmap.Image(), 5, 99), BlendColor(0x000000, 0xFFFFFF, 99, 50));
  DrawGradient(c, QRect(0, 0, 20, 10), TGradientType::gtHorizontal, 0x0000FF, 0x00FF00);
  // The horizontal rectangle is 10 wide, yet the expectations use a length of 20 at x 0, 7 and 19.
  for (int x : {0, 7, 19}) EXPECT_EQ(PixelAt(bitmap.Image(), x, 3), BlendColor(0x00FF00, 0x0000FF, x, 20));
}

TEST(SarnPanel, GradientPanelFirstAndLastLine) {
  TSarnPanel panel(nullptr);
  // Without a bevel, the pixels sampled at the edges are gradient pixels.
  panel.SetBevelOuter(TPanelBevel::bvNone);
  panel.SetBounds(0, 0, 30, 100);
  panel.SetColor(0x204060);
  panel.SetColorEnd(0xC0A080);
  panel.SetGradientType(TGradientType::gtVertical);
  const QImage image = Render(panel);
  EXPECT_EQ(PixelAt(image, 10, 0), 0x204060);
  // The last line is at 99 of 100: the panel blends over its own height using its local y.
  EXPECT_EQ(PixelAt(image, 10, 99), BlendColor(0x204060, 0xC0A080, 99, 100));
  // ColorAtPos must agree with what the panel paints at that point.
  EXPECT_EQ(panel.ColorAtPos(QPoint(0, 99)), BlendColor(0x204060, 0xC0A080, 99, 100));
  panel.SetGradientType(TGradientType::gtHorizontal);
  // In horizontal mode the position is the x of 15 over the panel's width of 30.
  EXPECT_EQ(panel.ColorAtPos(QPoint(15, 99)), BlendColor(0x204060, 0xC0A080, 15, 30));
}

TEST(SarnPanel, SeeThroughRefreshesOncePerTurnAndTints) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  form.SetColor(clWhite);
  auto* panel = new TSarnPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(20, 20, 60, 40);
  // The expected tint blends the form's white toward black by 0x80 of 255, the high byte of this
  // value.
  panel->SetTransparencyScreen(0x80000000);
  panel->SetTransparencyParent(&form);
  form.Show();
  // Discards the refresh queued while showing, so the count below sees only what the invalidations
  // queue.
  RemoveQueuedMessages(panel->Handle(), WM_PanelRefreshBackground);
  panel->SetTransparencyParent(nullptr);
  panel->SetTransparencyParent(&form); // allows a snapshot again
  for (int i = 0; i < 10; ++i) panel->Invalidate();
  // Ten invalidations in one turn leave exactly one queued refresh.
  EXPECT_EQ(RemoveQueuedMessages(panel->Handle(), WM_PanelRefreshBackground), 1);
  // Posting and dispatching runs the refresh now, so the snapshot exists before it is inspected.
  ASSERT_TRUE(PostMessage(panel->Handle(), WM_PanelRefreshBackground, 0, 0));
  DispatchQueuedMessages(panel->Handle());
  ASSERT_NE(panel->BackgroundImage(), nullptr);
  TGraphic* shot = panel->BackgroundImage()->Picture()->Graphic();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(PixelAt(shot->ToImage(), 30, 20), BlendColor(clWhite, clBlack, 0x80, 255));
  EXPECT_TRUE(panel->Visible());
}

// Each Hide/Show of the panel takes a new look at the transparency parent. While the parent is
// visible a snapshot is kept; once it is hidden, the next cycle leaves none.
TEST(SarnPanel, HiddenTransparencyParentDropsTheSnapshot) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  auto* behind = new TPanel(&form);
  behind->SetParent(&form);
  behind->SetBounds(0, 0, 200, 150);
  auto* panel = new TSarnPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(20, 20, 60, 40);
  panel->SetTransparencyParent(behind);
  form.Show();
  panel->Hide();
  panel->Show();
  ASSERT_NE(panel->BackgroundImage(), nullptr);
  behind->Hide();
  panel->Hide();
  panel->Show();
  EXPECT_EQ(panel->BackgroundImage(), nullptr);
}

// ShiftAnchoredControls moves or stretches each child by dx 5 and dy 7. A child anchored only on
// the far side moves (left 10 to 15, top 10 to 17). One anchored on both sides grows (width 20 to
// 25, height 20 to 27). A child anchored left and top does not change.
TEST(SarnPanel, ShiftAnchoredControls) {
  TPanel container(nullptr);
  struct Case {
    TAnchors anchors;
    QRect expected;
  } cases[] = {
      {akLeft | akTop, QRect(10, 10, 20, 20)},
      {akRight | akTop, QRect(15, 10, 20, 20)},
      {akLeft | akRight, QRect(10, 10, 25, 20)},
      {akBottom | akLeft, QRect(10, 17, 20, 20)},
      {akTop | akBottom | akLeft | akRight, QRect(10, 10, 25, 27)},
  };
  QList<TControl*> children;
  for (const Case& c : cases) {
    auto* child = new TPanel(&container);
    child->SetParent(&container);
    child->SetBounds(10, 10, 20, 20);
    child->SetAnchors(c.anchors);
    children << child;
  }
  ShiftAnchoredControls(&container, 5, 7);
  for (int i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->BoundsRect(), cases[i].expected) << i;
}

TEST(SarnShape, SquareIsNotMadeSquareAndRoundCornersFollowRadius) {
  TSarnShape shape(nullptr);
  EXPECT_EQ(shape.Shape(), TSarnShapeType::sstCircle);
  EXPECT_EQ(shape.Radius(), 0);
  shape.SetBounds(0, 0, 40, 20);
  shape.SetShape(TSarnShapeType::sstSquare);
  shape.Brush()->SetColor(clRed);
  shape.Pen()->SetColor(clRed);
  const QImage image = Render(shape);
  // Both opposite corners are painted, so the square fills the whole 40 x 20 rectangle instead of
  // a 20 x 20 square.
  EXPECT_EQ(PixelAt(image, 0, 0), clRed);
  EXPECT_EQ(PixelAt(image, 39, 19), clRed);
  shape.SetShape(TSarnShapeType::sstRoundRectangle);
  shape.SetRadius(-1);
  // A radius of -1 still yields a corner size of 5, while an explicit radius is used as it is.
  EXPECT_EQ(shape.CornerSize(), 5);
  shape.SetRadius(20);
  EXPECT_EQ(shape.CornerSize(), 20);
  shape.SetShape(TSarnShapeType::sstNWTriangle);
  const QImage triangle = Render(shape);
  EXPECT_EQ(PixelAt(triangle, 1, 1), clRed);
  // The north-west triangle covers the top-left corner but not the bottom-right one.
  EXPECT_NE(PixelAt(triangle, 38, 18), clRed);
}

// With inner 4 and outer 7, coverage is 1 between the radii and falls linearly over one pixel on
// each side: 7.5 and 3.5 give 0.5, while 8.5 and 2.0 give 0.
TEST(SarnAAShape, CoverageFallsOffOverOnePixel) {
  struct Case {
    double d, expected;
  } cases[] = {{5.0, 1.0}, {7.5, 0.5}, {8.5, 0.0}, {2.0, 0.0}, {3.5, 0.5}, {6.0, 1.0}};
  // inner 4, outer 7
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ArcCoverage(c.d, 4, 7), c.expected) << c.d;
}

TEST(SarnAAShape, RoundedOutlineBlendsIntoTheBackground) {
  TSarnAAShape shape(nullptr);
  shape.SetBounds(0, 0, 40, 30);
  shape.SetShape(TSarnShapeType::sstRoundRectangle);
  shape.SetRadius(16);
  shape.Pen()->SetColor(clWhite);
  shape.Pen()->SetWidth(2);
  QList<QPoint> asked;
  // Records every point whose background is requested; black stands behind the whole shape.
  shape.GetBackgroundColor = [&](int x, int y) {
    asked << QPoint(x, y);
    return clBlack;
  };
  const QImage image = Render(shape);
  EXPECT_FALSE(asked.isEmpty()); // partly covered corner pixels ask for the colour behind them
  bool topEdge = false; // the top edge is a pen line near the top
  for (int y = 0; y < 5; ++y) topEdge = topEdge || PixelAt(image, 20, y) == clWhite;
  EXPECT_TRUE(topEdge);
  // The centre at (20, 15) lies inside the outline and must not be pen-coloured, since the shape
  // has no white fill.
  EXPECT_NE(PixelAt(image, 20, 15), clWhite); // an outline only
}
