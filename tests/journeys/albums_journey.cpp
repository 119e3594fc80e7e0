// A practitioner adds the pictures of a folder as an album: Alt+N and a folder chosen in the folder dialog, the
// pictures' thumbnails in the list (a one-colour one too), a picture shown on the main screen, every user picture
// hidden there with Ctrl+H and shown again, the album hidden and shown from its panel, and the album removed after
// a question asked just above its remove button. Next steps through an album in the order its tiles show.
#include "Journey.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "playback/ViewerView.h"
#include "shell/StartupInstance.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/dialogs/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// What the middle of the main screen shows, as a person sees it.
QColor Middle(TJourney& j) {
  return j.Look().pixelColor(j.ScreenRect(j.Window().Viewer().Page()).center());
}

// The round picture: green in its middle.
bool RoundShown(TJourney& j) {
  const QColor c = Middle(j);
  return c.green() > 80 && c.red() < 60 && c.blue() < 60;
}

// The placeholder of a hidden picture: a tooth of it in the middle, light and warm, where the picture was green.
bool PlaceholderShown(TJourney& j) {
  const QColor c = Middle(j);
  return c.red() > 200 && c.green() > 180 && c.red() >= c.blue();
}

QString State(TJourney& j) {
  TfVelmora& w = j.Window();
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  return QStringLiteral("page %1, albums %2, file dialog %3, shown %4 (%5x%6), middle %8, boxes %7")
      .arg(int(w.currentPage))
      .arg(w.Content().AlbumsXML->ElementCount())
      .arg(dialog ? dialog->windowTitle() : QStringLiteral("none"))
      .arg(w.Content().Current().Shown() ? w.Content().Current().Shown()->GetAttribute("Name") : QStringLiteral("none"))
      .arg(w.iMain->Picture()->Width())
      .arg(w.iMain->Picture()->Height())
      .arg(j.Boxes.join(" | "))
      .arg(Middle(j).name());
}

TDragPanel* AlbumPanel(TJourney& j, const QString& Folder) {
  for (TDragPanel* panel : GroupPanels(j.Find<TWinControl>("sbPictures")))
    if (const TXMLElement* e = ElementOf(panel); e && panel->Visible() && e->GetAttribute("FOLDER") == Folder)
      return panel;
  return nullptr;
}

// Alt+N on the pictures page: the folder dialog, the folder typed and taken, the album added.
bool AddAlbum(TJourney& j, const QString& Folder) {
  TfVelmora& w = j.Window();
  TXMLElement* albums = w.Content().AlbumsXML;
  const int before = albums->ElementCount();
  j.Click("sibPicture");
  if (!j.Until(
          "the pictures list", [&] { return w.currentPage == riPictures; }, [&] { return State(j); }))
    return false;
  j.Key("n", {"Alt_L"});
  if (!j.Until(
          "the folder dialog", [&] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
          [&] { return State(j); }))
    return false;
  EXPECT_EQ(qobject_cast<QFileDialog*>(QApplication::activeModalWidget())->fileMode(), QFileDialog::Directory);
  return j.ChooseFile(Folder, "folder-dialog") &&
         j.Until(
             "the album added",
             [&] { return albums->ElementCount() == before + 1 && !QApplication::activeModalWidget(); },
             [&] { return State(j); });
}

// The folder of pictures the crash journey adds as an album, in the journey's home (its restarts find it there).
QString CrashAlbumFolder() {
  return QDir::home().filePath(QStringLiteral("Crash album"));
}

TEST(AlbumsJourney, AFolderOfPicturesInAndOut) {
  QTemporaryDir folder;
  QImage red(320, 240, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(folder.filePath("red.jpg"), "JPEG", 95));
  QImage drawn(320, 240, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    p.setBrush(Qt::darkGreen);
    p.drawEllipse(40, 30, 240, 180);
  }
  ASSERT_TRUE(drawn.save(folder.filePath("round.jpg"), "JPEG", 95));

  TJourney j("albums");
  TfVelmora& w = j.Window();
  TXMLElement* albums = w.Content().AlbumsXML;
  const int before = albums->ElementCount();
  ASSERT_TRUE(AddAlbum(j, folder.path()));
  EXPECT_TRUE(j.Boxes.isEmpty()) << State(j).toStdString();

  // Its pictures in the list, the one-colour one as red as it is.
  ASSERT_TRUE(j.Until(
      "the album's tiles",
      [&] {
        return j.Tile("sbPictures", folder.filePath("red.jpg")) && j.Tile("sbPictures", folder.filePath("round.jpg"));
      },
      [&] { return State(j); }));
  const QRect redTile = j.ScreenRect(j.Tile("sbPictures", folder.filePath("red.jpg")));
  EXPECT_TRUE(j.Until(
      "the red thumbnail drawn",
      [&] {
        const QColor c = j.Look().pixelColor(redTile.center());
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
      },
      [&] { return State(j); }));
  j.Shot("album-tiles");

  // The round picture on the main screen; Ctrl+H hides every user picture there, and again shows it.
  j.ClickAt(j.ScreenRect(j.Tile("sbPictures", folder.filePath("round.jpg"))).center());
  ASSERT_TRUE(j.Until(
      "the picture shown", [&] { return w.currentPage == riMovies && RoundShown(j); }, [&] { return State(j); }));
  j.Shot("picture-shown");
  j.Key("h", {"Control_L"});
  EXPECT_TRUE(j.Until(
      "the placeholder in its place", [&] { return PlaceholderShown(j); }, [&] { return State(j); }));
  j.Shot("user-pictures-hidden");
  j.Key("h", {"Control_L"});
  EXPECT_TRUE(j.Until(
      "the picture again", [&] { return RoundShown(j); }, [&] { return State(j); }));

  // The album's panel: its hide button hides the folder's pictures, and again shows them.
  j.Click("sibPicture");
  ASSERT_TRUE(j.Until(
      "the album's panel", [&] { return AlbumPanel(j, folder.path()); }, [&] { return State(j); }));
  TControl* hide = GetSubControlByNameFragment(AlbumPanel(j, folder.path())->InfoArea(), "sibHideVisibleHideable");
  j.ClickAt(j.ScreenRect(hide).center());
  EXPECT_TRUE(j.Until(
      "the album hidden", [&] { return !albums->GetElement(before)->GetAttribute("Hidden").isEmpty(); },
      [&] { return State(j); }));
  j.Shot("album-hidden");
  hide = GetSubControlByNameFragment(AlbumPanel(j, folder.path())->InfoArea(), "sibHideVisibleHideable");
  j.ClickAt(j.ScreenRect(hide).center());
  EXPECT_TRUE(j.Until(
      "the album shown", [&] { return albums->GetElement(before)->GetAttribute("Hidden").isEmpty(); },
      [&] { return State(j); }));

  // Removing it: the question opens just above the remove button; Yes removes it.
  TControl* remove = GetSubControlByNameFragment(AlbumPanel(j, folder.path())->InfoArea(), "sibCloseVisibleDeletable");
  const QRect button = j.ScreenRect(remove);
  j.ClickAt(button.center());
  TMessageBox* box = nullptr;
  ASSERT_TRUE(j.Until(
      "the question", [&] { return (box = OpenBox()) != nullptr; }, [&] { return State(j); }));
  const QRect asked = j.ScreenRect(box);
  EXPECT_EQ(asked.left(), button.left());
  EXPECT_NEAR(asked.bottom() + 1, button.top(), 2);
  j.Shot("remove-question");
  j.ClickAt(BoxButton(j, box, "Yes").center());
  EXPECT_TRUE(j.Until(
      "the album removed", [&] { return albums->ElementCount() == before && !OpenBox(); }, [&] { return State(j); }));
  j.Shot("album-removed");
}

// The main screen's middle by name, as a person tells the four pictures apart.
QString ColourSeen(TJourney& j) {
  const QColor c = Middle(j);
  const auto high = [](int v) { return v > 180; };
  const auto low = [](int v) { return v < 80; };
  if (high(c.red()) && high(c.green()) && low(c.blue())) return QStringLiteral("yellow");
  if (high(c.red()) && low(c.green()) && low(c.blue())) return QStringLiteral("red");
  if (low(c.red()) && high(c.green()) && low(c.blue())) return QStringLiteral("green");
  if (low(c.red()) && low(c.green()) && high(c.blue())) return QStringLiteral("blue");
  return c.name();
}

// Next (F12) steps through an album's pictures in the order its tiles show them, by name, whatever order the folder
// lists its files in, and the presentation tracker counts in that order.
TEST(AlbumsJourney, NextFollowsTheTilesShown) {
  QTemporaryDir folder;
  const struct {
    const char* Name;
    Qt::GlobalColor Colour;
  } pictures[] = {
      {"IMG_2001.jpg", Qt::red}, {"scan_01.png", Qt::blue}, {"IMG_2007.jpg", Qt::green}, {"IMG_2019.jpg", Qt::yellow}};
  for (const auto& p : pictures) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(p.Colour);
    ASSERT_TRUE(image.save(folder.filePath(p.Name), nullptr, 95));
  }
  QStringList listed;
  for (QDirIterator it(folder.path(), QDir::Files); it.hasNext();) {
    it.next();
    listed << it.fileName();
  }
  QStringList byName = listed;
  byName.sort(Qt::CaseInsensitive);
  ASSERT_NE(listed, byName) << "the folder lists its files in the order of their names";
  TJourney j("album-next", {}, [&] {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME") + "/VelmoraV1";
    QDir().mkpath(home);
    TXML doc;
    TXMLElement* root = doc.NewElement("VELMORA");
    TXMLElement* album = root->NewElement("ALBUMS")->NewElement("ALBUM");
    album->SetAttribute("FOLDER", folder.path());
    album->SetAttribute("SEQ", "5");
    album->SetAttribute("DISPLAYNAME", "Patient");
    // The user file holds what the practice changed of one picture: its element comes before those made for the
    // others, as the user file had it.
    TXMLElement* scan = album->NewElement("Image");
    scan->SetAttribute("FILENAME", folder.filePath("scan_01.png"));
    scan->SetAttribute("Name", folder.filePath("scan_01.png"));
    scan->SetAttribute("DISPLAYNAME", "scan_01.png");
    // Listed once before, it became a favourite as every picture of an album does: its tile shows with the others.
    root->NewElement("FAVORITES")->NewElement("Image")->SetAttribute("Name", folder.filePath("scan_01.png"));
    doc.XMLToFile(home + "/Velmora.mvs");
  });
  ASSERT_FALSE(HasFatalFailure());
  TfVelmora& w = j.Window();
  auto* progress = j.Find<TLabel>("slSequenceProgress");
  const auto state = [&] {
    return QStringLiteral("page %1, seen %2, tracker %3")
        .arg(int(w.currentPage))
        .arg(ColourSeen(j), progress->Caption());
  };

  j.Click("sibPicture");
  const QString first = folder.filePath("IMG_2001.jpg");
  ASSERT_TRUE(j.Until(
      "the album's four tiles",
      [&] {
        return w.currentPage == riPictures && std::all_of(std::begin(pictures), std::end(pictures), [&](const auto& p) {
                 return j.Tile("sbPictures", folder.filePath(p.Name)) != nullptr;
               });
      },
      state));
  j.Settle();
  j.Shot("album-tiles");
  j.ClickAt(j.ScreenRect(j.Tile("sbPictures", first)).center());
  ASSERT_TRUE(j.Until(
      "IMG_2001 on the main screen, 1/4",
      [&] { return w.currentPage == riMovies && ColourSeen(j) == "red" && progress->Caption() == "1/4"; }, state));
  for (const auto& [colour, place] : {std::pair{"green", "2/4"}, {"yellow", "3/4"}, {"blue", "4/4"}}) {
    j.Key("F12");
    EXPECT_TRUE(j.Until(
        QStringLiteral("Next to the %1 picture, %2").arg(colour, place),
        [&] { return ColourSeen(j) == colour && progress->Caption() == place; }, state));
  }
  j.Shot("album-last");
}

// The last of these journeys in this process: the user's close ends the program's run, and no window starts after it.
// The program ends in a crash (killed) a few seconds after an album was added: the next start shows the album.
TEST(AlbumsJourney, AnAlbumAddedOutlivesACrash) {
  const QString userFile = [] {
    TJourney first("albums-crash");
    first.CloseByUser();
    QImage red(320, 240, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_TRUE(QDir().mkpath(CrashAlbumFolder()));
    EXPECT_TRUE(red.save(QDir(CrashAlbumFolder()).filePath("red.jpg"), "JPEG", 95));
    QString name = StartUserFile();
    // The next start adds the album and is killed once its file holds it; the start after it finds the album.
    const auto saved = [&] {
      QFile file(name);
      return file.open(QIODevice::ReadOnly) &&
             file.readAll().contains("FOLDER=\"" + QFile::encodeName(CrashAlbumFolder()) + "\"");
    };
    EXPECT_TRUE(first.RunContinuation("ContinuedAddAnAlbumUntilKilled", saved));
    EXPECT_TRUE(first.RunContinuation("ContinuedTheAlbumAfterTheCrash"));
    return name;
  }();
  EXPECT_TRUE(QDir(QFileInfo(userFile).path()).entryList({"*.damaged"}, QDir::Files).isEmpty());
}

TEST(AlbumsJourney, ContinuedAddAnAlbumUntilKilled) {
  TJourney j("albums-crash");
  ASSERT_TRUE(AddAlbum(j, CrashAlbumFolder()));
  j.Shot("album-added-before-the-crash");
  // Nothing more: the journey that started this program kills it once the user file holds the album.
  j.Until(
      "being killed", [] { return false; }, [] { return QStringLiteral("still running"); }, 10 * TJourney::kWaitMs);
}

TEST(AlbumsJourney, ContinuedTheAlbumAfterTheCrash) {
  TJourney j("albums-crash");
  j.Click("sibPicture");
  ASSERT_TRUE(j.Until(
      "the album's panel and tile",
      [&] {
        return AlbumPanel(j, CrashAlbumFolder()) && j.Tile("sbPictures", QDir(CrashAlbumFolder()).filePath("red.jpg"));
      },
      [&] { return State(j); }))
      << "the album was lost with the crash";
  j.Shot("album-after-the-crash");
}

} // namespace
