// The search and the feature-set page on the demo content, saved as build/tests/shell/output/search-*.png for a
// look by eye: a search marks the lists and its summary opens over them with links; the feature-set page shows a
// tile per set, the sets' hits after a search, and a click on a tile shows its presentations. What a user would
// notice first is checked in numbers: only hits show, the tiles share the page without overlapping, and closing
// while a search runs leaves no worker and delivers no hit.
#include "LibraryWindow.h"
#include "library/ListsView.h"
#include "tests/ScreenShot.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/AlbumsView.h"
#include "library/PresentationsView.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Actions.h"
#include "platform/ui/StdCtrls.h"
#include "library/FeatureSetsView.h"
#include "library/search/SearchView.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/DropdownMarkup.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"

#include <QMouseEvent>
#include <QTemporaryDir>

namespace {
// The window with the summary's panel, a window of its own, over it when it is open.
void Save(TfVelmora& w, const QString& name) {
  QImage image = ShotOf(w);
  auto* summary = w.Named<TSarnDropdownBox>("bddbSearchSummary");
  if (summary->DroppedDown()) {
    TWinControl* panel = summary->Panel();
    const QPoint at = w.ScreenToClient(panel->ClientToScreen(QPoint(0, 0)));
    panel->PaintTo(image, at.x(), at.y());
  }
  SaveShot(image, QStringLiteral("shell"), name);
}

// Each tile's name has its dark back 3 pixels around it.
void ExpectNameBacksAroundTheNames(TfVelmora& w) {
  for (TWinControl* tile : FeatureTiles(w)) {
    const QRect name = SubControl<TControl>(tile, "lFeaturesetName")->BoundsRect();
    EXPECT_EQ(SubControl<TControl>(tile, "iFeaturesetNameBack")->BoundsRect(), name.adjusted(-3, -3, 3, 3))
        << tile->Name().toStdString();
  }
}

class SearchScreenshot : public LibraryWindow {
protected:
  TSarnSearch* box() { return w().Named<TSarnSearch>("ssSearch"); }
  TSarnDropdownBox* summary() { return w().Named<TSarnDropdownBox>("bddbSearchSummary"); }
  void Show(const char* action) { ShowPage(action); }
  // Searches as the box's Enter does and waits until the lists show the hits under the summary.
  void Search(const QString& text) {
    box()->SetSearchText(text);
    w().Search().ssSearchSearch();
    ASSERT_TRUE(ProcessUntil([&] { return w().Search().Active() && summary()->Visible(); }, 30000))
        << text.toStdString();
  }
};
} // namespace

TEST_F(SearchScreenshot, AnimationsShowOnlyTheHitsUnderTheSummary) {
  Show("aViewAnimations");
  Search("open*");
  auto* movies = w().Named<TWinControl>("sbMovies");
  int shown = 0, hidden = 0;
  for (TDragPanel* panel : GroupPanels(movies))
    for (TWinControl* tile : PanelTiles(panel)) {
      if (!panel->Visible() || !tile->Visible()) {
        ++hidden;
        continue;
      }
      ++shown;
      TXMLElement* item = ElementOf(tile);
      EXPECT_TRUE(w().Search().SearchSelect(item)) << item->GetAttribute("Name").toStdString();
    }
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, 0) << "a search that finds some hides the others";
  EXPECT_TRUE(summary()->Caption().startsWith("Search found: ")) << summary()->Caption().toStdString();
  // Where there is room the title stays, moved to the left of the summary.
  if (w().lTitle->Visible()) {
    EXPECT_EQ(w().lTitle->Alignment(), TAlignment::taLeftJustify);
  }
  const QRect searchBox(box()->Left(), box()->Top(), box()->Width(), box()->Height());
  const QRect summaryBox(summary()->Left(), summary()->Top(), summary()->Width(), summary()->Height());
  EXPECT_FALSE(searchBox.intersects(summaryBox));
  summary()->SetDropdown(true);
  ASSERT_TRUE(summary()->DroppedDown());
  Save(w(), "search-summary.png");

  // The box's completions: the keywords that match, at most as many as asked for, in order.
  QStringList completions;
  w().Search().ssSearchPartialSearch("chew*", completions, 8);
  EXPECT_TRUE(completions.contains("Chewing")) << completions.join('|').toStdString();
  for (const QString& c : completions)
    EXPECT_TRUE(c.contains("chew", Qt::CaseInsensitive)) << c.toStdString();
  completions.clear();
  w().Search().ssSearchPartialSearch("*", completions, 3);
  EXPECT_EQ(completions.size(), 3);

  // The pictures link shows the pictures page.
  summary()->OnLinkCallback(w().Xlate("Pictures"));
  EXPECT_FALSE(summary()->DroppedDown());
  EXPECT_EQ(w().currentPage, riPictures);
  // Emptying the box, or its clear button, brings every item and the title back.
  for (const bool clearButton : {false, true}) {
    if (clearButton) {
      Search("open*");
      box()->XButton()->OnClick(box()->XButton());
    } else {
      box()->SetSearchText(QString());
      w().Search().tSearchDelayTimer();
    }
    EXPECT_FALSE(w().Search().Active()) << clearButton;
    EXPECT_FALSE(summary()->Visible()) << clearButton;
    EXPECT_TRUE(w().lTitle->Visible()) << clearButton;
  }
  Show("aViewAnimations");
  ASSERT_TRUE(ProcessUntil([&] {
    for (TDragPanel* panel : GroupPanels(movies))
      for (TWinControl* tile : PanelTiles(panel))
        if (!panel->Visible() || !tile->Visible()) return false;
    return true;
  }));
}

TEST_F(SearchScreenshot, FeatureSetPageAndItsHits) {
  ASSERT_EQ(w().currentPage, riFeatureSet) << "a first start opens on the feature sets";
  const int sets = FeatureSetCount(w());
  ASSERT_GT(sets, 1) << "the demo content has feature sets";
  QList<TWinControl*> tiles = FeatureTiles(w());
  ASSERT_EQ(tiles.size(), sets);
  const QRect page(0, 0, w().FeatureSets().Page()->ClientWidth(), w().FeatureSets().Page()->ClientHeight());
  int fontSize = -1;
  for (qsizetype i = 0; i < tiles.size(); ++i) {
    const QRect r = tiles[i]->BoundsRect();
    EXPECT_TRUE(page.contains(r)) << i;
    EXPECT_GT(r.width(), 50) << i;
    EXPECT_GT(r.height(), 50) << i;
    for (qsizetype j = 0; j < i; ++j)
      EXPECT_FALSE(r.intersects(tiles[j]->BoundsRect())) << i << " and " << j;
    auto* name = SubControl<TLabel>(tiles[i], "lFeaturesetName");
    EXPECT_FALSE(name->Caption().isEmpty());
    EXPECT_TRUE(QRect(0, 0, r.width(), r.height()).contains(name->BoundsRect())) << i;
    if (fontSize < 0) fontSize = name->Font()->Size();
    EXPECT_EQ(name->Font()->Size(), fontSize) << "every name in one size";
  }
  ExpectNameBacksAroundTheNames(w());
  Save(w(), "search-feature-sets.png");

  // After a search the sets holding hits say how many; the summary lists the sets.
  Search("chew*");
  ASSERT_TRUE(ProcessUntil([&] {
    for (TWinControl* tile : FeatureTiles(w()))
      if (SubControl<TLabel>(tile, "lFeaturesetName")->Caption().contains("Found: ")) return true;
    return false;
  }));
  for (TWinControl* tile : FeatureTiles(w())) {
    const bool found = SubControl<TLabel>(tile, "lFeaturesetName")->Caption().contains("Found: ");
    EXPECT_EQ(SubControl<TControl>(tile, "ssSSearchMarker")->Visible(), found);
  }
  ExpectNameBacksAroundTheNames(w()); // the names found have a second line
  EXPECT_GE(summary()->DataLines(), 3 + sets);
  summary()->SetDropdown(true);
  Save(w(), "search-feature-sets-found.png");
  summary()->SetDropdown(false);

  // The pointer over the second tile lights it up; a click on it shows that set's presentations.
  tiles = FeatureTiles(w());
  auto* image = SubControl<TControl>(tiles[1], "iFeatureSet");
  w().FeatureSets().iFeatureSetMouseEnter(image);
  EXPECT_TRUE(SubControl<TControl>(tiles[1], "iFeatureSetOverlay")->Visible());
  Save(w(), "search-feature-set-hover.png");
  auto* set = reinterpret_cast<TXMLElement*>(image->Tag());
  ASSERT_TRUE(set);
  image->Click();
  EXPECT_EQ(w().currentPage, riPresentations);
  EXPECT_EQ(w().Content().PresentationsXML, set);
  EXPECT_EQ(w().FeatureSets().CurrentName(), set->GetAttribute("Name"));
  ASSERT_TRUE(ProcessUntil([&] { return w().FeatureSets().NamePanel()->Visible(); }))
      << "the set's name shows over the list";
  const QRect name = w().FeatureSets().NamePanel()->BoundsRect();
  auto* list = w().Named<TWinControl>("sbPresentations");
  const QRect listArea(w().pArea->ScreenToClient(list->ClientToScreen(QPoint(0, 0))),
                       QSize(list->ClientWidth(), list->ClientHeight()));
  EXPECT_TRUE(listArea.contains(name)) << "at the list's top right";
  EXPECT_EQ(w().Named<TSarnDropdown>("sddFeatureName")->Selected(), w().Content().DisplayNameFromXML(set));
  Save(w(), "search-feature-set-chosen.png");
}

// The box's completions hold the pictures of every album once their folder has been listed, and no longer
// those of an album removed.
TEST_F(SearchScreenshot, AlbumPicturesJoinTheCompletionsOnceListed) {
  QTemporaryDir folder;
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("zebrafish.png")));
  const auto completions = [this] {
    QStringList found;
    w().Search().ssSearchPartialSearch("zebra*", found, 8);
    return found;
  };
  ASSERT_TRUE(w().Content().AlbumsXML->GetFirstElementByName("ALBUM")) << "the demo content has an album before it";
  TXMLElement* album = w().Content().AlbumsXML->NewElement("ALBUM");
  album->SetAttribute("FOLDER", folder.path());
  album->SetAttribute("SEQ", "99");
  EXPECT_TRUE(completions().isEmpty()) << "the folder is not listed yet";
  w().Lists().RebuildAtNextRefresh(riAlbums);
  Show("aViewPictures");
  ASSERT_TRUE(ProcessUntil([&] { return album->ElementCount() == 1; }));
  EXPECT_EQ(completions(), QStringList{"zebrafish"});
  w().AlbumsView().RemoveAlbum(album, false);
  EXPECT_TRUE(completions().isEmpty());
}

// The favourites filter turned on during a search runs the search again, so that the summary counts the
// favourites among the hits.
TEST_F(SearchScreenshot, TheFavouritesFilterDuringASearchRunsItAgain) {
  Show("aViewAnimations");
  Search("o*");
  ASSERT_TRUE(summary()->Caption().startsWith("Search found: ")) << summary()->Caption().toStdString();
  auto* filter = w().Named<TSarnImageButton>("sibFavoriteControl");
  filter->SetButtonState(TSarnImageButtonState::sibsDown); // as its click leaves it
  w().Lists().sibFavoriteControlClick(filter);
  EXPECT_TRUE(ProcessUntil([&] { return summary()->Caption().startsWith("Search found (+ non-favorites): "); }, 30000))
      << summary()->Caption().toStdString();
}

// The summary's favourites links set the lists' filter as its button does; a set's link selects that set and shows
// its presentations, and shows them again from another page once it is the set chosen.
TEST_F(SearchScreenshot, SummaryLinksSetTheFilterAndShowASetsPresentations) {
  Show("aViewAnimations");
  Search("o*");
  auto* filter = w().Named<TSarnImageButton>("sibFavoriteControl");
  summary()->OnLinkCallback("FavOn");
  EXPECT_EQ(filter->ButtonState(), TSarnImageButtonState::sibsDown);
  summary()->OnLinkCallback("FavOff");
  EXPECT_EQ(filter->ButtonState(), TSarnImageButtonState::sibsNormal);

  TXMLElement* first = w().Content().FeaturesXML->GetFirstElementByName("FEATURE");
  ASSERT_TRUE(first);
  TXMLElement* second = w().Content().FeaturesXML->GetNextElementByName(first);
  ASSERT_TRUE(second) << "the demo content has two sets";
  for (TXMLElement* set : {first, second}) {
    const std::string name = set->GetAttribute("Name").toStdString();
    w().presentationMode = pmFeatureSet;
    summary()->OnLinkCallback(MarkupEscape(w().Content().DisplayNameFromXML(set)));
    EXPECT_EQ(w().FeatureSets().Current(), set) << name;
    EXPECT_EQ(w().currentPage, riPresentations) << name;
    EXPECT_EQ(w().presentationMode, pmPresentations) << name;
    Show("aViewAnimations");
    summary()->OnLinkCallback(MarkupEscape(w().Content().DisplayNameFromXML(set)));
    EXPECT_EQ(w().currentPage, riPresentations) << name << ": the set chosen, shown again";
  }
}

// Last: the close ends the application's run, and no window of this process starts after it.
TEST_F(SearchScreenshot, ClosingWhileASearchRunsDeliversNothing) {
  Show("aViewAnimations");
  box()->SetSearchText("o?en");
  w().Search().tSearchDelayTimer();
  w().Named<TAction>("aClose")->Execute();
  ASSERT_TRUE(Application()->Terminated());
  EXPECT_FALSE(w().Search().Active());
  QCoreApplication::sendPostedEvents();
  CheckSynchronize();
  EXPECT_FALSE(w().Search().Active()) << "no hit arrives after the close";
  EXPECT_FALSE(summary()->Visible());
}
