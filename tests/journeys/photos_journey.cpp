// A practitioner's pictures as they were meant: a phone's photo taken upright stands upright in the album's tiles and
// on the main screen, and the session preview shows each picture a session showed, in a fresh account too, never the
// placeholder of a hidden one.
#include "Journey.h"
#include "content/SessionLogTrim.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/DateUtils.h"
#include "tools/camerajpeg/CameraJpeg.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/SarnImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

namespace {

// The mean colour of a part of the screen.
QColor Mean(const QImage& Screen, const QRect& Part) {
  int64_t r = 0, g = 0, b = 0, n = 0;
  for (int y = Part.top(); y <= Part.bottom(); ++y)
    for (int x = Part.left(); x <= Part.right(); ++x) {
      const QRgb p = Screen.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
      ++n;
    }
  return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// What a person sees of a picture on the screen: "upright" when its upper part is red and its lower part blue
// across its width, else the colours of its four quarters.
QString Standing(const QImage& Screen, const QRect& Picture) {
  const QPoint c = Picture.center();
  const int dx = Picture.width() / 5, dy = Picture.height() / 4;
  const auto red = [](QColor k) { return k.red() > 150 && k.blue() < 100; };
  const auto blue = [](QColor k) { return k.blue() > 150 && k.red() < 100; };
  const QColor tl = Screen.pixelColor(c + QPoint(-dx, -dy)), tr = Screen.pixelColor(c + QPoint(dx, -dy));
  const QColor bl = Screen.pixelColor(c + QPoint(-dx, dy)), br = Screen.pixelColor(c + QPoint(dx, dy));
  if (red(tl) && red(tr) && blue(bl) && blue(br)) return QStringLiteral("upright");
  return QStringList{tl.name(), tr.name(), br.name(), bl.name()}.join(' ');
}

TEST(PhotosJourney, APhonesPhotoStandsUpright) {
  // A phone held upright stores its photo turned a quarter to the left and says so in its Exif block.
  QTemporaryDir folder;
  QImage upright(600, 800, QImage::Format_RGB32);
  upright.fill(Qt::blue);
  QPainter(&upright).fillRect(0, 0, 600, 400, Qt::red);
  TCameraJpeg how;
  how.orientation = 6;
  how.thumbnail = upright.scaled(120, 160).transformed(QTransform().rotate(-90));
  const QString photo = folder.filePath("IMG_0001.JPG");
  QFile file(photo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(CameraJpeg(upright.transformed(QTransform().rotate(-90)), how));
  file.close();
  // The folder is an album of the user's.
  TJourney j("photo-upright", {}, [&] {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME") + "/VelmoraV1";
    QDir().mkpath(home);
    TXML doc;
    TXMLElement* album = doc.NewElement("VELMORA")->NewElement("ALBUMS")->NewElement("ALBUM");
    album->SetAttribute("FOLDER", folder.path());
    album->SetAttribute("SEQ", "5");
    album->SetAttribute("DISPLAYNAME", "Phone");
    doc.XMLToFile(home + "/Velmora.mvs");
  });
  ASSERT_FALSE(HasFatalFailure());
  TfVelmora& w = j.Window();
  const auto state = [&](const QRect& Picture) {
    return QStringLiteral("page %1, tile %2, seen %3")
        .arg(int(w.currentPage))
        .arg(bool(j.Tile("sbPictures", photo)))
        .arg(Picture.isEmpty() ? QStringLiteral("nothing") : Standing(j.Look(), Picture));
  };

  // Its tile in the pictures list.
  j.Click("sibPicture");
  ASSERT_TRUE(j.Until(
      "the pictures list", [&] { return w.currentPage == riPictures; }, [&] { return state({}); }));
  j.Settle();
  if (!j.Tile("sbPictures", photo)) j.Click("sibFavoriteControl");
  ASSERT_TRUE(j.Until(
      "the photo's tile", [&] { return j.Tile("sbPictures", photo); }, [&] { return state({}); }));
  const QRect tile = j.ScreenRect(j.Tile("sbPictures", photo));
  EXPECT_TRUE(j.Until(
      "the photo upright in its tile", [&] { return Standing(j.Look(), tile) == "upright"; },
      [&] { return state(tile); }));
  j.Shot("tile");

  // On the main screen.
  j.ClickAt(tile.center());
  ASSERT_TRUE(j.Until(
      "the photo on the main screen",
      [&] { return w.currentPage == riMovies && w.iMain->Showing() && !w.iMain->Fading(); },
      [&] { return state({}); }));
  const QRect viewer = j.ScreenRect(w.iMain);
  EXPECT_TRUE(j.Until(
      "the photo upright on the main screen", [&] { return Standing(j.Look(), viewer) == "upright"; },
      [&] { return state(viewer); }));
  EXPECT_GT(w.iMain->Picture()->Height(), w.iMain->Picture()->Width());
  j.Shot("viewer");
}

// The picture of the preview's panel of a log entry, when it shows.
TControl* PreviewPicture(TJourney& j, const TXMLElement* Entry) {
  auto* box = j.Find<TWinControl>("sbSessionPreview");
  for (int i = 0; i < box->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TWinControl*>(box->Controls(i));
        panel && panel->Showing() && panel->Tag() == reinterpret_cast<intptr_t>(Entry))
      if (TControl* picture = GetSubControlByName(panel, QStringLiteral("iSessionNote")); picture && picture->Showing())
        return picture;
  return nullptr;
}

TEST(PhotosJourney, TheSessionPreviewShowsThePicturesShown) {
  // A session of a fresh account that showed the molars twice: from the teeth group (whose entry names the
  // group's thumbnail) and from a presentation (whose entry names none).
  TJourney j("preview-pictures", {}, [] {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/VelmoraV1";
    QDir().mkpath(folder);
    const QString stamp = QString::number(SessionTimeStamp(Now()));
    TXML doc;
    TXMLElement* log = doc.NewElement("VELMORA")->NewElement("RECORDING");
    TXMLElement* start = log->NewElement("SESSIONMARKER");
    start->SetAttribute("MARKTYPE", "START");
    start->SetAttribute("TITLE", "Molars");
    start->SetAttribute("TIMESTAMP", stamp);
    for (const QString& thumbnail : {QStringLiteral("pictures\\molars.png"), QString()}) {
      TXMLElement* item = log->NewElement("Image");
      item->SetAttribute("Name", "Molars");
      if (!thumbnail.isEmpty()) item->SetAttribute("THUMBNAIL", thumbnail);
      item->SetAttribute("TIMESTAMP", stamp);
    }
    TXMLElement* end = log->NewElement("SESSIONMARKER");
    end->SetAttribute("MARKTYPE", "END");
    end->SetAttribute("TIMESTAMP", stamp);
    doc.XMLToFile(folder + "/Velmora.mvs");
  });
  ASSERT_FALSE(HasFatalFailure());
  TfVelmora& w = j.Window();
  TXMLElement* log = w.Content().SessionRecordXML;
  ASSERT_EQ(log->ElementCount(), 4);

  j.Click("sibSessionPreview");
  ASSERT_TRUE(j.Until(
      "the session preview page", [&] { return w.currentPage == riSessionPreview; },
      [&] { return QStringLiteral("page %1").arg(int(w.currentPage)); }));
  // The molars' picture is dark blue at its top left; the placeholder of a hidden picture is dark red there.
  for (int i : {1, 2}) {
    const TXMLElement* entry = log->GetElement(i);
    QColor seen;
    EXPECT_TRUE(j.Until(
        QStringLiteral("the molars in panel %1").arg(i),
        [&] {
          TControl* picture = PreviewPicture(j, entry);
          if (!picture) return false;
          const QRect shown = j.ScreenRect(picture);
          seen = Mean(j.Look(), QRect(shown.topLeft() + QPoint(2, 2), shown.size() / 6));
          return seen.blue() > seen.red() + 20;
        },
        [&] {
          return QStringLiteral("picture showing %1, mean colour %2")
              .arg(bool(PreviewPicture(j, entry)))
              .arg(seen.name());
        }));
  }
  j.Shot("preview");
}

} // namespace
