// A practitioner finds things in the library: switches the favourites filter off and on, marks and unmarks
// favourites from an animation's tile, a presentation's panel and the main screen, turns the filter on during a
// search, searches for a presentation by its name, picks a feature set from the drop-down, and from the feature sets'
// view follows a set's link in the search's summary to that set's presentations.
#include "Journey.h"
#include "content/ContentVocabulary.h"
#include "content/CurrentItem.h"
#include "library/FeatureSetsView.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/search/SearchView.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/DropdownMarkup.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/controls/ScrollingPopupMenu.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <memory>

namespace {

bool Down(TControl* Button) {
  auto* b = dynamic_cast<TSarnImageButton*>(Button);
  return b && b->ButtonState() == TSarnImageButtonState::sibsDown;
}

// The favourite star on the tile of an item in a list (the first tile showing it).
TControl* Star(TJourney& j, const QString& Box, const QString& Item) {
  TControl* picture = j.Tile(Box, Item);
  return picture ? GetSubControlByName(picture->Parent(), QStringLiteral("sibFavorite")) : nullptr;
}

TXMLElement* Item(TJourney& j, const QString& Box, const QString& Name) {
  TControl* picture = j.Tile(Box, Name);
  return picture ? ElementOf(picture->Parent()) : nullptr;
}

QString State(TJourney& j) {
  TfVelmora& w = j.Window();
  auto* summary = j.Find<TSarnDropdownBox>("bddbSearchSummary");
  return QStringLiteral("page %1, filter down %2, summary \"%3\", search active %4, set %5")
      .arg(int(w.currentPage))
      .arg(Down(j.Find("sibFavoriteControl")))
      .arg(summary->Visible() ? summary->Caption() : QString())
      .arg(w.Search().Active())
      .arg(w.FeatureSets().Current() ? w.FeatureSets().Current()->GetAttribute("Name") : QStringLiteral("none"));
}

// A first start asks for a feature set before the presentations: the first set's picture is clicked.
void PickFirstSet(TJourney& j, bool Shot) {
  TfVelmora& w = j.Window();
  ASSERT_TRUE(j.Until(
      "the feature sets", [&] { return w.currentPage == riFeatureSet && w.FeatureSets().Page()->Showing(); },
      [&] { return State(j); }));
  TControl* first = nullptr;
  for (int i = 0; i < w.FeatureSets().Page()->ControlCount() && !first; ++i)
    if (auto* tile = dynamic_cast<TWinControl*>(w.FeatureSets().Page()->Controls(i));
        tile && tile->Name().endsWith("_0") && tile->Visible())
      first = GetSubControlByName(tile, QStringLiteral("iFeatureSet"));
  ASSERT_TRUE(first) << "no picture of the first set";
  if (Shot) j.Shot("feature-sets");
  j.ClickAt(j.ScreenRect(first).center());
  ASSERT_TRUE(j.Until(
      "the presentations of the set", [&] { return w.currentPage == riPresentations && w.FeatureSets().Current(); },
      [&] { return State(j); }));
}

TScrollingPopupForm* OpenList() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TScrollingPopupForm*>(Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

TDragPanel* PanelOf(TJourney& j, const QString& Box, const QString& Name) {
  for (TDragPanel* panel : GroupPanels(j.Find<TWinControl>(Box)))
    if (const TXMLElement* e = ElementOf(panel); e && panel->Visible() && e->GetAttribute("Name") == Name) return panel;
  return nullptr;
}

int ShowingTiles(TDragPanel* Panel) {
  int n = 0;
  for (TWinControl* tile : PanelTiles(Panel))
    n += tile->Visible();
  return n;
}

TEST(LibraryJourney, FavouritesOnTilesPanelsAndTheMainScreen) {
  TJourney j("favourites");
  TfVelmora& w = j.Window();
  TControl* filter = j.Find("sibFavoriteControl");

  // A first start shows only the favourites; the filter's button switches it off, and the whole list shows.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, [&] { return State(j); }));
  ASSERT_TRUE(Down(filter)) << "a first start shows only the favourites";
  EXPECT_FALSE(j.Tile("sbMovies", "GoodCloseFront")) << "an animation that is no favourite shows";
  j.Shot("favourites-only");
  j.Click("sibFavoriteControl");
  ASSERT_TRUE(j.Until(
      "every animation", [&] { return !Down(filter) && j.Tile("sbMovies", "GoodCloseFront"); },
      [&] { return State(j); }));
  j.Shot("every-animation");

  // The star of a tile marks the animation; its tile in the other group follows; a second click unmarks it.
  TXMLElement* item = Item(j, "sbMovies", "GoodCloseFront");
  ASSERT_FALSE(w.Content().isFavorite(item));
  j.ClickAt(j.ScreenRect(Star(j, "sbMovies", "GoodCloseFront")).center());
  EXPECT_TRUE(j.Until(
      "the animation a favourite, every star of it down",
      [&] {
        bool all = w.Content().isFavorite(item);
        for (TDragPanel* panel : GroupPanels(j.Find<TWinControl>("sbMovies")))
          for (TWinControl* tile : PanelTiles(panel))
            if (ElementOf(tile)->GetAttribute("Name") == "GoodCloseFront")
              all = all && Down(GetSubControlByName(tile, QStringLiteral("sibFavorite")));
        return all;
      },
      [&] { return State(j); }));
  j.Shot("star-on");

  // During a search the filter runs the search again: the summary counts the favourites among the hits.
  j.Click("ssSearch");
  j.Type("the");
  j.Key("Return");
  ASSERT_TRUE(j.Until(
      "the search's summary", [&] { return w.Search().Active() && State(j).contains("\"Search found: "); },
      [&] { return State(j); }));
  j.Click("sibFavoriteControl");
  EXPECT_TRUE(j.Until(
      "the summary of the favourites among the hits",
      [&] { return Down(filter) && State(j).contains("\"Search found (+ non-favorites): "); },
      [&] { return State(j); }));
  EXPECT_TRUE(j.Tile("sbMovies", "GoodCloseFront")) << "the favourite hit went";
  j.Shot("filter-during-search");
  j.Click("sibFavoriteControl");
  EXPECT_TRUE(j.Until(
      "the summary of every hit", [&] { return !Down(filter) && State(j).contains("\"Search found: "); },
      [&] { return State(j); }));
  j.Click("ssSearch");
  j.Key("Escape");
  ASSERT_TRUE(j.Until(
      "the search ended", [&] { return !w.Search().Active(); }, [&] { return State(j); }));

  // The star unmarks it again.
  j.ClickAt(j.ScreenRect(Star(j, "sbMovies", "GoodCloseFront")).center());
  EXPECT_TRUE(j.Until(
      "the animation no favourite", [&] { return !w.Content().isFavorite(item); }, [&] { return State(j); }));

  // A presentation's heart, twice.
  j.Click("sibPresentation");
  ASSERT_NO_FATAL_FAILURE(PickFirstSet(j, false));
  ASSERT_TRUE(j.Until(
      "the presentations list",
      [&] {
        TDragPanel* p = PanelOf(j, "sbPresentations", "First Visit");
        return p && p->Showing();
      },
      [&] { return State(j); }));
  TDragPanel* first = PanelOf(j, "sbPresentations", "First Visit");
  TControl* heart = GetSubControlByName(first->InfoArea(), QStringLiteral("sibPresentationFavoriteVisibleDupable"));
  TXMLElement* presentation = ElementOf(first);
  ASSERT_FALSE(w.Content().isFavorite(presentation));
  j.ClickAt(j.ScreenRect(heart).center());
  EXPECT_TRUE(j.Until(
      "the presentation a favourite", [&] { return w.Content().isFavorite(presentation) && Down(heart); },
      [&] { return State(j); }));
  j.Shot("heart-on");
  j.ClickAt(j.ScreenRect(heart).center());
  EXPECT_TRUE(j.Until(
      "the presentation no favourite", [&] { return !w.Content().isFavorite(presentation) && !Down(heart); },
      [&] { return State(j); }));

  // On the main screen: the star of the animation shown, and the mirror.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return j.Tile("sbMovies", "GoodCloseFront"); }, [&] { return State(j); }));
  // One click shows the item once: the title, the lists, the session log and the usage counters hear of it once.
  const auto shows = std::make_shared<int>(0);
  const TCurrentItem::TListener ear(w.Content().Current().Changed(), [shows](const TItemChange& change) {
    if (change.show) ++*shows;
  });
  const auto middle = [&] { return j.Look().pixelColor(j.ScreenRect(w.pArea).center()); };
  const QColor listBehind = middle();
  j.ClickAt(j.ScreenRect(j.Tile("sbMovies", "GoodCloseFront")).center());
  ASSERT_TRUE(j.Until(
      "the animation on the main screen",
      [&] {
        return w.currentPage == riMovies && w.Content().Current().Shown() &&
               w.Content().Current().Shown()->GetAttribute("Name") == "GoodCloseFront";
      },
      [&] { return State(j); }));
  // The title bar names the animation, not the page just left, once the main screen shows it in place of the list.
  const QString name = w.Content().DisplayNameFromXML(w.Content().Current().Shown());
  EXPECT_TRUE(j.Until(
      "the title names the animation",
      [&] {
        return w.lTitle->Showing() && w.lTitle->Caption().startsWith(name) && w.lTitle->Tag() == tmHot &&
               middle() != listBehind;
      },
      [&] { return State(j) + QStringLiteral(", title \"%1\"").arg(w.lTitle->Caption()); }));
  j.Shot("title-after-tile-click");
  j.Settle();
  EXPECT_EQ(*shows, 1) << "shows of the item for one click";
  TControl* star = j.Find("sibMovieFavorite");
  j.Click("sibMovieFavorite");
  EXPECT_TRUE(j.Until(
      "the animation shown a favourite", [&] { return w.Content().isFavorite(item) && Down(star); },
      [&] { return State(j); }));
  const bool flipped = w.odMain->GetBooleanValue("FlipMoviesHorizontally");
  j.Click("sibMovieFlip");
  EXPECT_TRUE(j.Until(
      "the animation mirrored",
      [&] {
        return w.odMain->GetBooleanValue("FlipMoviesHorizontally") != flipped &&
               Down(j.Find("sibMovieFlip")) != flipped;
      },
      [&] { return State(j); }));
  j.Shot("main-screen-star-and-mirror");
  j.Click("sibMovieFlip");
  j.Click("sibMovieFavorite");
  EXPECT_TRUE(j.Until(
      "the animation no favourite, not mirrored",
      [&] {
        return !w.Content().isFavorite(item) && !Down(star) &&
               w.odMain->GetBooleanValue("FlipMoviesHorizontally") == flipped;
      },
      [&] { return State(j); }));
}

TEST(LibraryJourney, SearchAPresentationAndPickFeatureSets) {
  TJourney j("findsets");
  TfVelmora& w = j.Window();

  // From the animations' page to the presentations: a first start asks for a set first, by its picture.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, [&] { return State(j); }));
  j.Click("sibPresentation");
  ASSERT_NO_FATAL_FAILURE(PickFirstSet(j, true));

  // A presentation found by its own name shows with its tiles.
  if (Down(j.Find("sibFavoriteControl"))) j.Click("sibFavoriteControl");
  j.Click("ssSearch");
  j.Type("first");
  j.Key("Return");
  EXPECT_TRUE(j.Until(
      "the presentation with its tiles",
      [&] {
        TDragPanel* p = PanelOf(j, "sbPresentations", "First Visit");
        return w.Search().Active() && p && ShowingTiles(p) > 0;
      },
      [&] { return State(j); }));
  j.Shot("presentation-found");
  j.Click("ssSearch");
  j.Key("Escape");
  ASSERT_TRUE(j.Until(
      "the search ended", [&] { return !w.Search().Active(); }, [&] { return State(j); }));

  // The drop-down of the sets: every set listed at once; the wheel and a click choose one.
  auto* names = j.Find<TSarnDropdown>("sddFeatureName");
  ASSERT_TRUE(j.Until(
      "the set's name", [&] { return names->Showing(); }, [&] { return State(j); }));
  j.ClickAt(j.ScreenRect(names->Button()).center());
  TScrollingPopupForm* list = nullptr;
  ASSERT_TRUE(j.Until(
      "the list of sets open", [&] { return (list = OpenList()) != nullptr; }, [&] { return State(j); }));
  const int sets = w.Content().FeaturesXML->ElementCount();
  EXPECT_GE(list->ListBox()->ClientHeight(), list->ListBox()->ItemRect(sets - 1).bottom()) << "a set is cut off";
  j.Shot("set-list");
  const QRect rows = j.ScreenRect(list->ListBox());
  j.Wheel(rows.center(), 1);
  TXMLElement* second = w.Content().FeaturesXML->GetElement(1);
  const QRect row = list->ListBox()->ItemRect(1);
  j.ClickAt(rows.topLeft() + row.center());
  EXPECT_TRUE(j.Until(
      "the second set chosen", [&] { return w.FeatureSets().Current() == second && !OpenList(); },
      [&] { return State(j); }));
  j.Shot("set-chosen");

  // In the feature sets' view, the link of another set in the search's summary shows that set's presentations: the
  // presentations' page with the set's hits only (the picture searched for is also in a presentation of another
  // set), titled for it, not the feature sets' page again.
  j.Key("f", {"Alt_L"});
  ASSERT_TRUE(j.Until(
      "the feature sets' page", [&] { return w.currentPage == riFeatureSet && w.FeatureSets().Page()->Showing(); },
      [&] { return State(j); }));
  j.Click("ssSearch");
  j.Type("incisors");
  j.Key("Return");
  auto* summary = j.Find<TSarnDropdownBox>("bddbSearchSummary");
  ASSERT_TRUE(j.Until(
      "the search's summary", [&] { return w.Search().Active() && summary->Showing() && summary->DataLines() > 0; },
      [&] { return State(j); }));
  j.ClickAt(j.ScreenRect(summary->Button()).center());
  ASSERT_TRUE(j.Until(
      "the summary open", [&] { return summary->DroppedDown(); }, [&] { return State(j); }));
  TXMLElement* basics = w.Content().FeaturesXML->GetElement(0);
  ASSERT_NE(w.FeatureSets().Current(), basics);
  const QString setName = w.Content().DisplayNameFromXML(basics);
  QRect link;
  for (const TSarnDropdownDataItem& line : summary->DropdownItems())
    if (!line.Link.isEmpty() && MarkupUnescape(line.Link) == setName) link = line.TextRect;
  ASSERT_TRUE(link.isValid()) << "no link of \"" << setName.toStdString() << "\" in the summary";
  j.Shot("summary-in-feature-sets");
  j.ClickAt(j.ScreenRect(summary->PanelImage()).topLeft() + link.center());
  const auto showingPresentations = [&] {
    QStringList names;
    for (TDragPanel* panel : GroupPanels(j.Find<TWinControl>("sbPresentations")))
      if (const TXMLElement* e = ElementOf(panel); e && panel->Showing() && e->Name() == cv::PRESENTATION)
        names << e->GetAttribute("Name");
    return names;
  };
  EXPECT_TRUE(j.Until(
      "the set's presentations",
      [&] {
        TDragPanel* p = PanelOf(j, "sbPresentations", "Bite Basics");
        return w.currentPage == riPresentations && w.FeatureSets().Current() == basics && !summary->DroppedDown() &&
               p && p->Showing() && ShowingTiles(p) > 0 && showingPresentations() == QStringList{"Bite Basics"} &&
               !w.FeatureSets().Page()->Showing();
      },
      [&] { return State(j) + ", presentations showing " + showingPresentations().join(','); }));
  EXPECT_EQ(w.lTitle->Caption().toStdString(), w.Xlate(w.pages.Title(riPresentations)).toStdString());
  EXPECT_EQ(w.lTitle->Tag(), tmDefault) << "the title is the feature sets' instruction";
  j.Shot("set-link-in-feature-sets");
}

} // namespace
