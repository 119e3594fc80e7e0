#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnImage.h"

namespace {

void Fill(TPicture& picture, int w, int h, TColor color) {
  TBitmap bitmap(w, h);
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(QRect(0, 0, w, h));
  picture.SetGraphic(&bitmap);
}

// The fades run on images small enough that the toolkit draws them on the calling thread (it
// spreads large pictures over a thread pool of its own that the thread sanitizer cannot see into).
struct ImageFixture {
  TForm form{nullptr};
  TSarnImage* image;
  explicit ImageFixture(int Size = 40) {
    form.SetBounds(0, 0, Size + 20, Size + 20);
    form.SetColor(clBlue);
    image = new TSarnImage(&form);
    image->SetParent(&form);
    image->SetBounds(0, 0, Size, Size);
    form.Show();
  }
};

} // namespace

TEST(SarnImage, PreparedPictureIsFittedOnTheParentsColour) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "large pictures are drawn on the toolkit's own thread pool";
#endif
  ImageFixture f(400);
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
  Fill(a, 4, 3, clRed);
  Fill(b, 3, 4, clLime);
  f.image->SetPicture(&a);
  f.image->FadeTo(&b, 0);
  EXPECT_TRUE(f.image->Fading());
  ASSERT_TRUE(ProcessUntil([&] { return !f.image->Fading(); }));
  EXPECT_EQ(f.image->FadeAlpha(), 255);
  EXPECT_EQ(f.image->Picture()->Width(), 3);
  QImage shown(40, 40, QImage::Format_RGB32);
  shown.fill(Qt::black);
  f.image->PaintTo(shown, 0, 0);
  EXPECT_EQ(shown.pixel(1, 2) & 0xFFFFFF, 0x00FF00u); // the new picture, drawn the ordinary way

}

TEST(SarnImage, FadeOutEndsAtFullStrength) {
  ImageFixture f;
  TPicture a;
  Fill(a, 4, 3, clRed);
  f.image->SetPicture(&a);
  f.image->FadeOut(30);
  ASSERT_TRUE(ProcessUntil([&] { return !f.image->Fading(); }));
  EXPECT_EQ(f.image->FadeAlpha(), 255);
  EXPECT_TRUE(f.image->Visible());
}

TEST(SarnImage, FreedOrStoppedInTheMiddleOfAFade) {
  ImageFixture f;
  TPicture a, b;
  Fill(a, 4, 3, clRed);
  Fill(b, 4, 3, clLime);
  f.image->SetPicture(&a);
  // Each fade starts at strength 0; its worker has run once the strength has grown.
  const auto underway = [&] { return f.image->FadeAlpha() > 0; };
  f.image->FadeTo(&b, 2000);
  ASSERT_TRUE(ProcessUntil(underway));
  f.image->FadeTo(&a, 2000); // replaces the running fade
  ASSERT_TRUE(ProcessUntil(underway));
  f.image->FadeStop();
  EXPECT_FALSE(f.image->Fading());
  f.image->FadeIn(2000);
  ASSERT_TRUE(ProcessUntil(underway));
  Free(f.image);                    // joins its workers
  Application()->ProcessMessages(); // nothing the workers left behind reaches the freed image
}
