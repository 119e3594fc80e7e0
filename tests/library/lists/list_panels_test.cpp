// The panels of a list built from its groups: a marker's hint chosen for the group's element name, a caption that
// keeps no room over the buttons where its group has none, and a copy of
// the information area that fails logged while the generic lists are being logged. A long list's tiles made only
// near the view, and its panels filled only near the view.
#include "AddControl.h"
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/imagecache/ImageCache.h"
#include "library/LibraryLists.h"
#include "library/NearPanels.h"
#include "library/NearTiles.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/rtl/TextFiles.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/templates/TemplateClone.h"

#include <QTemporaryDir>
#include <algorithm>

namespace {

// A box that counts how often it lays its children out.
class TCountingBox : public TScrollBox {
public:
  using TScrollBox::TScrollBox;
  int alignments = 0;

protected:
  void AlignControls(TControl* AControl, QRect& Rect) override {
    ++alignments;
    TScrollBox::AlignControls(AControl, Rect);
  }
};

class ListPanels : public ::testing::Test {
protected:
  void SetUp() override {
    info = AddControl<TPanel>(form, &form, "pInfoArea");
    AddControl<TLabel>(form, info, "lCaption");
    auto* remove = new TAction(&form);
    remove->SetHelpKeyword("SEQUENCE:Delete Presentation;ALBUM:Remove album");
    AddControl<TPanel>(form, info, "sibCloseVisibleDeletable")->SetAction(remove);
    tileTemplate = AddControl<TPanel>(form, &form, "spTile");
    box = AddControl<TScrollBox>(form, &form, "sbSequences");
    box->SetBounds(0, 0, 400, 300);
    list.Box = box;
    list.InfoTemplate = info;
    list.TileTemplate = tileTemplate;
    list.Tidy = {info, "lCaption", nullptr};
  }
  void TearDown() override {
    SetLogging(false);
    LoggingLevel = 0;
    ResetTemplateClones();
  }
  std::vector<TGroupModel> groupsOf(std::initializer_list<TXMLElement*> elements) {
    std::vector<TGroupModel> groups;
    for (TXMLElement* e : elements) {
      groups.emplace_back();
      groups.back().group = e;
      groups.back().markers = {"Deletable"};
      groups.back().visible = true;
    }
    return groups;
  }

  // A box that counts its layouts, named for the number of groups it is to hold, made the list's box.
  TCountingBox* countingList(int count) {
    auto* counting = AddControl<TCountingBox>(form, &form, QString("sbCount%1").arg(count));
    counting->SetBounds(0, 0, 400, 300);
    list.Box = counting;
    return counting;
  }
  // That many groups of three showing tiles each, on elements the fixture keeps.
  std::vector<TGroupModel> groupsOfThreeTiles(int count) {
    std::vector<TGroupModel> groups;
    for (int i = 0; i < count; ++i) {
      elements.push_back(std::make_unique<TXMLElement>(nullptr, "SEQUENCE"));
      groups.emplace_back();
      groups.back().group = elements.back().get();
      groups.back().visible = true;
      groups.back().tiles.resize(3);
      for (TTileModel& tile : groups.back().tiles) {
        tile.item = elements.back().get();
        tile.visible = true;
      }
    }
    return groups;
  }

  TForm form{nullptr};
  std::vector<std::unique_ptr<TXMLElement>> elements;
  TPanel *info = nullptr, *tileTemplate = nullptr;
  TScrollBox* box = nullptr;
  TLibraryListBox list;
};

TEST_F(ListPanels, AMarkersHintFollowsTheGroupsElementName) {
  TXMLElement sequence(nullptr, "SEQUENCE"), album(nullptr, "Album"), movies(nullptr, "MOVIEGROUP");
  ASSERT_EQ(ShowGroups(list, groupsOf({&sequence, &album, &movies}), 0, true, true), 3);
  const QList<TDragPanel*> panels = GroupPanels(box);
  ASSERT_EQ(panels.size(), 3);
  const char* const hints[] = {"Delete Presentation", "Remove album", ""};
  for (int i = 0; i < 3; ++i) {
    TControl* marker = GetSubControlByName(panels[i]->InfoArea(), "sibCloseVisibleDeletable");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->Hint(), QString(hints[i])) << i;
  }
  // The panel of another group takes that group's hint.
  ShowGroups(list, groupsOf({&album}), 0, true, true);
  EXPECT_EQ(GetSubControlByName(GroupPanels(box)[0]->InfoArea(), "sibCloseVisibleDeletable")->Hint(), "Remove album");
}

// The information area of a panel that showed a presentation and now shows the blank one: its caption keeps
// neither the old name nor the old room, where a click meant for the buttons below it would land.
TEST_F(ListPanels, ACaptionlessGroupsCaptionGivesTheButtonsTheirRoom) {
  info->SetBounds(0, 0, 100, 105);
  auto* import = AddControl<TPanel>(form, info, "sibImportVisibleImport");
  import->SetBounds(4, 79, 22, 22);
  import->SetAnchors(akLeft | akBottom);
  auto* caption = SubControl<TLabel>(info, "lCaption");
  for (const QString& name : {QStringLiteral("Jaw exercise"), QString()}) {
    caption->SetBounds(4, 73, 88, 28);
    caption->SetCaption(QStringLiteral("Jaw\r\nexercise"));
    caption->SetHint(name);
    FitInfoArea(info);
    EXPECT_EQ(caption->Caption().isEmpty(), name.isEmpty()) << name.toStdString();
    EXPECT_FALSE(caption->BoundsRect().intersects(import->BoundsRect())) << name.toStdString();
  }
}

// A list of many groups costs as many layouts of its box as a list of one: the box is laid out once for the whole
// batch, not again for every panel added.
TEST_F(ListPanels, TheBoxIsLaidOutOncePerBatchWhateverTheNumberOfPanels) {
  std::vector<int> alignments;
  for (int count : {1, 2, 40}) {
    TCountingBox* counting = countingList(count);
    const std::vector<TGroupModel> groups = groupsOfThreeTiles(count);
    ASSERT_EQ(ShowGroups(list, groups, 0, true, true), count);
    SizeTiles(counting, QSize(40, 30));
    alignments.push_back(counting->alignments);
    // The panels are stacked in their order, each below the one before.
    const QList<TDragPanel*> panels = GroupPanels(counting);
    ASSERT_EQ(panels.size(), count);
    for (int i = 1; i < count; ++i)
      EXPECT_EQ(panels[i]->Top(), panels[i - 1]->Top() + panels[i - 1]->Height()) << i;
  }
  EXPECT_EQ(alignments[1], alignments[0]);
  EXPECT_EQ(alignments[2], alignments[0]);
}

// The layout requests the window system delivers to the controls inside a box (not to the box's own widgets). Each
// request it queues for a control that has one waiting already searches its whole queue for that one.
class TLayoutRequestsInside : public QObject {
public:
  explicit TLayoutRequestsInside(TWinControl* box) : fBox(box) { qApp->installEventFilter(this); }
  ~TLayoutRequestsInside() override { qApp->removeEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest)
      if (auto* widget = qobject_cast<QWidget*>(target); widget && WidgetOf(fBox)->isAncestorOf(widget))
        if (TControl* control = FindControlOfWidget(widget); control && control != fBox) ++count;
    return false;
  }

private:
  TWinControl* fBox;
};

// A showing list of many groups queues no layout request for its panels or their contents, as a list of one: a new
// panel is filled before it shows. The panels show as their groups ask, and emptying the box lays it out once.
TEST_F(ListPanels, ANewPanelIsFilledBeforeItShowsAndTheBoxIsEmptiedInOneLayout) {
  AddControl<TPanel>(form, tileTemplate, "iDrop");
  AddControl<TLabel>(form, tileTemplate, "lDropTitle");
  form.SetBounds(0, 0, 500, 400);
  form.Show();
  std::vector<int> requests, tidyAlignments;
  for (int count : {1, 40}) {
    TCountingBox* counting = countingList(count);
    std::vector<TGroupModel> groups = groupsOfThreeTiles(count);
    if (count > 1) groups[1].visible = false; // a group a search leaves out
    QCoreApplication::sendPostedEvents();
    TLayoutRequestsInside inside(counting);
    ASSERT_EQ(ShowGroups(list, groups, 0, true, true), count);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    requests.push_back(inside.count);
    const QList<TDragPanel*> panels = GroupPanels(counting);
    ASSERT_EQ(panels.size(), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(panels[i]->Visible(), i != 1) << i;
      EXPECT_EQ(WidgetOf(panels[i])->isVisible(), i != 1) << i;
      EXPECT_EQ(PanelTiles(panels[i]).size(), 3) << i;
    }
    counting->alignments = 0;
    TidySubPanels(list.Tidy, tileTemplate, counting, true);
    EXPECT_EQ(counting->ControlCount(), 0);
    tidyAlignments.push_back(counting->alignments);
  }
  EXPECT_EQ(requests[0], 0);
  EXPECT_EQ(requests[1], 0);
  EXPECT_EQ(tidyAlignments[0], 1);
  EXPECT_EQ(tidyAlignments[1], 1);
}

TEST_F(ListPanels, AFailedCopyOfTheInformationAreaIsLoggedAndThePanelGoesOn) {
  // A component of the copy's name is there already: the copy cannot be named and fails.
  AddControl<TPanel>(form, &form, "pInfoArea_Clone_0");
  QTemporaryDir dir;
  SetLogFileName(dir.filePath("lists"));
  SetLogging(true);
  LoggingLevel = llGenericLists;
  TXMLElement sequence(nullptr, "SEQUENCE");
  ASSERT_EQ(ShowGroups(list, groupsOf({&sequence}), 0, true, true), 1);
  ASSERT_EQ(GroupPanels(box).size(), 1);
  EXPECT_FALSE(GroupPanels(box)[0]->InfoArea());
  const QString log = ReadTextFile(LogFileName(), 1 << 20);
  EXPECT_TRUE(log.contains("RefreshGenericList 1 (Exception ignored: EComponentError): cannot copy pInfoArea for "
                           "sbSequences_0"))
      << log.toStdString();
}

// A long list whose tiles are made only near the view: one panel holding an album's pictures as items, a cache
// whose worker is held so that the thumbnails asked wait to be counted, and the removals that tell of elements going.
class NearTiles : public ListPanels {
protected:
  void SetUp() override {
    ListPanels::SetUp();
    AddControl<TImage>(form, tileTemplate, "iDrop");
    favorite = AddControl<TSarnImageButton>(form, tileTemplate, "sibFavorite");
    cache.SetCacheDir(dir.filePath("thumbs"));
    loading.Bitmap()->SetSize(4, 3);
    cache.SetLoadingImage(&loading);
    cache.Pause(true);
    list.Cache = &cache;
    list.Near = &near;
    // The tiles come bare, described as they are made.
    list.Describe = [this](TTileModel& t) { DescribePicture(t); };
    // A call makes tiles for its time only, which on a busy machine may end before a view's tiles are made: the
    // tests count tiles, not time.
    near.MakeMillis = 1 << 30;
    form.SetBounds(0, 0, 420, 320);
    form.Show();
  }
  void TearDown() override {
    cache.Pause(false);
    cache.Cease();
    ListPanels::TearDown();
  }
  // The album's group with that many pictures, shown, sized and its tiles near the view made.
  void ShowAlbum(int count) {
    while (int(pictures.size()) < count) {
      pictures.push_back(std::make_unique<TXMLElement>(nullptr, "Image"));
      pictures.back()->SetAttribute("Name", QString("p%1").arg(pictures.size() - 1));
    }
    std::vector<TGroupModel> groups = groupsOf({&album});
    for (int i = 0; i < count; ++i) {
      TTileModel t;
      t.item = pictures[size_t(i)].get();
      t.index = i;
      t.visible = true;
      groups[0].tiles.push_back(t);
    }
    ASSERT_EQ(ShowGroups(list, groups, 0, true, true), 1);
    SizeTiles(box, QSize(40, 30));
    near.ShowInView(box);
  }
  void DescribePicture(TTileModel& t) {
    t.title = t.item->GetAttribute("Name");
    t.thumbnail = dir.filePath(QString("p%1.jpg").arg(t.index));
    t.favoriteButton = true;
  }
  bool ScrollBoxTo(int position) {
    const bool done = ProcessUntil([&] {
      box->SetVertScrollPosition(position);
      return box->VertScrollPosition() == position;
    });
    near.ShowInView(box);
    return done;
  }
  TDragPanel* Panel() { return GroupPanels(box)[0]; }
  int Item(const TWinControl* tile) {
    for (size_t i = 0; i < pictures.size(); ++i)
      if (ElementOf(tile) == pictures[i].get()) return int(i);
    return -1;
  }

  QTemporaryDir dir;
  TImageCache cache{nullptr};
  TPicture loading;
  TXMLRemovals removals;
  TNearTiles near{nullptr, removals};
  TSarnImageButton* favorite = nullptr;
  TXMLElement album{nullptr, "ALBUM"};
  std::vector<std::unique_ptr<TXMLElement>> pictures;
};

// Only the items in the box's view or within a view's height of it have tiles, each in its item's place and asking
// the cache for its thumbnail, however many items the list holds; the panel is as tall as all its items. Scrolled
// on, the tiles left behind go back and give their thumbnails back, and those come near are made and ask.
TEST_F(NearTiles, OnlyTheItemsNearTheViewHaveTilesAskingForTheirThumbnails) {
  const auto expectTilesNearTheView = [&](int count, const char* when) {
    const int top = box->VertScrollPosition(), height = box->ClientHeight();
    TDragPanel* panel = Panel();
    int wanted = 0;
    for (int k = 0; k < count; ++k) {
      const int at = panel->Top() + panel->SlotRect(k).top();
      wanted += at + 30 >= top - height && at <= top + 2 * height;
    }
    const QList<TWinControl*> tiles = PanelTiles(panel);
    EXPECT_EQ(tiles.size(), wanted) << when << " " << count;
    for (TWinControl* tile : tiles) {
      const int item = Item(tile);
      EXPECT_GE(item, 0) << when;
      if (item < 0) continue;
      EXPECT_EQ(near.TileOf(pictures[size_t(item)].get()), tile) << when << " " << item;
      EXPECT_EQ(tile->BoundsRect(), panel->SlotRect(item)) << when << " " << item;
      EXPECT_TRUE(SubControl<TImage>(tile, "iDrop")->Picture()->Graphic()) << when << " " << item;
    }
    EXPECT_EQ(near.Near(), wanted) << when << " " << count;
    EXPECT_EQ(cache.PendingActions(), wanted) << when << " " << count;
    return wanted;
  };
  std::vector<int> made;
  for (int count : {500, 5000}) {
    ASSERT_NO_FATAL_FAILURE(ShowAlbum(count));
    ASSERT_TRUE(ScrollBoxTo(0));
    const QRect last = Panel()->SlotRect(count - 1);
    EXPECT_EQ(Panel()->Height(), last.bottom() + 1) << count;
    EXPECT_GT(last.bottom(), count / 10 * 30) << "the rows of " << count;
    made.push_back(expectTilesNearTheView(count, "built"));
    ASSERT_TRUE(ScrollBoxTo(4 * box->ClientHeight()));
    expectTilesNearTheView(count, "scrolled");
    EXPECT_FALSE(near.TileOf(pictures[0].get())) << "the first item's tile went back";
  }
  EXPECT_EQ(made[0], made[1]) << "as many tiles for ten times the items";
}

// A call makes tiles for its time only (here: one): the others follow in the turns of the event loop after it, those
// in the view before those above and below it, until every item near the view has its tile.
TEST_F(NearTiles, TheTilesBeyondACallsTimeFollowInTheTurnsAfterIt) {
  near.MakeMillis = 0;
  QList<bool> inView; // of each tile as it was made
  near.Dress = [&](TDragPanel* panel, TWinControl* tile) {
    const int at = panel->Top() + panel->SlotRect(Item(tile)).top() - box->VertScrollPosition();
    inView << (at + 30 > 0 && at < box->ClientHeight());
  };
  ASSERT_NO_FATAL_FAILURE(ShowAlbum(500));
  EXPECT_EQ(near.Near(), 1);
  // The items near the view, and those in it, as the panel is laid out.
  int wanted = 0, seen = 0;
  const auto count = [&] {
    const int top = box->VertScrollPosition(), height = box->ClientHeight();
    wanted = seen = 0;
    for (int k = 0; k < 500; ++k) {
      const int at = Panel()->Top() + Panel()->SlotRect(k).top();
      wanted += at + 30 >= top - height && at <= top + 2 * height;
      seen += at + 30 > top && at < top + height;
    }
    return wanted;
  };
  // One tile a turn: on a busy machine the turns for the hundred or so near the view take several seconds.
  ASSERT_TRUE(ProcessUntil([&] { return near.Near() == count(); }, 20000));
  EXPECT_GT(wanted, seen) << "some near the view are out of it";
  EXPECT_EQ(inView.size(), wanted);
  EXPECT_EQ(inView.count(true), seen);
  EXPECT_EQ(inView.indexOf(false), seen) << "the tiles in view come first";
  EXPECT_EQ(cache.PendingActions(), wanted);
}

// An item the list holds without its element (an album's picture) gets it from the list as its tile is made, and
// only then: the items far from the view are never asked for.
TEST_F(NearTiles, AnItemWithoutItsElementGetsItAsItsTileIsMade) {
  const int count = 3000;
  ASSERT_NO_FATAL_FAILURE(ShowAlbum(count));
  std::vector<int> asked;
  list.Resolve = [&](TXMLElement* group, int index) {
    EXPECT_EQ(group, &album);
    asked.push_back(index);
    return pictures[size_t(index)].get();
  };
  std::vector<TGroupModel> groups = groupsOf({&album});
  for (int i = 0; i < count; ++i) {
    TTileModel t;
    t.index = i;
    t.visible = true;
    groups[0].tiles.push_back(t);
  }
  ASSERT_EQ(ShowGroups(list, groups, 0, true, true), 1);
  near.ShowInView(box);
  ASSERT_GT(near.Near(), 0);
  EXPECT_EQ(int(asked.size()), near.Near());
  for (int index : asked) {
    TWinControl* tile = near.TileOf(pictures[size_t(index)].get());
    ASSERT_TRUE(tile) << index;
    EXPECT_EQ(Item(tile), index);
    EXPECT_EQ(tile->BoundsRect(), Panel()->SlotRect(index));
  }
  EXPECT_LT(*std::max_element(asked.begin(), asked.end()), count / 2);
  // Made once: shown again, the items keep their elements.
  asked.clear();
  near.ShowInView(box);
  EXPECT_TRUE(asked.empty());
}

// An item far from the view has no tile until the box is scrolled to it; scrolled to, the view shows its tile. A
// look-up finds the item itself, not another of the same name, and keeps to the panel it is asked within.
TEST_F(NearTiles, ScrollingToAFarItemMakesItsTile) {
  ASSERT_NO_FATAL_FAILURE(ShowAlbum(3000));
  TXMLElement* far = pictures[2500].get();
  ASSERT_FALSE(near.TileOf(far));
  TXMLElement decoy(nullptr, "Image");
  decoy.SetAttribute("Name", far->GetAttribute("Name"));
  EXPECT_FALSE(near.ScrollTo(box, &decoy));
  TDragPanel otherPanel(nullptr);
  EXPECT_FALSE(near.ScrollTo(box, far, &otherPanel));
  EXPECT_EQ(box->VertScrollPosition(), 0) << "no scroll for an item not held";
  ASSERT_TRUE(near.ScrollTo(box, far, Panel()));
  TWinControl* tile = near.TileOf(far);
  ASSERT_TRUE(tile);
  const int at = Panel()->Top() + tile->Top();
  EXPECT_GE(at, box->VertScrollPosition());
  EXPECT_LE(at + tile->Height(), box->VertScrollPosition() + box->ClientHeight());
  EXPECT_EQ(Item(tile), 2500);
  EXPECT_FALSE(near.TileOf(&decoy));
}

// A tile made again shows its item's state as it is then: a favourite set while the tile was away (the list
// describes each tile as it is made), and the list's marks (the dress it gives every tile made). An item whose
// element goes keeps its place but names nothing, and is not described.
TEST_F(NearTiles, AnItemsStateSurvivesItsTileLeavingAndComingBack) {
  TXMLElement* selected = pictures.empty() ? nullptr : pictures[0].get();
  const TXMLElement* favourite = nullptr;
  list.Describe = [&](TTileModel& t) {
    ASSERT_TRUE(t.item);
    DescribePicture(t);
    t.favorite = t.item == favourite;
  };
  int dressed = 0;
  near.Dress = [&](TDragPanel*, TWinControl* tile) {
    ++dressed;
    // The dress reads the tile's element, as the lists' marks do: one that went must not be read.
    if (TXMLElement* e = ElementOf(tile)) tile->SetHint(e == selected ? "selected" : e->GetAttribute("Name"));
  };
  ASSERT_NO_FATAL_FAILURE(ShowAlbum(2000));
  selected = pictures[3].get();
  TWinControl* tile = near.TileOf(selected);
  ASSERT_TRUE(tile);
  ASSERT_TRUE(ScrollBoxTo(8 * box->ClientHeight()));
  ASSERT_FALSE(near.TileOf(selected));
  favourite = selected;
  // The element of an item near the top goes while its tile is away.
  removals.Tell(TXMLGoing(pictures[5].get()));
  pictures[5].reset();
  dressed = 0;
  ASSERT_TRUE(ScrollBoxTo(0));
  EXPECT_EQ(dressed, near.Near());
  tile = near.TileOf(selected);
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->Hint(), "selected");
  EXPECT_EQ(SubControl<TSarnImageButton>(tile, "sibFavorite")->ButtonState(), TSarnImageButtonState::sibsDown);
  TWinControl* other = near.TileOf(pictures[4].get());
  ASSERT_TRUE(other);
  EXPECT_EQ(SubControl<TSarnImageButton>(other, "sibFavorite")->ButtonState(), TSarnImageButtonState::sibsNormal);
  EXPECT_EQ(other->Hint(), "p4");
  int nameless = 0;
  for (TWinControl* t : PanelTiles(Panel()))
    nameless += !ElementOf(t);
  EXPECT_EQ(nameless, 1) << "the item whose element went keeps its place";
}

// An album shown from its listing as the listing grows a slice at a time, each slice's names merged among those
// before (so that they land before, among and after the tiles made): after every slice each tile shows the item of
// its slot, wherever it stood before, and every item near the view has one, as when the whole listing is shown once.
// A picture the favourites filter leaves out gives its slot to the next. The view does not move, so no tile made
// goes back to the pool: one whose slot holds another item shows that one.
TEST_F(NearTiles, AGrowingListingShowsEachItemInItsPlace) {
  struct TCase {
    const char* name;
    std::vector<std::vector<int>> slices; // the pictures each slice lists (their numbers are their name order)
    std::vector<int> hidden;              // the pictures left out
  };
  const TCase cases[] = {
      {"one listing", {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {}},
      {"slices out of name order", {{9, 2, 11}, {0, 5, 7}, {10, 1, 3, 8, 4, 6}}, {}},
      {"each slice before those listed", {{8, 9, 10, 11}, {4, 5, 6, 7}, {0, 1, 2, 3}}, {}},
      {"one left out", {{9, 2, 11}, {0, 5, 7}, {10, 1, 3, 8, 4, 6}}, {5}},
  };
  constexpr int kCount = 12 * 40;
  int released = 0;
  SubControl<TImage>(tileTemplate, "iDrop")->OnEndDock = [&](TObject*, TObject*, int, int) { ++released; };
  // Each number stands for forty pictures in a row, so that the album is longer than the box's view.
  for (const TCase& c : cases) {
    ASSERT_NO_FATAL_FAILURE(ShowAlbum(kCount));
    std::vector<int> listed;
    for (const std::vector<int>& slice : c.slices) {
      released = 0;
      for (int n : slice)
        for (int k = 0; k < 40; ++k)
          listed.push_back(n * 40 + k);
      std::sort(listed.begin(), listed.end());
      TListedItems items;
      for (size_t i = 0; i < listed.size(); ++i) {
        items.items << pictures[size_t(listed[i])].get();
        if (std::find(c.hidden.begin(), c.hidden.end(), listed[i] / 40) != c.hidden.end())
          items.hidden.push_back(int(i));
      }
      std::vector<TGroupModel> groups = groupsOf({&album});
      groups[0].listed = items;
      ASSERT_EQ(ShowGroups(list, groups, 0, false, true), 1);
      SizeTiles(box, QSize(40, 30));
      near.ShowInView(box);
      std::vector<int> shown; // by slot
      for (int n : listed)
        if (std::find(c.hidden.begin(), c.hidden.end(), n / 40) == c.hidden.end()) shown.push_back(n);
      ASSERT_EQ(Panel()->SlotCount(), int(shown.size())) << c.name;
      const QList<TWinControl*> tiles = PanelTiles(Panel());
      const int top = box->VertScrollPosition(), height = box->ClientHeight();
      int wanted = 0;
      for (size_t slot = 0; slot < shown.size(); ++slot) {
        const int at = Panel()->Top() + Panel()->SlotRect(int(slot)).top();
        const bool nearView = at + 30 >= top - height && at <= top + 2 * height;
        wanted += nearView;
        TWinControl* tile = near.TileOf(pictures[size_t(shown[slot])].get());
        EXPECT_EQ(bool(tile), nearView) << c.name << " slot " << slot;
        if (tile) {
          EXPECT_EQ(tile->BoundsRect(), Panel()->SlotRect(int(slot))) << c.name << " slot " << slot;
        }
      }
      EXPECT_EQ(near.Near(), wanted) << c.name;
      for (TWinControl* tile : tiles) {
        const auto slot = std::find(shown.begin(), shown.end(), Item(tile));
        ASSERT_NE(slot, shown.end()) << c.name << ": a tile shows an item not listed";
        EXPECT_EQ(tile->BoundsRect(), Panel()->SlotRect(int(slot - shown.begin()))) << c.name;
      }
      if (&slice != &c.slices.front()) {
        EXPECT_EQ(released, 0) << c.name;
      }
    }
  }
}

// A long list whose panels are filled only near the view: groups of three items each, the items named alike in every
// group and described (their name as the hint) as their tiles are made, and the removals that tell of elements going.
class NearPanels : public ListPanels {
protected:
  void SetUp() override {
    ListPanels::SetUp();
    AddControl<TLabel>(form, tileTemplate, "lDropTitle");
    list.NearPanels = &near;
    list.Describe = [this](TTileModel& t) {
      ++described;
      t.hint = t.item->GetAttribute("Name");
    };
    near.Dress = [this](TDragPanel*) { ++dressed; };
    form.SetBounds(0, 0, 420, 320);
    form.Show();
  }
  // That many groups of that many showing items each, on elements the fixture keeps (items[group][item]).
  std::vector<TGroupModel> groupsOfItems(int count, int each) {
    std::vector<TGroupModel> groups;
    items.clear();
    for (int i = 0; i < count; ++i) {
      elements.push_back(std::make_unique<TXMLElement>(nullptr, "SEQUENCE"));
      groups.emplace_back();
      groups.back().group = elements.back().get();
      groups.back().visible = true;
      items.emplace_back();
      for (int k = 0; k < each; ++k) {
        elements.push_back(std::make_unique<TXMLElement>(nullptr, "MOVIE"));
        elements.back()->SetAttribute("Name", QString("m%1").arg(k));
        items.back().push_back(elements.back().get());
        TTileModel tile;
        tile.item = elements.back().get();
        tile.visible = true;
        groups.back().tiles.push_back(tile);
      }
    }
    return groups;
  }
  // A list of that many groups of three on a box of its own, its tiles sized and the panels near its view filled.
  TCountingBox* ShowList(int count) {
    TCountingBox* counting = countingList(count);
    EXPECT_EQ(ShowGroups(list, groupsOfItems(count, 3), 0, true, true), count);
    SizeTiles(counting, QSize(40, 30));
    near.ShowInView(counting);
    return counting;
  }
  static bool Filled(const TDragPanel* panel) { return panel->InfoArea() && PanelTiles(panel).size() == 3; }
  static bool Bare(const TDragPanel* panel) { return !panel->InfoArea() && PanelTiles(panel).isEmpty(); }

  TXMLRemovals removals;
  TNearPanels near{nullptr, removals};
  std::vector<std::vector<TXMLElement*>> items;
  int dressed = 0, described = 0;
};

// A list of thousands of groups has a panel for each, but only those in the box's view or within a view's height of
// it are filled (dressed, and their tiles described), as many for three times the groups, with as many layouts of
// the box. The bare panels stand for their tiles: each is as tall as a filled one, and the box as long as the list;
// their redraw is off, so that the box's redraw switched on again redraws only the filled ones.
TEST_F(NearPanels, ListingThousandsOfGroupsFillsOnlyThePanelsNearTheView) {
  std::vector<int> filled, alignments;
  for (int count : {1000, 3000}) {
    dressed = described = 0;
    TCountingBox* counting = ShowList(count);
    const QList<TDragPanel*> panels = GroupPanels(counting);
    ASSERT_EQ(panels.size(), count);
    const int height = counting->ClientHeight(), tall = panels[0]->Height();
    int near = 0, wrong = 0, otherHeight = 0;
    for (TDragPanel* panel : panels) {
      const bool isNear = panel->Top() < 2 * height;
      near += isNear;
      const bool redraws = WidgetOf(panel)->updatesEnabled();
      wrong += isNear ? !Filled(panel) || !redraws : !Bare(panel) || redraws;
      otherHeight += panel->Height() != tall;
    }
    EXPECT_EQ(wrong, 0) << count;
    EXPECT_EQ(otherHeight, 0) << count;
    EXPECT_EQ(panels.last()->Top() + panels.last()->Height(), count * tall) << count;
    EXPECT_EQ(dressed, near) << count;
    EXPECT_EQ(described, 3 * near) << count;
    filled.push_back(near);
    alignments.push_back(counting->alignments);
    // Emptied as the lists empty it, in one layout rather than one for every panel that goes.
    TidySubPanels(list.Tidy, tileTemplate, counting, true);
  }
  EXPECT_GT(filled[0], 0);
  EXPECT_LT(filled[0], 100);
  EXPECT_EQ(filled[1], filled[0]);
  EXPECT_EQ(alignments[1], alignments[0]);
}

// A bare panel is as tall as it is once filled, whatever its number of items, its width and its indent, so that the
// list does not move as its panels are filled.
TEST_F(NearPanels, ABarePanelIsAsTallAsItIsFilled) {
  const struct {
    int width, items;
    bool indent;
  } cases[] = {{400, 0, false}, {400, 1, false}, {400, 3, true}, {400, 12, false},
               {400, 12, true}, {160, 12, true}, {90, 5, false}, {90, 5, true}};
  int i = 0;
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.width) + "/" + std::to_string(c.items) + (c.indent ? " indented" : "");
    list.HangingIndent = c.indent;
    TCountingBox* counting = countingList(++i);
    counting->SetWidth(c.width);
    ASSERT_EQ(ShowGroups(list, groupsOfItems(1, c.items), 0, true, true), 1);
    SizeTiles(counting, QSize(40, 30));
    TDragPanel* panel = GroupPanels(counting)[0];
    ASSERT_TRUE(near.Holds(panel)) << name;
    const int bare = panel->Height();
    near.Fill(panel);
    EXPECT_FALSE(near.Holds(panel)) << name;
    EXPECT_EQ(PanelTiles(panel).size(), c.items) << name;
    EXPECT_EQ(panel->Height(), bare) << name;
    EXPECT_GE(bare, 30) << name;
  }
}

// An item scrolled to fills the panel that holds it and no other, though the panel before holds an item of the same
// name; its tile shows the item as described. The panels that come near as the box scrolls are filled; those filled
// before stay so. An item whose element goes is held no more, nor described, and a bare panel freed is let go of.
TEST_F(NearPanels, AnItemAskedForFillsThePanelHoldingItNotOneWithItsNamesake) {
  TCountingBox* counting = ShowList(2000);
  const QList<TDragPanel*> panels = GroupPanels(counting);
  TXMLElement* item = items[1500][1];
  ASSERT_EQ(items[1499][1]->GetAttribute("Name"), item->GetAttribute("Name"));
  ASSERT_TRUE(Bare(panels[1500]));
  ASSERT_TRUE(Bare(panels[1499]));
  near.FillHolding(item);
  EXPECT_TRUE(Filled(panels[1500]));
  EXPECT_TRUE(Bare(panels[1499]));
  int shown = 0;
  for (TWinControl* tile : PanelTiles(panels[1500]))
    if (ElementOf(tile) == item) {
      ++shown;
      EXPECT_EQ(tile->Hint(), "m1");
    }
  EXPECT_EQ(shown, 1);

  const int tall = panels[0]->Height();
  ASSERT_TRUE(ProcessUntil([&] {
    counting->SetVertScrollPosition(1000 * tall);
    return counting->VertScrollPosition() == 1000 * tall;
  }));
  near.ShowInView(counting);
  EXPECT_TRUE(Filled(panels[1000]));
  EXPECT_TRUE(Filled(panels[0])) << "a panel filled stays so";
  EXPECT_TRUE(Bare(panels[1200]));

  removals.Tell(TXMLGoing(items[1700][0]));
  near.FillHolding(items[1700][0]);
  EXPECT_TRUE(Bare(panels[1700]));
  near.FillHolding(items[1700][1]);
  EXPECT_TRUE(Filled(panels[1700]));
  int nameless = 0;
  for (TWinControl* tile : PanelTiles(panels[1700]))
    nameless += !ElementOf(tile);
  EXPECT_EQ(nameless, 1) << "the item whose element went keeps its place";

  TidySubPanels(list.Tidy, tileTemplate, counting, true);
  EXPECT_FALSE(near.Holds(panels[1800]));
  near.FillHolding(items[1800][0]);
  removals.Tell(TXMLGoing(items[1900][0]));
}

} // namespace
