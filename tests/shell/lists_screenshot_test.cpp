// The library lists on the demo content, saved as build/tests/shell/output/list-*.png for a look by eye: the
// animations, pictures (groups and the album), presentations and the user's presentations; and what a user
// would notice first checked in numbers: every group has its panel and every item its tile.
#include "MainWindowRun.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/lists/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"

#include <QSaveFile>
#include <QTemporaryDir>

namespace {
void Save(TfVelmora& w, const QString& name) {
  QImage image(w.Width(), w.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  w.PaintTo(image, 0, 0);
  const QString folder = QStringLiteral(VELMORA_BINARY_DIR "/tests/shell/output");
  ASSERT_TRUE(QDir().mkpath(folder));
  QSaveFile file(folder + "/" + name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&file, "PNG"));
  ASSERT_TRUE(file.commit());
}

int VisibleTiles(TWinControl* box) {
  int n = 0;
  for (TDragPanel* panel : GroupPanels(box))
    for (TWinControl* tile : PanelTiles(panel))
      n += panel->Visible() && tile->Visible();
  return n;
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
