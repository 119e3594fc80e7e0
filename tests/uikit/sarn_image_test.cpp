#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnImage.h"

namespace {

void Fill(TPicture& picture, int w, int h, TColor color) {
  TBitmap bitmap(w, h);
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(QRect(0, 0, w, h));
  picture.SetGraphic(&bitmap);
}

struct ImageFixture {
  TForm form{nullptr};
  TSarnImage* image;
  ImageFixture() {
    form.SetBounds(0, 0, 420, 420);
    form.SetColor(clBlue);
    image = new TSarnImage(&form);
    image->SetParent(&form);
    image->SetBounds(0, 0, 400, 400);
    form.Show();
  }
};

} // namespace

TEST(SarnImage, PreparedPictureIsFittedOnTheParentsColour) {
  ImageFixture f;
  TPicture picture;
  Fill(picture, 40, 30, clRed); // 4:3
  QRect out;
  QImage bitmap;
  f.image->PrepareBitmap(picture.Graphic(), out, 255, bitmap, QRect());
  EXPECT_EQ(out, QRect(0, 50, 400, 300));
  EXPECT_EQ(bitmap.pixel(200, 150) & 0xFFFFFF, 0xFF0000u);
  f.image->PrepareBitmap(picture.Graphic(), out, 255, bitmap, QRect(0, 0, 400, 400));
  EXPECT_EQ(out, QRect(0, 0, 400, 400));
  EXPECT_EQ(bitmap.pixel(200, 10) & 0xFFFFFF, 0x0000FFu); // the parent's colour around the picture
  EXPECT_EQ(bitmap.pixel(200, 60) & 0xFFFFFF, 0xFF0000u);
  f.image->PrepareBitmap(picture.Graphic(), out, 0, bitmap, QRect());
  EXPECT_EQ(bitmap.pixel(200, 150) & 0xFFFFFF, 0x0000FFu); // alpha 0: only the parent's colour
}

TEST(SarnImage, CrossFadeOfZeroTimeCompletes) {
  ImageFixture f;
  TPicture a, b;
  Fill(a, 40, 30, clRed);
  Fill(b, 30, 40, clLime);
  f.image->SetPicture(&a);
  f.image->FadeTo(&b, 0);
  EXPECT_TRUE(f.image->Fading());
  ASSERT_TRUE(ProcessUntil([&] { return !f.image->Fading(); }));
  EXPECT_EQ(f.image->FadeAlpha(), 255);
  EXPECT_EQ(f.image->Picture()->Width(), 30);
  QImage shown(400, 400, QImage::Format_RGB32);
  shown.fill(Qt::black);
  f.image->PaintTo(shown, 0, 0);
  EXPECT_EQ(shown.pixel(15, 20) & 0xFFFFFF, 0x00FF00u); // the new picture, drawn the ordinary way

}

TEST(SarnImage, FadeOutEndsAtFullStrength) {
  ImageFixture f;
  TPicture a;
  Fill(a, 40, 30, clRed);
  f.image->SetPicture(&a);
  f.image->FadeOut(30);
  ASSERT_TRUE(ProcessUntil([&] { return !f.image->Fading(); }));
  EXPECT_EQ(f.image->FadeAlpha(), 255);
  EXPECT_TRUE(f.image->Visible());
}

TEST(SarnImage, FreedOrStoppedInTheMiddleOfAFade) {
  ImageFixture f;
  TPicture a, b;
  Fill(a, 40, 30, clRed);
  Fill(b, 40, 30, clLime);
  f.image->SetPicture(&a);
  f.image->FadeTo(&b, 2000);
  ProcessUntil([] { return false; }, 60);
  f.image->FadeTo(&a, 2000); // replaces the running fade
  ProcessUntil([] { return false; }, 60);
  f.image->FadeStop();
  EXPECT_FALSE(f.image->Fading());
  f.image->FadeIn(2000);
  ProcessUntil([] { return false; }, 60);
  Free(f.image); // joins its workers
  ProcessUntil([] { return false; }, 30);
}
