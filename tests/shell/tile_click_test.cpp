// A click on a tile of the library shows its item on the main screen once: the viewer loads it, and the title,
// the lists' highlight, the information panels, the usage counters and the session log hear of it once; the title
// bar names the item, not the page left. Coming back to the main screen without a new item shows the item shown
// last again, once.
#include "LibraryWindow.h"
#include "content/CurrentItem.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "library/LibraryLists.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"

#include <memory>
#include <optional>

namespace {

class TileClick : public LibraryWindow {
protected:
  void SetUp() override {
    LibraryWindow::SetUp();
    ear.emplace(w().Content().Current().Changed(), [shows = shows](const TItemChange& change) {
      if (change.show) shows->push_back(change.show->item);
    });
  }
  // The first tile of the box's first panel that shows.
  TWinControl* FirstTile(const char* box) {
    for (TDragPanel* panel : GroupPanels(w().Named<TWinControl>(box)))
      for (TWinControl* tile : PanelTiles(panel))
        if (tile->Showing()) return tile;
    return nullptr;
  }
  // Every notice of an item shown since the last call.
  QList<TXMLElement*> TakeShows() { return std::exchange(*shows, {}); }

  std::shared_ptr<QList<TXMLElement*>> shows = std::make_shared<QList<TXMLElement*>>();
  std::optional<TCurrentItem::TListener> ear;
};

TEST_F(TileClick, ATileClickShowsItsItemOnceAndTheMainScreenAgainShowsItOnce) {
  const struct {
    const char* page;
    const char* box;
  } lists[] = {{"aViewAnimations", "sbMovies"}, {"aViewPictures", "sbPictures"}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.page);
    ShowPage(list.page);
    QCoreApplication::sendPostedEvents();
    TWinControl* tile = FirstTile(list.box);
    ASSERT_TRUE(tile);
    TXMLElement* item = ElementOf(tile);
    ASSERT_TRUE(item);
    TakeShows();
    ClickOn(GetSubControlByName(tile, "iDrop"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(int(w().currentPage), riMovies);
    EXPECT_EQ(TakeShows(), QList<TXMLElement*>{item}) << "one show per click";
    EXPECT_EQ(w().Content().Current().Shown(), item);
    EXPECT_TRUE(w().lTitle->Caption().startsWith(w().Content().DisplayNameFromXML(item)))
        << w().lTitle->Caption().toStdString();
    EXPECT_TRUE(w().lTitle->Visible());

    // Away to the list and back by the main screen's command: the item comes again, once.
    ShowPage(list.page);
    TakeShows();
    w().AdjustMainArea(w().Named<TAction>("aViewNone"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(int(w().currentPage), riMovies);
    EXPECT_EQ(TakeShows(), QList<TXMLElement*>{item});
  }
}

} // namespace
