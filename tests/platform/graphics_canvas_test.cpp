/*
 * Tests of the drawing layer: Windows-order colours, change events of fonts and brushes, and a
 * TCanvas over a bitmap. CanvasTest gives each of its tests a 12 x 12 bitmap filled white, so any
 * pixel a drawing leaves alone reads clWhite. The tests check which pixels shapes, lines, fills,
 * clipping, blending and copies touch. Others cover a canvas lent a painter from outside, bitmap
 * scan lines in 24 and 32 bits, and regions.
 */
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Regions.h"
#include "tests/platform/graphics_helper.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

class CanvasTest : public ::testing::Test {
protected:
  // The gui application must exist before the bitmap and fonts are used.
  void SetUp() override {
    EnsureGuiApplication();
    bitmap.SetSize(12, 12);
    c = bitmap.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(QRect(0, 0, 12, 12));
  }
  TBitmap bitmap;
  TCanvas* c = nullptr;
};

} // namespace

TEST(Colors, WindowsOrderAndSystemColours) {
  EnsureGuiApplication();
  // Red goes in the lowest byte: red 0x12, green 0x34 and blue 0x56 pack to 0x563412.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(FromQColor(QColor(0, 0, 255)), clBlue);
  // System colours resolve through the application palette; clNone and plain RGB values pass
  // through unchanged.
  EXPECT_EQ(ColorToRGB(clBtnFace), FromQColor(QGuiApplication::palette().color(QPalette::Button)));
  EXPECT_EQ(ColorToRGB(clHighlight), FromQColor(QGuiApplication::palette().color(QPalette::Highlight)));
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
}

TEST(GraphicsObjects, ChangeEventsFireOnRealChanges) {
  TFont font;
  TBrush brush;
  int fontChanges = 0, brushChanges = 0;
  font.OnChange = [&](TObject*) { ++fontChanges; };
  brush.OnChange = [&](TObject*) { ++brushChanges; };
  font.SetSize(10);
  font.SetSize(10);
  font.SetStyle(fsBold | fsItalic);
  // Setting the same size twice fires once, so only the first SetSize and the SetStyle count.
  EXPECT_EQ(fontChanges, 2);
  EXPECT_EQ(font.Height(), -13);
  EXPECT_EQ(font.Size(), 10);
  EXPECT_TRUE(font.ToQFont().bold());
  brush.SetStyle(bsClear);
  // Both calls change the brush: the style to clear, then the colour turns it solid again.
  brush.SetColor(clWhite); // same colour, but a colour makes a clear brush solid
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_EQ(brushChanges, 2);
}

TEST_F(CanvasTest, ShapesLeaveOutTheRightAndBottomEdge) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clRed);
  // The right and bottom coordinates are exclusive: the outline runs on rows and columns 2 and 5,
  // the fill covers 3 to 4, and 6 is untouched.
  c->Rectangle(2, 2, 6, 6);
  EXPECT_EQ(c->Pixel(2, 2), clBlack);
  EXPECT_EQ(c->Pixel(5, 5), clBlack);
  EXPECT_EQ(c->Pixel(3, 3), clRed);
  EXPECT_EQ(c->Pixel(6, 6), clWhite);

  c->Brush()->SetColor(clBlue);
  // A 2 x 2 rectangle at 7 covers pixels 7 and 8 only.
  c->FillRect(QRect(7, 7, 2, 2));
  EXPECT_EQ(c->Pixel(8, 8), clBlue);
  EXPECT_EQ(c->Pixel(9, 9), clWhite);

  c->MoveTo(0, 10);
  // The line stops before its end point, yet the pen position moves to that end point.
  c->LineTo(4, 10);
  EXPECT_EQ(c->Pixel(3, 10), clBlack);
  EXPECT_EQ(c->Pixel(4, 10), clWhite);
  EXPECT_EQ(c->PenPos(), QPoint(4, 10));

  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetStyle(psClear);
  c->Rectangle(0, 0, 12, 12); // neither outline nor fill
  EXPECT_EQ(c->Pixel(0, 0), clWhite);
}

TEST_F(CanvasTest, HatchedBrushLeavesGaps) {
  c->Brush()->SetColor(clBlack);
  c->Brush()->SetStyle(bsCross);
  // A cross hatch paints only its lines, so the black count lies strictly between none and all 144
  // pixels.
  c->FillRect(QRect(0, 0, 12, 12));
  int black = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) black += c->Pixel(x, y) == clBlack;
  EXPECT_GT(black, 0);
  EXPECT_LT(black, 144);
}

TEST_F(CanvasTest, Frame3DPaintsTheEdgesAndShrinksTheRectangle) {
  QRect r(1, 1, 6, 6);
  // Top and left take the first colour, bottom and right the second, and the top-right and
  // bottom-left corner pixels go to the second. A width of 1 shrinks the rectangle by one on each
  // side: (1, 1, 6, 6) becomes (2, 2, 4, 4).
  Frame3D(c, r, clRed, clBlue, 1);
  EXPECT_EQ(r, QRect(2, 2, 4, 4));
  EXPECT_EQ(c->Pixel(1, 1), clRed);   // top-left
  EXPECT_EQ(c->Pixel(6, 1), clBlue);  // top-right belongs to the bottom colour
  EXPECT_EQ(c->Pixel(1, 6), clBlue);  // bottom-left too
  EXPECT_EQ(c->Pixel(1, 4), clRed);   // left edge
  EXPECT_EQ(c->Pixel(6, 4), clBlue);  // right edge
  EXPECT_EQ(c->Pixel(3, 3), clWhite); // inside untouched
  EXPECT_EQ(c->Brush()->Color(), clWhite); // the canvas brush is left as it was
}

TEST_F(CanvasTest, ClippingLimitsDrawing) {
  // The hole cut by the exclusion does not show in ClipRect, which reports the bounds of the clip.
  c->ExcludeClipRect(QRect(0, 0, 4, 4));
  c->IntersectClipRect(QRect(0, 0, 8, 8));
  EXPECT_EQ(c->ClipRect(), QRect(0, 0, 8, 8));
  c->Brush()->SetColor(clGreen);
  c->FillRect(QRect(0, 0, 12, 12));
  EXPECT_EQ(c->Pixel(2, 2), clWhite); // excluded
  EXPECT_EQ(c->Pixel(5, 5), clGreen);
  EXPECT_EQ(c->Pixel(9, 9), clWhite); // outside the intersection
  c->SetPixel(1, 1, clRed);           // pixels obey the clip too
  EXPECT_EQ(c->Pixel(1, 1), clWhite);
  c->ResetClip();
  c->SetPixel(1, 1, clRed);
  EXPECT_EQ(c->Pixel(1, 1), clRed);
}

TEST_F(CanvasTest, DrawStretchCopyAndBlend) {
  TBitmap black(2, 2);
  black.Canvas()->Brush()->SetColor(clBlack);
  black.Canvas()->FillRect(QRect(0, 0, 2, 2));
  // Opacity 128 over white leaves about 255 × (1 − 128/255) ≈ 127 in each channel.
  c->Draw(1, 1, &black, 128);
  const int grey = GetRValue(c->Pixel(1, 1));
  EXPECT_NEAR(grey, 127, 2);
  EXPECT_EQ(c->Pixel(3, 3), clWhite);

  // The 2 x 2 source stretches over pixels 4 to 9.
  c->StretchDraw(QRect(4, 4, 6, 6), &black);
  EXPECT_EQ(c->Pixel(4, 4), clBlack);
  EXPECT_EQ(c->Pixel(9, 9), clBlack);
  EXPECT_EQ(c->Pixel(10, 10), clWhite);

  TBitmap target(4, 4);
  // The copy takes c's pixels 8 to 11: pixel 8 lies inside the stretched black, pixel 11 outside
  // it.
  target.Canvas()->CopyRect(QRect(0, 0, 4, 4), *c, QRect(8, 8, 4, 4));
  EXPECT_EQ(target.Canvas()->Pixel(0, 0), clBlack);
  EXPECT_EQ(target.Canvas()->Pixel(3, 3), clWhite);

  // In a 2 x 1 bitmap the bottom-left pixel is (0, 0), so lime is the key colour and only the red
  // pixel lands.
  TBitmap keyed(2, 1); // transparent bitmap: its key colour (bottom-left pixel) is not drawn
  keyed.Canvas()->SetPixel(0, 0, clLime);
  keyed.Canvas()->SetPixel(1, 0, clRed);
  keyed.SetTransparent(true);
  c->Draw(0, 11, &keyed);
  EXPECT_EQ(c->Pixel(0, 11), clWhite);
  EXPECT_EQ(c->Pixel(1, 11), clRed);
}

TEST_F(CanvasTest, CanvasOverAPaintEventPainter) {
  QImage surface(10, 10, QImage::Format_RGB32);
  surface.fill(Qt::white);
  QPainter painter(&surface);
  // With the painter translated by (2, 2), canvas (0, 0) lies at surface (2, 2). The 10 x 10
  // surface therefore reports a clip of (−2, −2, 10, 10).
  painter.translate(2, 2);
  TCanvas canvas;
  EXPECT_FALSE(canvas.HandleAllocated());
  canvas.BeginPaint(&painter);
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(QRect(0, 0, 2, 2));
  EXPECT_EQ(canvas.ClipRect(), QRect(-2, -2, 10, 10));
  canvas.EndPaint();
  painter.end();
  EXPECT_EQ(surface.pixelColor(2, 2), QColor(Qt::red));
  EXPECT_EQ(surface.pixelColor(4, 4), QColor(Qt::white));
}

TEST(Bitmap, ScanLinesPixelFormatsAndAlpha) {
  EnsureGuiApplication();
  TBitmap b;
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.SetPixelFormat(pf24bit);
  b.SetSize(3, 2);
  // A 24-bit row holds blue, green and red bytes for each pixel. Byte 0 is pixel 0's blue, and
  // byte 4 is pixel 1's green, which makes pixel 1 lime.
  uint8_t* row = b.ScanLine(1);
  row[0] = 0xFF; // blue, green, red
  row[4] = 0xFF;
  EXPECT_EQ(b.Canvas()->Pixel(0, 1), clBlue);
  EXPECT_EQ(b.Canvas()->Pixel(1, 1), clLime);
  // Row 2 is past the bitmap's height of 2, so ScanLine throws.
  EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
  b.SetSize(4, 2); // grows, keeping the picture
  EXPECT_EQ(b.Canvas()->Pixel(0, 1), clBlue);
  EXPECT_EQ(b.Canvas()->Pixel(3, 1), clBlack);
  // The format change and both size changes each notify, so at least three events arrive.
  EXPECT_GE(changes, 3);

  TBitmap a(1, 1);
  a.SetPixelFormat(pf32bit);
  a.SetAlphaFormat(afDefined);
  uint8_t* px = a.ScanLine(0);
  px[0] = 0;
  px[1] = 0;
  px[2] = 255;
  px[3] = 128; // half-transparent red
  // Premultiplying scales red by alpha: 255 × 128/255 ≈ 128, and alpha stays 128.
  a.SetAlphaFormat(afPremultiplied);
  EXPECT_NEAR(a.ScanLine(0)[2], 128, 1);
  EXPECT_EQ(a.ScanLine(0)[3], 128);
}

TEST(Regions, RoundRectangleCutsTheCorners) {
  // The right edge is exclusive, so x = 100 lies outside, and the rounded corner leaves (0, 0)
  // out.
  const QRegion r = CreateRoundRectRgn(0, 0, 100, 50, 20, 20);
  EXPECT_TRUE(r.contains(QPoint(50, 25)));
  EXPECT_TRUE(r.contains(QPoint(50, 0)));
  EXPECT_FALSE(r.contains(QPoint(0, 0)));
  EXPECT_FALSE(r.contains(QPoint(100, 25)));
  EXPECT_EQ(CreateRectRgn(1, 1, 5, 5).boundingRect(), QRect(1, 1, 4, 4));
  EXPECT_FALSE(CreateEllipticRgn(0, 0, 10, 10).contains(QPoint(0, 0)));
}
