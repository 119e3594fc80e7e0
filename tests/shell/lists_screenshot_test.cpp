// The library lists on the demo content, saved as build/tests/shell/output/list-*.png for a look by eye: the
// animations, pictures (groups and the album), presentations and the user's presentations; and what a user
// would notice first checked in numbers: every group has its panel and every item its tile.
#include "MainWindowRun.h"
#include "Screenshot.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/lists/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"

#include <QFontMetrics>
#include <QTemporaryDir>

namespace {
void Save(TfVelmora& w, const QString& name) {
  SaveScreenshot(WindowImage(w), name);
}

int VisibleTiles(TWinControl* box) {
  int n = 0;
  for (TDragPanel* panel : GroupPanels(box))
    for (TWinControl* tile : PanelTiles(panel))
      n += panel->Visible() && tile->Visible();
  return n;
}

// Every showing control of every group's information area lies inside it, the caption's lines included.
void ExpectInfoAreasHoldTheirControls(TWinControl* box) {
  for (TDragPanel* panel : GroupPanels(box)) {
    TPanel* info = panel->InfoArea();
    if (!panel->Visible() || !info) continue;
    const QRect area(0, 0, info->Width(), info->Height());
    for (int c = 0; c < info->ControlCount(); ++c) {
      TControl* control = info->Controls(c);
      if (!control->Visible()) continue;
      EXPECT_TRUE(area.contains(control->BoundsRect()))
          << panel->Name().toStdString() << " " << control->Name().toStdString();
    }
    if (auto* caption = dynamic_cast<TLabel*>(GetSubControlByName(info, "lCaption"))) {
      const QFontMetrics metrics(caption->Font()->ToQFont());
      for (const QString& line : caption->Caption().split(QStringLiteral("\r\n")))
        EXPECT_LE(metrics.horizontalAdvance(line), caption->Width()) << line.toStdString();
    }
  }
}

// The update badge, when it shows, sits inside the box it counts for.
void ExpectBadgeInside(TfVelmora& w, const char* box) {
  auto* badge = w.Named<TControl>("pPanelUpdateCount");
  if (!badge->Visible()) return;
  auto* anchor = w.Named<TWinControl>(box);
  const QRect area(anchor->ClientToScreen(QPoint(0, 0)), QSize(anchor->Width(), anchor->Height()));
  const QRect at(badge->ClientToScreen(QPoint(0, 0)), QSize(badge->Width(), badge->Height()));
  EXPECT_TRUE(area.contains(at)) << box;
  EXPECT_GE(at.right(), area.right() - 40) << box << ": in the top right corner";
}

class ListsScreenshot : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    w().SetBounds(0, 0, 1200, 800);
    // Every item listed, the presentations rather than the feature sets.
    w().Named<TSarnImageButton>("sibFavoriteControl")->SetButtonState(TSarnImageButtonState::sibsNormal);
    w().presentationMode = pmPresentations;
  }
  TfVelmora& w() { return *run.w; }
  void Show(const char* action) {
    TAction* a = w().Named<TAction>(action);
    a->SetTag(1);
    w().AdjustMainArea(a);
    a->SetTag(0);
    ProcessUntil([] { return false; }, 1500); // the layout settles, the thumbnails arrive from the cache's worker
  }
  MainWindowRun run;
};
} // namespace

TEST_F(ListsScreenshot, FourListsAndTheAlbum) {
  Show("aViewAnimations");
  auto* movies = w().Named<TWinControl>("sbMovies");
  int references = 0;
  for (int i = 0; i < w().Content().MovieGroupsXML->ElementCount(); ++i)
    references += w().Content().MovieGroupsXML->GetElement(i)->ElementCount();
  EXPECT_EQ(GroupPanels(movies).size(), w().Content().MovieGroupsXML->ElementCount());
  EXPECT_EQ(VisibleTiles(movies), references);
  ExpectInfoAreasHoldTheirControls(movies);
  ExpectBadgeInside(w(), "sbMovies");
  Save(w(), "list-animations.png");

  Show("aViewPictures");
  auto* pictures = w().Named<TWinControl>("sbPictures");
  const int groups = w().Content().ImageGroupsXML ? w().Content().ImageGroupsXML->ElementCount() : 0;
  const int albums = w().Content().AlbumsXML ? w().Content().AlbumsXML->ElementCount() : 0;
  EXPECT_EQ(GroupPanels(pictures).size(), groups + albums);
  ASSERT_TRUE(ProcessUntil([&] {
    QCoreApplication::sendPostedEvents();
    const QList<TDragPanel*> panels = GroupPanels(pictures);
    return !panels.isEmpty() && !PanelTiles(panels.last()).isEmpty();
  })) << "the album's pictures are listed";
  ExpectInfoAreasHoldTheirControls(pictures);
  ExpectBadgeInside(w(), "sbPictures");
  Save(w(), "list-pictures.png");
  // A picture's size, for a JPEG from its header.
  for (const char* name : {"aligner.jpg", "crown.png"}) {
    const QString file = kDemoData + "/DemoAlbum/" + name;
    EXPECT_EQ(w().fileSizeFromName(file), QImage(file).size()) << name;
  }

  Show("aViewPresentations");
  int presentations = 0;
  for (TXMLElement* p = w().Content().PresentationsXML->GetFirstElementByName("PRESENTATION"); p;
       p = w().Content().PresentationsXML->GetNextElementByName(p))
    ++presentations;
  EXPECT_EQ(GroupPanels(w().Named<TWinControl>("sbPresentations")).size(), presentations);
  ExpectInfoAreasHoldTheirControls(w().Named<TWinControl>("sbPresentations"));
  ExpectBadgeInside(w(), "sbPresentations");
  Save(w(), "list-presentations.png");
  if (IsControlShowing(w().Named<TControl>("sbSequences"))) {
    EXPECT_FALSE(GroupPanels(w().Named<TWinControl>("sbSequences")).isEmpty());
  }
}

TEST_F(ListsScreenshot, AWatchedAlbumShowsANewPicture) {
  QTemporaryDir folder;
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("a.png")));
  TXMLElement* album = w().Content().AlbumsXML->NewElement("ALBUM");
  album->SetAttribute("FOLDER", folder.path());
  album->SetAttribute("SEQ", "99");
  w().forceRefreshAlbums = true;
  Show("aViewPictures");
  auto* pictures = w().Named<TWinControl>("sbPictures");
  auto tilesOfLast = [&] {
    const QList<TDragPanel*> panels = GroupPanels(pictures);
    return panels.isEmpty() ? -1 : int(PanelTiles(panels.last()).size());
  };
  ASSERT_EQ(tilesOfLast(), 1);
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("b.png")));
  // The album timer's tick, whenever it comes, finds the change and the refresh it posts lists the new picture.
  EXPECT_TRUE(ProcessUntil([&] {
    w().tAlbumChangeTimer(nullptr);
    return tilesOfLast() == 2;
  }));
}

TEST_F(ListsScreenshot, AFavouriteFollowsOnEveryTileOfItsItem) {
  Show("aViewAnimations");
  // The movie that two groups show.
  QHash<QString, QList<TWinControl*>> tiles;
  for (TDragPanel* panel : GroupPanels(w().Named<TWinControl>("sbMovies")))
    for (TWinControl* tile : PanelTiles(panel))
      tiles[reinterpret_cast<TXMLElement*>(tile->Tag())->GetAttribute("Name")] << tile;
  QList<TWinControl*> twice;
  for (const QList<TWinControl*>& list : tiles)
    if (list.size() > 1) twice = list;
  ASSERT_EQ(twice.size(), 2) << "the demo content shows one movie in two groups";
  auto button = [](TWinControl* tile) {
    return dynamic_cast<TSarnImageButton*>(GetSubControlByName(tile, "sibFavorite"));
  };
  TXMLElement* item = reinterpret_cast<TXMLElement*>(twice[0]->Tag());
  for (const bool on : {true, false}) {
    const auto state = on ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal;
    button(twice[0])->SetButtonState(state); // as the click leaves it
    w().sibFavoriteClick(button(twice[0]));
    EXPECT_EQ(w().Content().isFavorite(item), on);
    EXPECT_EQ(button(twice[1])->ButtonState(), state);
  }
}

TEST_F(ListsScreenshot, TheAlbumsPage) {
  Show("aViewAlbums");
  auto* flow = w().Named<TWinControl>("fpAlbums");
  const int groups = w().Content().ImageGroupsXML ? w().Content().ImageGroupsXML->ElementCount() : 0;
  const int albums = w().Content().AlbumsXML ? w().Content().AlbumsXML->ElementCount() : 0;
  ASSERT_GT(albums, 0) << "the demo content has an album";
  ASSERT_EQ(flow->ControlCount(), groups + albums + 1);
  EXPECT_EQ(flow->Controls(flow->ControlCount() - 1)->Name(), QString("spNewAlbum")) << "the new-album tile is last";
  for (int i = 0; i + 1 < flow->ControlCount(); ++i) {
    auto* tile = dynamic_cast<TWinControl*>(flow->Controls(i));
    ASSERT_TRUE(tile);
    auto* element = reinterpret_cast<TXMLElement*>(tile->Tag());
    ASSERT_TRUE(element);
    const bool album = element->Name() == "ALBUM";
    EXPECT_EQ(GetSubControlByName(tile, "sibDeleteFolder")->Visible(), album) << i;
    auto* title = dynamic_cast<TLabel*>(GetSubControlByName(tile, "albumlTitle"));
    EXPECT_LE(QFontMetrics(title->Font()->ToQFont()).horizontalAdvance(title->Caption()), title->Width()) << i;
    EXPECT_FALSE(title->Hint().isEmpty()) << i;
    EXPECT_TRUE(QRect(QPoint(0, 0), flow->ClientRect().size()).contains(tile->BoundsRect())) << i;
  }
  Save(w(), "list-albums.png");

  // A click on the album shows the pictures page at the album.
  auto* last = dynamic_cast<TWinControl*>(flow->Controls(flow->ControlCount() - 2));
  TXMLElement* album = reinterpret_cast<TXMLElement*>(last->Tag());
  w().iAlbumClick(GetSubControlByName(last, "iAlbum"));
  ASSERT_TRUE(ProcessUntil([&] { return IsControlShowing(w().Named<TControl>("sbPictures")); }));
  EXPECT_EQ(w().currentAlbumXML, nullptr) << "scrolled to once";

  // Removed from its tile: the album goes, its pictures' panel lets go of it, and the page shows one tile less.
  Show("aViewAlbums");
  last = dynamic_cast<TWinControl*>(flow->Controls(flow->ControlCount() - 2));
  ASSERT_EQ(reinterpret_cast<TXMLElement*>(last->Tag()), album);
  w().sibDeleteFolderClick(GetSubControlByName(last, "sibDeleteFolder"));
  EXPECT_EQ(w().Content().AlbumsXML->ElementCount(), albums - 1);
  for (TDragPanel* panel : GroupPanels(w().Named<TWinControl>("sbPictures")))
    EXPECT_NE(reinterpret_cast<TXMLElement*>(panel->Tag()), album);
  w().RefreshAlbums();
  EXPECT_EQ(flow->ControlCount(), groups + albums);
  Show("aViewPictures"); // the posted refresh finds no trace of the album
}
