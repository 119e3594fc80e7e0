// A practitioner shows pictures: opens one from the pictures list, zooms into a part of it by dragging a frame
// over it, gets the whole picture back with a click, and strokes left and right to the next and previous one.
#include "Journey.h"
#include "foundation/xml/XMLModel.h"
#include "uikit/controls/SarnImage.h"

namespace {

QString Shown(TJourney& j) {
  TfVelmora& w = j.Window();
  return QStringLiteral("page %1, item %2, picture %3x%4, mode %5")
      .arg(int(w.currentPage))
      .arg(w.Content().Current().Shown() ? w.Content().Current().Shown()->GetAttribute("Name") : QStringLiteral("none"))
      .arg(w.iMain->Picture()->Width())
      .arg(w.iMain->Picture()->Height())
      .arg(int(w.ScreenModes().current));
}

bool Showing(TJourney& j, const QString& Item) {
  TfVelmora& w = j.Window();
  return w.currentPage == riMovies && w.Content().Current().Shown() &&
         w.Content().Current().Shown()->GetAttribute("Name") == Item && w.iMain->Showing() && !w.iMain->Fading();
}

// Pixels of the zoom frame's blue in a part of the screen.
int FramePixels(const QImage& Screen, const QRect& Part) {
  int n = 0;
  for (int y = Part.top(); y <= Part.bottom(); ++y)
    for (int x = Part.left(); x <= Part.right(); ++x) {
      const QRgb p = Screen.pixel(x, y);
      n += qBlue(p) > 200 && qRed(p) < 40 && qGreen(p) < 40;
    }
  return n;
}

TEST(PicturesJourney, OpenZoomAndStroke) {
  TJourney j("pictures");
  TfVelmora& w = j.Window();
  const QRect window = w.BoundsRect();

  // The pictures list with every picture, not only the favourites.
  j.Click("sibPicture");
  ASSERT_TRUE(j.Until(
      "the pictures list", [&] { return w.currentPage == riPictures; }, [&] { return Shown(j); }));
  if (!j.Tile("sbPictures", "Molars")) j.Click("sibFavoriteControl");
  ASSERT_TRUE(j.Until(
      "every picture in the list", [&] { return j.Tile("sbPictures", "Molars"); }, [&] { return Shown(j); }));
  j.Shot("pictures");
  j.ClickAt(j.ScreenRect(j.Tile("sbPictures", "Molars")).center());
  ASSERT_TRUE(j.Until(
      "the picture in the viewer", [&] { return Showing(j, "Molars"); }, [&] { return Shown(j); }));
  const QRect viewer = j.ScreenRect(w.iMain);
  EXPECT_EQ(FramePixels(j.Shot("picture"), viewer), 0) << "a zoom frame shows over the new picture";
  const QSize whole(w.iMain->Picture()->Width(), w.iMain->Picture()->Height());

  // A frame dragged over the middle of the picture: shown while dragging, then the picture zooms into it.
  const QPoint from = viewer.center() - QPoint(viewer.width() / 8, viewer.height() / 8);
  const QPoint to = viewer.center() + QPoint(viewer.width() / 8, viewer.height() / 8);
  j.Press(from);
  for (int i = 1; i <= 8; ++i)
    j.MoveTo(from + (to - from) * i / 8);
  EXPECT_GT(FramePixels(j.Shot("zoom-frame"), viewer), 0) << "no frame shows while dragging";
  j.Release();
  EXPECT_TRUE(j.Until(
      "the picture zoomed",
      [&] { return w.iMain->Picture()->Width() < whole.width() && w.iMain->Picture()->Height() < whole.height(); },
      [&] { return Shown(j); }));
  EXPECT_EQ(FramePixels(j.Shot("zoomed"), viewer), 0) << "the zoom frame stays after the zoom";
  EXPECT_EQ(w.BoundsRect(), window) << "the zoom drag moved the window";

  // A click shows the whole picture again.
  j.ClickAt(viewer.center());
  EXPECT_TRUE(j.Until(
      "the whole picture", [&] { return QSize(w.iMain->Picture()->Width(), w.iMain->Picture()->Height()) == whole; },
      [&] { return Shown(j); }));

  // Strokes: to the left the next picture of the group, to the right the previous one.
  const int y = viewer.center().y();
  j.Drag(QPoint(viewer.right() - viewer.width() / 5, y), QPoint(viewer.left() + viewer.width() / 5, y), 6);
  EXPECT_TRUE(j.Until(
      "the next picture", [&] { return Showing(j, "Incisors"); }, [&] { return Shown(j); }));
  EXPECT_EQ(FramePixels(j.Shot("stroke-left"), viewer), 0) << "the stroke left a zoom frame";
  j.Drag(QPoint(viewer.left() + viewer.width() / 5, y), QPoint(viewer.right() - viewer.width() / 5, y), 6);
  EXPECT_TRUE(j.Until(
      "the previous picture", [&] { return Showing(j, "Molars"); }, [&] { return Shown(j); }));
  EXPECT_EQ(FramePixels(j.Shot("stroke-right"), viewer), 0) << "the stroke left a zoom frame";
  EXPECT_EQ(w.BoundsRect(), window) << "the strokes moved the window";
}

} // namespace
