// Pictures of the main window for a look by eye: each page in a normal window, and the main screen maximised
// and full screen, in build/tests/shell/output/page-*.png.
#include "MainWindowRun.h"
#include "platform/ui/Actions.h"
#include "tests/ScreenShot.h"

namespace {

// The window as it paints itself; false when nothing but one colour came out. The image starts magenta, so
// anything the window leaves unpainted shows; the movie player's own window comes out black.
bool Save(TfVelmora& w, const QString& name) {
  const QImage image = ShotOf(w, Qt::magenta);
  SaveShot(image, QStringLiteral("shell"), "page-" + name + ".png");
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7)
      if (image.pixel(x, y) != first) return true;
  return false;
}

TEST(ChromeScreenshot, EveryPageMaximisedAndFullScreen) {
  // At debug level 1, so that the debug page is one of the pages.
  MainWindowRun run(kDemoData, {"-D"});
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  w.SetScreenMode(smNormal);
  w.SetBounds(20, 20, 1200, 800);
  auto go = [&w](const char* action) {
    TAction* a = w.Named<TAction>(action);
    a->SetTag(1);
    w.AdjustMainArea(a);
    a->SetTag(0);
    Application()->ProcessMessages();
  };
  const struct {
    const char* action;
    const char* name;
  } pages[] = {{"aViewNone", "main"},
               {"aViewPresentations", "presentations"},
               {"aViewAnimations", "animations"},
               {"aViewPictures", "pictures"},
               {"aViewAlbums", "albums"},
               {"aViewFeatureSet", "featuresets"},
               {"aDebugShowXML", "debug"}};
  for (const auto& p : pages) {
    go(p.action);
    EXPECT_TRUE(Save(w, QString::fromLatin1(p.name))) << p.name;
  }
  go("aViewNone");
  w.Named<TAction>("aMaximize")->Execute();
  Application()->ProcessMessages();
  EXPECT_TRUE(Save(w, "maximised"));
  w.Named<TAction>("aFullScreen")->Execute();
  Application()->ProcessMessages();
  EXPECT_EQ(w.BoundsRect(), Screen()->MonitorFromPoint(w.BoundsRect().topLeft()).BoundsRect);
  EXPECT_TRUE(Save(w, "fullscreen"));
}

} // namespace
