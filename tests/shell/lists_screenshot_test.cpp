// The library lists on the demo content, saved as build/tests/shell/output/list-*.png for a look by eye: the
// animations, pictures (groups and the album), presentations and the user's presentations; and what a user
// would notice first checked in numbers: every group has its panel and every item its tile.
#include "LibraryWindow.h"
#include "library/ListsView.h"
#include "ModalAnswer.h"
#include "tests/ScreenShot.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "library/TileTemplates.h"
#include "library/LibraryLists.h"
#include "library/AlbumsView.h"
#include "library/PresentationsView.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "uikit/controls/DragPanel.h"
#include "playback/ViewerView.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
void Save(TfVelmora& w, const QString& name) {
  SaveShot(ShotOf(w), QStringLiteral("shell"), name);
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

// Every button showing on a group's information area has its picture: none is an empty square to click blindly.
void ExpectButtonsDrawn(TWinControl* box) {
  for (TDragPanel* panel : GroupPanels(box)) {
    TPanel* info = panel->InfoArea();
    if (!panel->Visible() || !info) continue;
    for (int c = 0; c < info->ControlCount(); ++c)
      if (auto* button = dynamic_cast<TSarnImageButton*>(info->Controls(c)); button && button->Visible()) {
        EXPECT_TRUE(button->Picture()->Graphic() && !button->Picture()->Graphic()->Empty())
            << panel->Name().toStdString() << " " << button->Name().toStdString();
      }
  }
}

// The update badge, when it shows, sits inside the box it counts for, clear of the box's scroll bar.
void ExpectBadgeInside(TfVelmora& w, const char* box) {
  auto* badge = w.Named<TControl>("pPanelUpdateCount");
  if (!badge->Visible()) return;
  auto* anchor = w.Named<TWinControl>(box);
  const QRect area(anchor->ClientToScreen(QPoint(0, 0)), QSize(anchor->Width(), anchor->Height()));
  const QRect at(badge->ClientToScreen(QPoint(0, 0)), QSize(badge->Width(), badge->Height()));
  EXPECT_TRUE(area.contains(at)) << box;
  EXPECT_GE(at.right(), area.right() - 40) << box << ": in the top right corner";
  // Clear of the box's vertical scroll bar while it shows.
  const QScrollBar* bar = WidgetOf<QScrollArea>(anchor)->verticalScrollBar();
  EXPECT_FALSE(bar->isVisible() && at.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()))) << box;
}

// Every picture showing in the control has arrived from the picture cache: none still shows the cache's
// loading picture.
bool ThumbnailsDrawn(TControl* control, const QImage& loading) {
  if (!control->Showing()) return true;
  if (auto* image = dynamic_cast<TImage*>(control))
    return !image->Picture()->Graphic() || image->Picture()->Graphic()->ToImage() != loading;
  auto* parent = dynamic_cast<TWinControl*>(control);
  for (int c = 0; parent && c < parent->ControlCount(); ++c)
    if (!ThumbnailsDrawn(parent->Controls(c), loading)) return false;
  return true;
}

class ListsScreenshot : public LibraryWindow {
protected:
  // Shows the page and waits until what it posted has been handled and its thumbnails are drawn.
  void Show(const char* action) {
    ShowPage(action);
    const TPicture* loading = w().anImageCache->LoadingImage();
    ASSERT_TRUE(loading && loading->Graphic());
    const QImage waiting = loading->Graphic()->ToImage();
    ASSERT_TRUE(ProcessUntil(
        [&] {
          QCoreApplication::sendPostedEvents();
          return ThumbnailsDrawn(w().pArea, waiting);
        },
        30000))
        << action;
  }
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
    return !panels.isEmpty() && panels.last()->SlotCount() > 0;
  })) << "the album's pictures are listed";
  ExpectInfoAreasHoldTheirControls(pictures);
  ExpectBadgeInside(w(), "sbPictures");
  Save(w(), "list-pictures.png");
  // A picture's size, for a JPEG from its header.
  for (const char* name : {"aligner.jpg", "crown.png"}) {
    const QString file = kDemoData + "/DemoAlbum/" + name;
    EXPECT_EQ(w().Lists().fileSizeFromName(file), QImage(file).size()) << name;
  }

  Show("aViewPresentations");
  int presentations = 0;
  for (TXMLElement* p = w().Content().PresentationsXML->GetFirstElementByName("PRESENTATION"); p;
       p = w().Content().PresentationsXML->GetNextElementByName(p))
    ++presentations;
  auto* templates = w().Named<TWinControl>("sbPresentations");
  EXPECT_EQ(GroupPanels(templates).size(), presentations);
  ExpectInfoAreasHoldTheirControls(templates);
  ExpectBadgeInside(w(), "sbPresentations");
  Save(w(), "list-presentations.png");
  // "My Presentations" below the lists: the user's presentations and the blank one after them. A template can
  // be copied into it.
  auto* sequences = w().Named<TWinControl>("sbSequences");
  ASSERT_TRUE(IsControlShowing(sequences));
  EXPECT_EQ(GroupPanels(sequences).size(), w().Content().SequencesXML->ElementCount());
  for (TDragPanel* panel : GroupPanels(templates))
    EXPECT_TRUE(SubControl<TControl>(panel->InfoArea(), "sibDuplicateVisibleDupable")->Visible())
        << panel->Name().toStdString();
  for (TWinControl* box : {templates, sequences, pictures})
    ExpectButtonsDrawn(box);
}

TEST_F(ListsScreenshot, AWatchedAlbumShowsANewPicture) {
  QTemporaryDir folder;
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("a.png")));
  TXMLElement* album = w().Content().AlbumsXML->NewElement("ALBUM");
  album->SetAttribute("FOLDER", folder.path());
  album->SetAttribute("SEQ", "99");
  w().Lists().RebuildAtNextRefresh(riAlbums);
  Show("aViewPictures");
  auto* pictures = w().Named<TWinControl>("sbPictures");
  // The pictures the album's panel holds (each with a tile once near the view).
  auto picturesOfLast = [&] {
    const QList<TDragPanel*> panels = GroupPanels(pictures);
    return panels.isEmpty() ? -1 : panels.last()->SlotCount();
  };
  ASSERT_EQ(picturesOfLast(), 1);
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("b.png")));
  // The album timer's tick, whenever it comes, finds the change and the refresh it posts lists the new picture.
  EXPECT_TRUE(ProcessUntil([&] {
    w().AlbumsView().tAlbumChangeTimer();
    return picturesOfLast() == 2;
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
    w().Lists().sibFavoriteClick(button(twice[0]));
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
  w().AlbumsView().iAlbumClick(GetSubControlByName(last, "iAlbum"));
  ASSERT_TRUE(ProcessUntil([&] { return IsControlShowing(w().Named<TControl>("sbPictures")); }));
  EXPECT_EQ(w().AlbumsView().ClickedAlbum().get(), nullptr) << "scrolled to once";

  // Removed from its tile: the album goes, its pictures' panel lets go of it, and the page shows one tile less.
  Show("aViewAlbums");
  last = dynamic_cast<TWinControl*>(flow->Controls(flow->ControlCount() - 2));
  ASSERT_EQ(reinterpret_cast<TXMLElement*>(last->Tag()), album);
  w().AlbumsView().sibDeleteFolderClick(GetSubControlByName(last, "sibDeleteFolder"));
  EXPECT_EQ(w().Content().AlbumsXML->ElementCount(), albums - 1);
  for (TDragPanel* panel : GroupPanels(w().Named<TWinControl>("sbPictures")))
    EXPECT_NE(reinterpret_cast<TXMLElement*>(panel->Tag()), album);
  w().RefreshAll(RefreshItemBit(riAlbums), true, false); // the albums page refreshed as a list
  EXPECT_EQ(flow->ControlCount(), groups + albums);
  Show("aViewPictures"); // the posted refresh finds no trace of the album
}

TEST_F(ListsScreenshot, ActivatingAPanelMakesItsListCurrent) {
  Show("aViewPresentations");
  auto* box = w().Named<TWinControl>("sbPresentations");
  const QList<TDragPanel*> panels = GroupPanels(box);
  ASSERT_GE(panels.size(), 2);
  TDragPanel* panel = panels[1];
  auto* list = reinterpret_cast<TXMLElement*>(panel->Tag());
  ASSERT_TRUE(list);
  EXPECT_EQ(w().Lists().sbFromXML(list), box);
  TControl* caption = GetSubControlByName(panel->InfoArea(), "lCaption");
  EXPECT_TRUE(caption->OnClick && panel->OnClick) << "a click on the panel or its caption activates it";
  // A click that only ends another gesture activates nothing.
  TXMLElement* before = w().Content().Current().List();
  w().Lists().IgnoreNextActivate();
  w().Lists().ClickToActivatePanel(caption);
  EXPECT_EQ(w().Content().Current().List(), before);

  // The guard is spent: the next click activates.
  w().Lists().ClickToActivatePanel(caption);
  EXPECT_EQ(w().Content().Current().List(), list);
  TXMLElement* item = w().Content().Current().Item();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Owner(), list) << "the list's own entry becomes the current item";
  // The viewer's list tracker tells the item's place in the new list.
  auto* tracker = w().Named<TSarnTracker>("stSequenceTracker");
  EXPECT_EQ(tracker->Max(), list->ElementCount() - 1);
  EXPECT_EQ(tracker->Position(), list->IndexOfElement(item));
  EXPECT_EQ(w().Named<TLabel>("lSequenceName")->Caption(), w().Content().DisplayNameFromXML(list));
  for (TDragPanel* p : panels)
    EXPECT_EQ(p->Active(), p == panel) << p->Name().toStdString();
  // The current item's tile is marked, the others of the panel are not.
  for (TWinControl* tile : PanelTiles(panel)) {
    const TColor back = dynamic_cast<TShape*>(GetSubControlByName(tile, "sDropBack"))->Brush()->Color();
    EXPECT_EQ(back == 0x4696F7, reinterpret_cast<TXMLElement*>(tile->Tag()) == item) << tile->Name().toStdString();
  }
  Save(w(), "list-presentations-active.png");
}

// With Previous/Next kept to the user's presentations, an item shown from another list leaves the highlight on the
// item last chosen from the presentation.
TEST_F(ListsScreenshot, KeptToMyPresentationsTheHighlightStaysOnThePresentationsItem) {
  Show("aViewPresentations");
  auto* mine = w().Named<TWinControl>("sbSequences");
  ASSERT_TRUE(IsControlShowing(mine));
  TXMLElement* sequence = w().Content().SequencesXML->GetElement(0);
  TXMLElement* chosen = sequence->GetElement(1);
  TXMLElement* elsewhere = w().Content().PresentationsXML->GetElement(0)->GetElement(0);
  ASSERT_TRUE(chosen && elsewhere);
  w().odMain->SetBooleanValue("RestrictToPresentaton", true);
  w().SetMovie(chosen, false, true, false);
  w().SetMovie(elsewhere, false, true, false);
  EXPECT_EQ(w().Content().Current().Shown(), elsewhere);
  ASSERT_EQ(w().Content().Current().List(), sequence);
  TDragPanel* panel = nullptr;
  for (TDragPanel* p : GroupPanels(mine))
    if (reinterpret_cast<TXMLElement*>(p->Tag()) == sequence) panel = p;
  ASSERT_TRUE(panel);
  for (TWinControl* tile : PanelTiles(panel)) {
    const TColor back = dynamic_cast<TShape*>(GetSubControlByName(tile, "sDropBack"))->Brush()->Color();
    EXPECT_EQ(back == 0x4696F7, reinterpret_cast<TXMLElement*>(tile->Tag()) == chosen) << tile->Name().toStdString();
  }
}

TEST_F(ListsScreenshot, AddingAndRemovingAnAlbum) {
  QTemporaryDir folder;
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("a.png")));
  TXMLElement* albums = w().Content().AlbumsXML;
  const int before = albums->ElementCount();
  // A file is no folder.
  w().AlbumsView().AddAlbumFolder(folder.filePath("a.png"));
  EXPECT_EQ(albums->ElementCount(), before);
  ASSERT_FALSE(run.boxes.isEmpty());
  EXPECT_EQ(run.boxes.last(), "Album not folder: Please specify a folder not a file.");
  // The same folder twice is one album; its pictures are favourites.
  for (int i = 0; i < 2; ++i)
    w().AlbumsView().AddAlbumFolder(folder.path());
  ASSERT_EQ(albums->ElementCount(), before + 1);
  TXMLElement* album = albums->GetElement(before);
  EXPECT_EQ(album->GetAttribute("FOLDER"), folder.path());

  // Its pictures listed and one of them shown.
  Show("aViewPictures");
  ASSERT_TRUE(ProcessUntil([&] { return album->ElementCount() == 1; }));
  TXMLElement* picture = album->GetElement(0);
  EXPECT_TRUE(w().Content().isFavorite(picture));
  w().Content().Current().Select(w().Content().Current().List(), picture);
  w().Content().Current().ShowNext(picture);

  // Asked first, just above the album panel's remove button: No keeps it.
  run.Answer = [](const QString&, int) { return idNo; };
  TDragPanel* panel = nullptr;
  for (TDragPanel* p : GroupPanels(w().Named<TWinControl>("sbPictures")))
    if (ElementOf(p) == album) panel = p;
  ASSERT_TRUE(panel);
  TControl* remove = GetSubControlByNameFragment(panel->InfoArea(), "sibCloseVisibleDeletable");
  ASSERT_TRUE(remove && remove->Visible());
  ClickOn(remove);
  EXPECT_EQ(albums->ElementCount(), before + 1);
  EXPECT_TRUE(run.boxes.last().startsWith("Remove Album: ")) << run.boxes.last().toStdString();
  EXPECT_EQ(run.confirmedOver, remove);
  run.Answer = [](const QString&, int) { return idYes; };
  w().AlbumsView().RemoveAlbum(album, true);
  EXPECT_EQ(albums->ElementCount(), before);
  EXPECT_TRUE(QFile::exists(folder.filePath("a.png"))) << "the pictures stay";
  EXPECT_NE(w().Content().Current().Item(), picture);
  EXPECT_NE(w().Content().Current().Shown(), picture);
  for (TXMLElement* f = w().Content().FavoritesXML->GetFirstElementByName("Image"); f;
       f = w().Content().FavoritesXML->GetNextElementByName(f))
    EXPECT_NE(f->GetAttribute("Name"), folder.filePath("a.png"));
  Show("aViewPictures"); // the posted refresh finds no trace of the album
}

TEST_F(ListsScreenshot, AnAlbumClickThatEndsADragIsIgnored) {
  Show("aViewAlbums");
  auto* flow = w().Named<TWinControl>("fpAlbums");
  auto* tile = dynamic_cast<TWinControl*>(flow->Controls(0));
  ASSERT_TRUE(tile);
  TControl* picture = GetSubControlByName(tile, "iAlbum");
  const QPoint at = Screen()->CursorPos();
  // Released away from the press: a drag ended there.
  const QPoint away = picture->ScreenToClient(at + QPoint(w().Presentations().DragDelayDistance() + 1, 0));
  w().AlbumsView().AlbumPressed(picture, away.x(), away.y());
  w().AlbumsView().iAlbumClick(picture);
  EXPECT_EQ(w().AlbumsView().ClickedAlbum().get(), nullptr);
  EXPECT_FALSE(IsControlShowing(w().Named<TControl>("sbPictures")));
  // Released where it was pressed: a click.
  const QPoint near = picture->ScreenToClient(at);
  w().AlbumsView().AlbumPressed(picture, near.x(), near.y());
  w().AlbumsView().iAlbumClick(picture);
  EXPECT_TRUE(IsControlShowing(w().Named<TControl>("sbPictures")));
}

TEST_F(ListsScreenshot, APostedPanelCountsOnlyWhileItHoldsTheElement) {
  w().Lists().RefreshSequences(false);
  auto* box = w().Named<TWinControl>("sbSequences");
  TDragPanel* panel = nullptr;
  for (TDragPanel* p : GroupPanels(box))
    if (!panel && !PanelTiles(p).isEmpty()) panel = p;
  ASSERT_TRUE(panel) << "the demo content has a presentation of the user's with items";
  TWinControl* tile = PanelTiles(panel).first();
  TXMLElement* before = w().Content().Current().List();
  ASSERT_NE(before, reinterpret_cast<TXMLElement*>(panel->Tag()));
  TMessage message{};
  message.Msg = WM_USER + 0x204;
  // A panel that holds another element (a decoy differing in the element alone) is dropped.
  message.WParam = reinterpret_cast<WPARAM>(panel);
  message.LParam = LPARAM(reinterpret_cast<intptr_t>(&message));
  w().Lists().WMRefreshSequences(message);
  EXPECT_EQ(w().Content().Current().List(), before);
  // A panel no longer in the box is dropped without being touched.
  message.WParam = WPARAM(0x1234);
  message.LParam = LPARAM(tile->Tag());
  w().Lists().WMRefreshSequences(message);
  EXPECT_EQ(w().Content().Current().List(), before);
  // The panel holding the element is activated at it.
  message.WParam = reinterpret_cast<WPARAM>(panel);
  w().Lists().WMRefreshSequences(message);
  EXPECT_EQ(w().Content().Current().List(), reinterpret_cast<TXMLElement*>(panel->Tag()));
}

// A presentation playing in its panel has its playback controls off while its tiles take their new size, and on
// again after, made anew at the tiles' new places; the panels not playing have none.
TEST_F(ListsScreenshot, APlayingPanelsControlsAreOffWhileItsTilesResize) {
  w().Lists().RefreshSequences(false);
  auto* box = w().Named<TWinControl>("sbSequences");
  TDragPanel* playing = nullptr;
  for (TDragPanel* p : GroupPanels(box))
    if (!playing && !PanelTiles(p).isEmpty()) playing = p;
  ASSERT_TRUE(playing);
  ASSERT_GT(GroupPanels(box).size(), 1) << "a panel not playing beside it";
  SubControl<TSarnImageButton>(playing->InfoArea(), "sibSetRecordingVisibleSequence")
      ->SetButtonState(TSarnImageButtonState::sibsDown);
  w().Presentations().setPlaybackUI(playing, true);
  auto settingsOf = [](TWinControl* tile) { return tile->FindChildControl(tile->Name() + "W"); };
  TWinControl* tile = PanelTiles(playing).first();
  ASSERT_TRUE(settingsOf(tile));
  settingsOf(tile)->SetCursor(crHourGlass); // marks the controls made before the tiles move
  const int before = tile->Width();
  const int large = w().odMain->GetIntgerValue("IconSizeLarge");
  ASSERT_NE(w().Lists().ThumbnailSize(), large);
  w().Lists().SetThumbnailSizeAll(large);
  ASSERT_NE(tile->Width(), before);
  TControl* settings = settingsOf(tile);
  ASSERT_TRUE(settings) << "on again after";
  EXPECT_NE(settings->Cursor(), crHourGlass) << "off before the tiles move";
  EXPECT_EQ(settings->Width(), SubControl<TControl>(tile, "iDrop")->Width()) << "on at the new size";
  for (TDragPanel* p : GroupPanels(box)) {
    if (p == playing) continue;
    for (TWinControl* other : PanelTiles(p))
      EXPECT_FALSE(settingsOf(other)) << other->Name().toStdString();
  }
}

// The blank presentation's text: beside the information area as tall as a tile, centred in it, in the caption's
// font in italics; it follows its panel's width (a panel with tiles keeps no such handler), the panel, last of
// the list, shows no title, and in debug mode a double click on the text shows the tiles' sizes.
TEST_F(ListsScreenshot, TheBlankPresentationsText) {
  w().Lists().RefreshSequences(false);
  const QList<TDragPanel*> panels = GroupPanels(w().Named<TWinControl>("sbSequences"));
  ASSERT_GE(panels.size(), 2);
  TDragPanel* blank = panels.last();
  ASSERT_TRUE(PanelTiles(blank).isEmpty());
  TPanel* text = nullptr;
  for (int c = 0; c < blank->ControlCount(); ++c)
    if (blank->Controls(c)->Name() == blank->Name() + "_lCaption") text = dynamic_cast<TPanel*>(blank->Controls(c));
  ASSERT_TRUE(text) << "the blank presentation tells what to drag onto it";
  EXPECT_EQ(text->VerticalAlignment(), TVerticalAlignment::taVerticalCenter);
  const std::optional<QSize> tile = w().Lists().TileSize();
  ASSERT_TRUE(tile);
  EXPECT_EQ(text->Height(), tile->height());
  auto* caption = dynamic_cast<TLabel*>(GetSubControlByName(blank->InfoArea(), "lCaption"));
  EXPECT_EQ(text->Font()->Name(), caption->Font()->Name());
  EXPECT_EQ(text->Font()->Size(), caption->Font()->Size());
  EXPECT_TRUE(text->Font()->Style() & fsItalic);
  EXPECT_TRUE(caption->Caption().isEmpty()) << caption->Caption().toStdString();
  for (TDragPanel* p : panels)
    if (p != blank) {
      EXPECT_FALSE(p->OnResize) << p->Name().toStdString();
    }
  blank->SetWidth(blank->Width() + 100);
  EXPECT_EQ(text->Width(), blank->Width() - blank->InfoArea()->Width() - 10);
  blank->SetWidth(blank->Width() - 60);
  EXPECT_EQ(text->Width(), blank->Width() - blank->InfoArea()->Width() - 10);
  const QString told = text->Caption();
  ASSERT_TRUE(text->OnDblClick);
  text->OnDblClick(text);
  EXPECT_EQ(text->Caption(), told) << "not in debug mode";
  w().debugMode = 1;
  text->OnDblClick(text);
  EXPECT_TRUE(text->Caption().startsWith("Icon: ")) << text->Caption().toStdString();
  // For a look by eye: the user's presentations under the presentations, the blank one last.
  w().Named<TControl>("sbSequences")->Show();
  Show("aViewPresentations");
  ExpectBadgeInside(w(), "sbPresentations");
  Save(w(), "list-my-presentations.png");
}

// Each thumbnail size brings the favourite button that suits it onto every tile.
TEST_F(ListsScreenshot, TheFavouriteButtonFollowsTheThumbnailSize) {
  Show("aViewAnimations");
  const QList<TDragPanel*> panels = GroupPanels(w().Named<TWinControl>("sbMovies"));
  ASSERT_FALSE(panels.isEmpty());
  const char* const buttons[] = {"sibFavoriteSmall", "sibFavoriteMedium", "sibFavoriteLarge"};
  QSet<int> widths;
  for (const char* option : {"IconSizeLarge", "IconSizeSmall", "IconSizeMedium"}) {
    const int size = w().odMain->GetIntgerValue(option);
    w().Lists().SetThumbnailSizeAll(size);
    const int suits = FavoriteButtonForSize(size, w().Named<TControl>("sibFavoriteMedium")->Height(),
                                            w().Named<TControl>("sibFavoriteLarge")->Height());
    const int width = w().Named<TControl>(buttons[suits])->Width();
    widths << width;
    for (TDragPanel* panel : panels)
      for (TWinControl* t : PanelTiles(panel))
        EXPECT_EQ(GetSubControlByName(t, "sibFavorite")->Width(), width) << option;
  }
  EXPECT_GT(widths.size(), 1) << "the sizes tried call for different buttons";
}

namespace {
TWinControl* TileOf(TWinControl* box, const QString& name) {
  for (TDragPanel* panel : GroupPanels(box))
    for (TWinControl* tile : PanelTiles(panel))
      if (ElementOf(tile) && ElementOf(tile)->GetAttribute("Name") == name && tile->Visible()) return tile;
  return nullptr;
}
} // namespace

// The favourites as a first start has them (only favourites shown), and each favourite button clicked as a user
// clicks it: the filter's, a tile's, a presentation's and the viewer's, each going down and up again.
TEST_F(ListsScreenshot, FavouriteButtonsGoDownAndUpUnderTheMouse) {
  auto* filter = w().Named<TSarnImageButton>("sibFavoriteControl");
  filter->SetButtonState(TSarnImageButtonState::sibsDown);
  w().Lists().FavoritesChanged(TRefreshItems(~0u));
  Show("aViewAnimations");
  auto* movies = w().Named<TWinControl>("sbMovies");
  int references = 0;
  for (int i = 0; i < w().Content().MovieGroupsXML->ElementCount(); ++i)
    references += w().Content().MovieGroupsXML->GetElement(i)->ElementCount();
  ASSERT_LT(VisibleTiles(movies), references) << "only the favourites show";
  const auto refreshed = [&](int tiles) {
    return ProcessUntil([&] {
      QCoreApplication::sendPostedEvents();
      return VisibleTiles(movies) == tiles;
    });
  };
  ClickOn(filter);
  EXPECT_EQ(filter->ButtonState(), TSarnImageButtonState::sibsNormal);
  EXPECT_TRUE(refreshed(references)) << "every animation shows";

  // A tile's star: the animation becomes a favourite, its tile in the other group follows; and back.
  TWinControl* tile = TileOf(movies, "GoodCloseFront");
  ASSERT_TRUE(tile);
  TXMLElement* item = ElementOf(tile);
  auto* star = SubControl<TSarnImageButton>(tile, "sibFavorite");
  ASSERT_TRUE(star && star->Visible());
  ASSERT_FALSE(w().Content().isFavorite(item));
  QList<TSarnImageButton*> stars;
  for (TDragPanel* panel : GroupPanels(movies))
    for (TWinControl* t : PanelTiles(panel))
      if (ElementOf(t)->GetAttribute("Name") == "GoodCloseFront")
        stars << SubControl<TSarnImageButton>(t, "sibFavorite");
  ASSERT_EQ(stars.size(), 2) << "the demo content shows it in two groups";
  for (const bool on : {true, false}) {
    ClickOn(star);
    EXPECT_EQ(w().Content().isFavorite(item), on);
    for (TSarnImageButton* s : stars)
      EXPECT_EQ(s->ButtonState(), on ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  }

  // A presentation's heart.
  Show("aViewPresentations");
  const QList<TDragPanel*> panels = GroupPanels(w().Named<TWinControl>("sbPresentations"));
  ASSERT_FALSE(panels.isEmpty());
  TXMLElement* presentation = ElementOf(panels.first());
  auto* heart = SubControl<TSarnImageButton>(panels.first()->InfoArea(), "sibPresentationFavoriteVisibleDupable");
  ASSERT_TRUE(heart && heart->Visible());
  const bool before = w().Content().isFavorite(presentation);
  ClickOn(heart);
  EXPECT_NE(w().Content().isFavorite(presentation), before);
  ClickOn(heart);
  EXPECT_EQ(w().Content().isFavorite(presentation), before);

  // The viewer's star, for the item it shows.
  ShowPage("aViewNone");
  w().SetMovie(item, true, true, false);
  auto* viewerStar = w().Named<TSarnImageButton>("sibMovieFavorite");
  EXPECT_EQ(viewerStar->ButtonState(), TSarnImageButtonState::sibsNormal);
  ClickOn(viewerStar);
  EXPECT_TRUE(w().Content().isFavorite(item));
  ClickOn(viewerStar);
  EXPECT_FALSE(w().Content().isFavorite(item));
}

// The mirror button of the viewer goes down and up with each click, and the option follows it.
TEST_F(ListsScreenshot, TheMirrorButtonGoesDownAndUp) {
  auto* mirror = w().Named<TSarnImageButton>("sibMovieFlip");
  const bool before = w().odMain->GetBooleanValue("FlipMoviesHorizontally");
  ClickOn(mirror);
  EXPECT_EQ(w().odMain->GetBooleanValue("FlipMoviesHorizontally"), !before);
  EXPECT_EQ(mirror->Down(), !before);
  ClickOn(mirror);
  EXPECT_EQ(w().odMain->GetBooleanValue("FlipMoviesHorizontally"), before);
}

// The pictures page's album buttons with the settings of a first start: the new-album button asks for a folder
// and adds it, whose one-colour picture shows on its tile; the hide-pictures button hides every user picture, the
// one on the main screen too.
TEST_F(ListsScreenshot, TheAlbumButtonsOfThePicturesPage) {
  QTemporaryDir folder;
  QImage red(80, 60, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(folder.filePath("red.png")));
  Show("aViewPictures");
  auto* open = w().Named<TControl>("sibOpenAlbum");
  ASSERT_TRUE(open->Visible());
  TXMLElement* albums = w().Content().AlbumsXML;
  const int before = albums->ElementCount();
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  ModalAnswer<QFileDialog> user([&](QFileDialog* dialog) {
    mode = dialog->fileMode();
    dialog->selectFile(folder.path());
    static_cast<QDialog*>(dialog)->accept();   // as its Open button does
    if (dialog->isVisible()) dialog->reject(); // it does not take a folder
  });
  ClickOn(open);
  EXPECT_TRUE(user.Seen);
  EXPECT_EQ(mode, QFileDialog::Directory);
  ASSERT_EQ(albums->ElementCount(), before + 1);
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('|').toStdString();
  TXMLElement* album = albums->GetElement(before);
  EXPECT_EQ(album->GetAttribute("FOLDER"), folder.path());

  // The red picture's tile shows red in the middle of its thumbnail.
  Show("aViewPictures");
  auto* pictures = w().Named<TWinControl>("sbPictures");
  ASSERT_TRUE(ProcessUntil([&] { return album->ElementCount() == 1 && TileOf(pictures, folder.filePath("red.png")); }));
  Show("aViewPictures"); // its thumbnail drawn
  TControl* thumbnail = GetSubControlByName(TileOf(pictures, folder.filePath("red.png")), "iDrop");
  const QPoint middle =
      w().ScreenToClient(thumbnail->ClientToScreen(QPoint(thumbnail->Width() / 2, thumbnail->Height() / 2)));
  const QImage shot = ShotOf(w());
  Save(w(), "list-album-one-colour.png");
  EXPECT_EQ(QColor(shot.pixel(middle)), QColor(Qt::red));

  // On the main screen the album's picture; the hide button puts the hidden picture in its place.
  TXMLElement* picture = album->GetElement(0);
  ShowPage("aViewNone");
  w().SetMovie(picture, true, true, false);
  ASSERT_TRUE(ProcessUntil([&] { return w().iMain->Picture()->Width() == red.width(); }));
  auto* hide = w().Named<TSarnImageButton>("sibHidePictures");
  ASSERT_TRUE(hide->Visible());
  ClickOn(hide);
  EXPECT_TRUE(w().Named<TAction>("aMenuHideUserImages")->Checked());
  const QImage placeholder(QStringLiteral(VELMORA_BINARY_DIR "/demo/media/pictures/pictures/hidden.png"));
  ASSERT_FALSE(placeholder.isNull());
  EXPECT_TRUE(ProcessUntil([&] { return w().iMain->Picture()->Width() == placeholder.width(); }))
      << w().iMain->Picture()->Width();
  ClickOn(hide);
  EXPECT_TRUE(ProcessUntil([&] { return w().iMain->Picture()->Width() == red.width(); }));
}
