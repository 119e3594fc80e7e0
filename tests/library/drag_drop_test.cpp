// Dragging tiles and presentations with the mouse in the main window on the demo content: reordering a
// presentation, adding to it from a library list and dragging back out (also of the item the viewer steps from),
// the long press that opens the context menu, a presentation dropped on its own place, the auto-scroll near the
// list's edge and the drag's cursors.
// A picture taken mid-drag is saved as build/tests/shell/output/drag-*.png.
#include "tests/shell/LibraryDrag.h"
#include "library/ListsView.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "library/DragCursors.h"
#include "library/LibraryLists.h"
#include "uikit/controls/ControlLookup.h"
#include "online/UsageStats.h"
#include "platform/ui/ExtCtrls.h"
#include "library/PresentationsView.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/StdCtrls.h"
#include "playback/ViewerView.h"
#include "tests/ScreenShot.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <vector>

namespace {
class DragDrop : public LibraryDrag {
protected:
  void SetUp() override {
    LibraryDrag::SetUp();
    ShowPage("aViewAnimations");
    sequences()->Show();
    w().Named<TTimer>("tDragDelay")
        ->SetInterval(0); // a press drags at once; the long-press test drives the timers itself
    UsageStats().SetTracking(true);
    // A presentation of three animations, before the blank one.
    QList<TXMLElement*> movies;
    TXMLElement* groups = w().Content().MovieGroupsXML;
    for (int g = 0; g < groups->ElementCount(); ++g)
      for (int i = 0; i < groups->GetElement(g)->ElementCount(); ++i)
        movies << groups->GetElement(g)->GetElement(i);
    ASSERT_GE(movies.size(), 3);
    TXMLElement* list = w().Content().SequencesXML;
    presentation = new TXMLElement(nullptr, cv::SEQUENCE);
    presentation->SetAttribute(cv::Name, "Drag test");
    for (int i = 0; i < 3; ++i)
      presentation->AddElement(movies[i]->Clone());
    list->InsertElementBefore(nullptr, presentation);
    w().Lists().RebuildAtNextRefresh(riSequences);
    w().Lists().RefreshSequences(false);
    w().Lists().SizeAllTiles();
    Settle();
  }
  TDragPanel* PanelOf(TXMLElement* e) {
    for (TDragPanel* p : GroupPanels(sequences()))
      if (ElementOf(p) == e) return p;
    return nullptr;
  }
  TDragPanel* BlankPanel() { return GroupPanels(sequences()).last(); }
  static QString Names(TXMLElement* e) {
    QStringList names;
    for (int i = 0; e && i < e->ElementCount(); ++i)
      names << e->GetElement(i)->GetAttribute(cv::Name);
    return names.join(',');
  }
  static int Count(const char* usage) {
    return UsageStats().Count(UsageStats().TagFromString(QString::fromLatin1(usage)));
  }
  static TControl* Picture(TWinControl* tile) { return GetSubControlByName(tile, "iDrop"); }

  TXMLElement* presentation = nullptr;
};
} // namespace

TEST_F(DragDrop, ATileMovesWithinItsPresentationToWhereItsMarkerShows) {
  const QStringList before = Names(presentation).split(',');
  const int counted = Count("Drag: reorder Presentation");
  const QList<TWinControl*> tiles = PanelTiles(PanelOf(presentation));
  ASSERT_EQ(tiles.size(), 3);
  // The last tile over the left part of the first one: it goes before it, and the marker says so meanwhile.
  Press(Picture(tiles[2]));
  ASSERT_TRUE(tiles[2]->Dragging()) << "a press on a tile's part drags the tile";
  MoveTo(tiles[0], QPoint(5, 20));
  TControl* marker = GetSubControlByName(PanelOf(presentation)->InfoArea(), "DropMarker");
  ASSERT_TRUE(marker);
  EXPECT_TRUE(marker->Visible()) << "the marker of the information area: first in the presentation";
  EXPECT_EQ(Screen()->Cursor(), dcMayDrop);
  SaveShot(ShotOf(*sequences()), "library", "drag-marker.png");
  QPoint hot;
  SaveShot(Screen()->CursorImage(dcMayDrop, hot), "library", "drag-cursor.png");
  ReleaseOver(tiles[0], QPoint(5, 20));
  EXPECT_FALSE(marker->Visible());
  EXPECT_EQ(Names(presentation), QStringList({before[2], before[0], before[1]}).join(','));
  EXPECT_EQ(Count("Drag: reorder Presentation"), counted + 1);
}

TEST_F(DragDrop, ATileFromAListStartsAPresentationAndDraggedBackTheAutomaticOneGoes) {
  const int blanks = GroupPanels(sequences()).size();
  auto* movies = w().Named<TWinControl>("sbMovies");
  TWinControl* source = PanelTiles(GroupPanels(movies).first()).first();
  TXMLElement* item = ElementOf(source);
  TXMLElement* blank = ElementOf(BlankPanel());
  Drag(Picture(source), BlankPanel(), QPoint(BlankPanel()->Width() / 2, 20));
  ASSERT_EQ(blank->ElementCount(), 1);
  EXPECT_EQ(blank->GetAttribute(cv::Name), "New Presentation");
  EXPECT_EQ(GroupPanels(sequences()).size(), blanks + 1) << "a new blank presentation follows";
  EXPECT_EQ(ElementOf(source), item) << "the list keeps its tile";

  // Shown, then dragged back onto the animations: the presentation is gone and the viewer keeps an item.
  TWinControl* added = PanelTiles(PanelOf(blank)).first();
  w().Content().Current().Select(blank, blank->GetElement(0));
  const int removed = Count("Drag: remove from Presentation");
  Drag(Picture(added), movies, QPoint(50, 50));
  EXPECT_EQ(Count("Drag: remove from Presentation"), removed + 1);
  EXPECT_EQ(PanelOf(blank), nullptr);
  EXPECT_EQ(GroupPanels(sequences()).size(), blanks);
  TXMLElement* current = w().Content().Current().Item();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Name(), cv::MOVIE);
  EXPECT_EQ(current->Owner(), w().Content().Current().List());
  EXPECT_EQ(w().Content().Current().List(), w().Content().MovieGroupsXML->GetFirstElementByName(cv::MOVIEGROUP));
}

// With Previous/Next kept to the presentation the viewer steps on from the presentation's item it showed last. That
// item dragged back out of its presentation is freed: deleting a presentation afterwards and the next F12 read
// nothing of it (the AddressSanitizer build stops at such a read). The item before it became the current one, and
// F12 goes on from there to the item that followed the one dragged out, as without Previous/Next kept.
TEST_F(DragDrop, AnItemShownThenDraggedOutIsNotSteppedFrom) {
  w().odMain->SetBooleanValue("RestrictToPresentaton", true);
  TWinControl* tile = PanelTiles(PanelOf(presentation))[1];
  TXMLElement* shown = ElementOf(tile);
  Drag(Picture(tile), Picture(tile), QPoint(10, 10)); // a click shows it
  ASSERT_EQ(w().Viewer().Viewer()->LastSequenceItem(), shown);
  ShowPage("aViewAnimations");
  sequences()->Show();
  Settle();
  Drag(Picture(PanelTiles(PanelOf(presentation))[1]), w().Named<TWinControl>("sbMovies"), QPoint(50, 50));
  ASSERT_EQ(presentation->ElementCount(), 2) << "dragged out";
  EXPECT_NE(w().Viewer().Viewer()->LastSequenceItem(), shown);

  TXMLElement* other = w().Content().SequencesXML->GetElement(1);
  ASSERT_FALSE(other->GetAttribute(cv::Name).isEmpty());
  run.Answer = [](const QString&, int) { return idYes; };
  TControl* remove = GetSubControlByName(PanelOf(other)->InfoArea(), "sibCloseVisibleDeletable");
  remove->OnClick(remove);
  ASSERT_EQ(w().Content().SequencesXML->IndexOfElement(other), -1) << "deleted";

  ASSERT_EQ(w().Content().Current().List(), presentation);
  ASSERT_EQ(w().Content().Current().Item(), presentation->GetElement(0));
  w().Named<TAction>("aItemForward")->Execute();
  EXPECT_EQ(w().Content().Current().Shown(), presentation->GetElement(1));
}

TEST_F(DragDrop, AClickShowsTheItemAndALongPressOpensTheContextMenuInstead) {
  TWinControl* tile = PanelTiles(PanelOf(presentation))[1];
  // A press released where it began: the item is shown.
  Drag(Picture(tile), Picture(tile), QPoint(10, 10));
  EXPECT_EQ(w().Content().Current().Item(), ElementOf(tile));
  EXPECT_EQ(w().Content().Current().List(), presentation);
  ShowPage("aViewAnimations"); // the click showed the main screen
  sequences()->Show();

  // Held: after the drag delay the drag begins, after the long-press time the menu opens and the drag ends.
  w().Named<TTimer>("tDragDelay")->SetInterval(10);
  bool opened = false;
  auto* menu = w().Named<TPopupMenu>("pmContext");
  menu->OnPopup = [&](TObject*) {
    opened = true;
    QTimer::singleShot(0, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
  };
  TWinControl* other = PanelTiles(PanelOf(presentation))[2];
  Press(Picture(other));
  EXPECT_FALSE(other->Dragging()) << "not before the delay";
  ASSERT_TRUE(w().Named<TTimer>("tDragDelay")->Enabled());
  w().Named<TTimer>("tDragDelay")->OnTimer(nullptr);
  ASSERT_TRUE(other->Dragging());
  ASSERT_TRUE(w().Named<TTimer>("tPostDrag")->Enabled());
  EXPECT_EQ(w().Named<TTimer>("tPostDrag")->Interval(), 1500u);
  w().Named<TTimer>("tPostDrag")->OnTimer(nullptr);
  EXPECT_TRUE(opened);
  EXPECT_EQ(menu->PopupComponent(), other) << "the tile's menu, at the press";
  EXPECT_FALSE(other->Dragging());
  ReleaseOver(other, QPoint(10, 10));
  EXPECT_EQ(w().Content().Current().Item(), ElementOf(tile)) << "the menu took the press: no click";

  // Moved away before the delay ends: no drag.
  Press(Picture(other));
  MoveTo(other, QPoint(10 + w().Presentations().DragDelayDistance() + 1, 10));
  EXPECT_FALSE(w().Named<TTimer>("tDragDelay")->Enabled());
  ReleaseOver(other, QPoint(10 + w().Presentations().DragDelayDistance() + 1, 10));
}

TEST_F(DragDrop, APresentationDroppedOnItsOwnPlaceCountsNothingElsewhereItMoves) {
  TXMLElement* list = w().Content().SequencesXML;
  ASSERT_GE(list->ElementCount(), 3);
  const QString order = Names(list);
  const int counted = Count("Drag: reorder Presentations");
  TPanel* info = PanelOf(presentation)->InfoArea();
  Drag(info, info, QPoint(12, 12));
  EXPECT_EQ(Names(list), order);
  EXPECT_EQ(Count("Drag: reorder Presentations"), counted);
  // Onto the lower half of the next panel: it takes the place after that one.
  TXMLElement* next = list->GetElement(1);
  TDragPanel* target = PanelOf(next);
  Drag(PanelOf(presentation)->InfoArea(), target, QPoint(20, target->Height() - 5));
  EXPECT_EQ(list->IndexOfElement(presentation), 1);
  EXPECT_EQ(list->GetElement(0), next);
  EXPECT_EQ(Count("Drag: reorder Presentations"), counted + 1);
}

TEST_F(DragDrop, NearTheBottomTheListScrollsFasterDownTo100msSteps) {
  // Enough presentations that the list scrolls.
  TXMLElement* list = w().Content().SequencesXML;
  for (int i = 0; i < 6; ++i) {
    TXMLElement* copy = presentation->Clone();
    copy->SetAttribute(cv::Name, QString("Copy %1").arg(i));
    list->InsertElementAfter(presentation, copy);
  }
  w().Lists().RebuildAtNextRefresh(riSequences);
  w().Lists().RefreshSequences(false);
  w().Lists().SizeAllTiles();
  Settle();
  ASSERT_TRUE(sequences()->VertScrollBarVisible());
  sequences()->SetVertScrollPosition(0);
  TWinControl* tile = PanelTiles(PanelOf(presentation))[0];
  Press(Picture(tile));
  MoveTo(sequences(), QPoint(40, sequences()->ClientHeight() - 20));
  EXPECT_FALSE(w().Named<TTimer>("tAutoScroll")->Enabled()) << "outside the zone";
  MoveTo(sequences(), QPoint(40, sequences()->ClientHeight() - 5));
  ASSERT_TRUE(w().Named<TTimer>("tAutoScroll")->Enabled());
  EXPECT_EQ(w().Named<TTimer>("tAutoScroll")->Tag(), 1);
  QList<unsigned> intervals{w().Named<TTimer>("tAutoScroll")->Interval()};
  for (int i = 0; i < 3; ++i) {
    w().Named<TTimer>("tAutoScroll")->OnTimer(nullptr);
    intervals << w().Named<TTimer>("tAutoScroll")->Interval();
  }
  EXPECT_EQ(intervals, QList<unsigned>({200, 150, 100, 100}));
  const int scrolled = sequences()->VertScrollPosition();
  EXPECT_GT(scrolled, 0);
  // The list built again meanwhile comes back where the drag scrolled it.
  sequences()->SetVertScrollPosition(0);
  w().Lists().RefreshSequences(false);
  EXPECT_EQ(sequences()->VertScrollPosition(), scrolled);
  // Scrolled down, near the top it turns round and starts slow again.
  MoveTo(sequences(), QPoint(40, 5));
  EXPECT_EQ(w().Named<TTimer>("tAutoScroll")->Tag(), -1);
  EXPECT_EQ(w().Named<TTimer>("tAutoScroll")->Interval(), 200u);
  ReleaseOver(sequences(), QPoint(40, 5));
  EXPECT_FALSE(w().Named<TTimer>("tAutoScroll")->Enabled());
}

TEST_F(DragDrop, TheFiveCursorsLastAsLongAsTheDrag) {
  const int cursors = Screen()->CursorCount();
  const TCursor shown = Screen()->Cursor();
  TWinControl* tile = PanelTiles(PanelOf(presentation))[0];
  Press(Picture(tile));
  EXPECT_EQ(Screen()->CursorCount(), cursors + kDragCursorCount);
  MoveTo(w().Named<TControl>("spTitle"), QPoint(20, 20));
  EXPECT_EQ(Screen()->Cursor(), dcRemove) << "over no target";
  ReleaseOver(w().Named<TControl>("spTitle"), QPoint(20, 20));
  EXPECT_EQ(Screen()->CursorCount(), cursors);
  EXPECT_EQ(Screen()->Cursor(), shown);
  EXPECT_EQ(PanelTiles(PanelOf(presentation)).size(), 3) << "dropped on nothing: nothing changed";
}

// Dragged over a tile in debug mode the debug text tells the list's scroll state, then the pointer's Y and where it
// snapped for the thumbnail size, the cursor and the names of the target and the reference.
TEST_F(DragDrop, DebugModeTellsWhereTheDropWouldLand) {
  w().debugMode = 1;
  const QList<TWinControl*> tiles = PanelTiles(PanelOf(presentation));
  Press(Picture(tiles[2]));
  MoveTo(tiles[1], QPoint(5, 20));
  const QStringList lines = w().mDebug->Lines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(QRegularExpression("\\t-?\\d+--?\\d+ : \\d+$").match(lines[lines.size() - 2]).hasMatch())
      << lines[lines.size() - 2].toStdString();
  const QRegularExpressionMatch m =
      QRegularExpression("\\t(-?\\d+) -> (\\d+) \\[(\\d+)\\]: 1: SEQUENCE:MOVIE$").match(lines.last());
  ASSERT_TRUE(m.hasMatch()) << lines.last().toStdString();
  const int y = m.captured(1).toInt(), snapped = m.captured(2).toInt(), size = m.captured(3).toInt();
  EXPECT_EQ(size, w().Lists().ThumbnailSize());
  EXPECT_TRUE(snapped > y && snapped - y <= size / 2 && snapped % (size / 2) == 0) << y << " -> " << snapped;
  ReleaseOver(tiles[1], QPoint(5, 20));
}

// A tile its presentation no longer needs lets its picture go: the thumbnail still queued for it is withdrawn (one
// queued for another picture stays) and the tile loads a picture again when it is used next.
TEST_F(DragDrop, ATileNoLongerNeededLetsItsPictureGo) {
  TImageCache* cache = w().anImageCache;
  ASSERT_TRUE(cache);
  auto* surplus = dynamic_cast<TImage*>(Picture(PanelTiles(PanelOf(presentation))[2]));
  ASSERT_TRUE(surplus);
  ASSERT_NE(surplus->Tag(), 0);
  TPicture other;
  cache->Pause(true);
  const int pending = cache->PendingActions();
  for (TPicture* picture : {surplus->Picture(), &other})
    cache->GetThumbnailNoWait("held.png", QSize(40, 30), picture, true);
  ASSERT_EQ(cache->PendingActions(), pending + 2);
  presentation->DeleteElement(presentation->GetElement(2));
  w().Lists().RefreshSequences(false);
  EXPECT_EQ(PanelTiles(PanelOf(presentation)).size(), 2);
  EXPECT_EQ(cache->PendingActions(), pending + 1);
  EXPECT_EQ(surplus->Tag(), 0);
  cache->ReleasePicture(&other);
  cache->Pause(false);
}

// A tile dragged sideways as far as a stroke goes is no gesture of the window (which would turn the shown item);
// the same stroke over the list itself still is one.
TEST_F(DragDrop, ADraggedTileIsNoGestureOfTheWindow) {
  TGestureManager window(&w());
  std::vector<TStandardGesture> heard;
  window.OnGesture = [&](TObject*, TStandardGesture g, QPoint) { heard.push_back(g); };
  window.SetControl(&w());
  const QPoint from = sequences()->ClientToScreen(QPoint(sequences()->ClientWidth() - 10, 5));
  pressed = sequences();
  Mouse(sequences(), QEvent::MouseButtonPress, from);
  ReleaseOver(sequences(), sequences()->ScreenToClient(from) - QPoint(TStrokeRecognizer::MinTravel + 10, 0));
  ASSERT_EQ(heard, std::vector<TStandardGesture>{sgLeft}) << "a stroke over the list";

  heard.clear();
  for (int round = 0; round < 2; ++round) { // a tile's first press and a later one
    TWinControl* tile = PanelTiles(PanelOf(presentation))[0];
    TControl* picture = Picture(tile);
    Press(picture, QPoint(5, 5));
    ASSERT_TRUE(tile->Dragging());
    ReleaseOver(picture, QPoint(5 + TStrokeRecognizer::MinTravel + 10, 5));
  }
  EXPECT_TRUE(heard.empty());
}
