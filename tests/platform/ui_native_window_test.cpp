// A control whose native window another library draws into: the toolkit never paints it, yet a picture of
// its form shows it black rather than leaving it unpainted.
#include "UiTestEnvironment.h"

#include "platform/ui/NativeWindow.h"

TEST(NativeWindow, APictureOfTheFormShowsItBlack) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 100, 100);
  form.SetColor(clLime);
  auto* native = new TNativeWindowControl(&form);
  native->SetParent(&form);
  native->SetBounds(20, 20, 60, 60);
  native->NativeHandle(); // its window made (an id only on the X server)
  QImage out(100, 100, QImage::Format_ARGB32);
  out.fill(Qt::magenta);
  form.PaintTo(out, 0, 0);
  EXPECT_EQ(out.pixelColor(50, 50), QColor(Qt::black));
  EXPECT_EQ(out.pixelColor(79, 79), QColor(Qt::black));
  EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::green));
  EXPECT_EQ(out.pixelColor(80, 80), QColor(Qt::green));
}
