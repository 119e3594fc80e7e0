// The rules of dragging in the lists, where a drop lands among the lists' controls, and what a drop does to the
// presentations in the trees.
#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "library/DropDetails.h"
#include "library/PresentationDrop.h"
#include "platform/ui/ExtCtrls.h"

#include <gtest/gtest.h>

namespace {
intptr_t Tag(TXMLElement* e) {
  return reinterpret_cast<intptr_t>(e);
}
} // namespace

TEST(DropRules, PointsWithinDistanceIsStrictOnEachAxis) {
  const struct {
    QPoint a, b;
    int d;
    bool within;
  } cases[] = {
      {{10, 10}, {10, 10}, 1, true},  {{10, 10}, {14, 10}, 5, true}, {{10, 10}, {15, 10}, 5, false},
      {{10, 10}, {10, 5}, 5, false},  {{10, 10}, {6, 14}, 5, true},  {{10, 10}, {6, 15}, 5, false},
      {{10, 10}, {10, 10}, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PointsWithinDistance(c.a, c.b, c.d), c.within) << c.b.x() << "," << c.b.y() << " d " << c.d;
}

TEST(DropRules, TheDropPointSnapsToTheNextHalfThumbnailBelow) {
  const struct {
    int y, size, snapped;
  } cases[] = {{0, 100, 50}, {49, 100, 50}, {50, 100, 100}, {99, 100, 100}, {-30, 100, 50}, {7, 75, 37}};
  for (const auto& c : cases)
    EXPECT_EQ(SnapDropY(c.y, c.size), c.snapped) << c.y << " at " << c.size;
}

TEST(DropRules, CompatibilityByElementNames) {
  const struct {
    const char *source, *target;
    bool user; // the user's presentations are edited (else the predefined ones)
    bool may;
  } cases[] = {
      {"MOVIE", "SEQUENCE", true, true},
      {"image", "sequence", true, true}, // names compared without case
      {"Image", "SEQUENCES", true, true},
      {"MOVIE", "MOVIEGROUP", true, true},
      {"Image", "IMAGEGROUP", true, true},
      {"MOVIE", "PRESENTATION", true, true},
      {"MOVIE", "ALBUM", true, false},
      {"ALBUM", "SEQUENCE", true, false},
      {"SEQUENCE", "SEQUENCES", true, true},
      {"PRESENTATION", "SEQUENCES", true, true},
      {"SEQUENCE", "PRESENTATIONS", true, false}, // only onto the effective list
      {"SEQUENCE", "SEQUENCE", true, false},
      {"PRESENTATION", "PRESENTATIONS", false, true},
      {"SEQUENCE", "PRESENTATIONS", false, false},
      {"MOVIEGROUP", "SEQUENCES", true, false},
  };
  for (const auto& c : cases) {
    TXMLElement source(nullptr, c.source), target(nullptr, c.target);
    const QString tag = c.user ? cv::SEQUENCE : cv::PRESENTATION, tags = c.user ? cv::SEQUENCES : cv::PRESENTATIONS;
    EXPECT_EQ(CheckDropCompatibility(&source, &target, tag, tags), c.may) << c.source << " -> " << c.target;
  }
  TXMLElement movie(nullptr, cv::MOVIE);
  EXPECT_FALSE(CheckDropCompatibility(nullptr, &movie, cv::SEQUENCE, cv::SEQUENCES));
  EXPECT_FALSE(CheckDropCompatibility(&movie, nullptr, cv::SEQUENCE, cv::SEQUENCES));
}

TEST(DropRules, AutoScrollZonesAndItsSpeedingUpTo100ms) {
  const struct {
    int y;
    bool up, down;
    int direction;
  } cases[] = {{14, true, true, -1}, {15, true, true, 0},   {14, false, true, 0}, {186, true, true, 1},
               {185, true, true, 0}, {186, true, false, 0}, {100, true, true, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(TAutoScrollRule::Direction(c.y, 200, c.up, c.down), c.direction) << c.y;
  QList<unsigned> steps{TAutoScrollRule::FirstInterval};
  for (int i = 0; i < 4; ++i)
    steps << TAutoScrollRule::Next(steps.last());
  EXPECT_EQ(steps, QList<unsigned>({200, 150, 100, 100, 100}));
}

namespace {
// A list of presentations as the lists show it: a box holding one panel per presentation, each with its
// information area and a row of tiles 40 wide with 5 between (thumbnail size 30: shifts of 20, snaps to 15).
class DropPlaces : public ::testing::Test {
protected:
  void SetUp() override {
    user.XMLFromString("<SEQUENCES><SEQUENCE Name=\"A\"><MOVIE Name=\"a1\"/><MOVIE Name=\"a2\"/><MOVIE Name=\"a3\"/>"
                       "</SEQUENCE><SEQUENCE Name=\"B\"><MOVIE Name=\"b1\"/></SEQUENCE><SEQUENCE/></SEQUENCES>");
    list = user.GetElement(0);
    viewer.SetBounds(0, 0, 400, 400);
    box->SetParent(&viewer);
    box->SetBounds(0, 0, 400, 300);
    box->SetTag(Tag(list));
    for (int p = 0; p < list->ElementCount(); ++p) {
      TXMLElement* presentation = list->GetElement(p);
      auto* panel = new TPanel(&viewer);
      panel->SetParent(box);
      panel->SetBounds(0, p * 50, 400, 50);
      panel->SetTag(Tag(presentation));
      auto* info = new TPanel(&viewer);
      info->SetParent(panel);
      info->SetBounds(0, 0, 60, 50);
      info->SetTag(Tag(presentation));
      for (int i = 0; i < presentation->ElementCount(); ++i) {
        auto* tile = new TPanel(&viewer);
        tile->SetParent(panel);
        tile->SetBounds(60 + i * 45, 0, 40, 50);
        tile->SetTag(Tag(presentation->GetElement(i)));
      }
      panels << panel;
    }
  }
  // The Name of the reference, or "=" + the target's Name when the reference is the target itself.
  QString Drop(int panel, int x, int y, TVelmoraDragType type) {
    const TDropDetails d = GetDropDetails(ControlAt(panel, x, y), x - Origin(panel, x, y).x(),
                                          y - Origin(panel, x, y).y(), type, 30, list, &viewer);
    if (!d.target) return "none";
    const QString target = d.target == list ? QString("list") : d.target->GetAttribute(cv::Name);
    return target + ":" + (d.reference == d.target ? "=" : d.reference->GetAttribute(cv::Name));
  }
  // The deepest control of the panel at a point of the panel, and that control's place in the panel.
  TControl* ControlAt(int panel, int x, int y) {
    for (int c = panels[panel]->ControlCount() - 1; c >= 0; --c)
      if (panels[panel]->Controls(c)->BoundsRect().contains(x, y)) return panels[panel]->Controls(c);
    return panels[panel];
  }
  QPoint Origin(int panel, int x, int y) {
    TControl* c = ControlAt(panel, x, y);
    return c == panels[panel] ? QPoint() : c->BoundsRect().topLeft();
  }
  TXML user;
  TXMLElement* list = nullptr;
  TPanel viewer{nullptr};
  TPanel* box = new TPanel(&viewer);
  QList<TPanel*> panels;
};
} // namespace

TEST_F(DropPlaces, ATileGoesNextToTheNearerHalfOfTheTileUnderThePointer) {
  const struct {
    int panel, x;
    const char* expected;
  } cases[] = {
      {0, 10, "A:="},                   // on the information area: first
      {0, 70, "A:="},                   // the left half of the first tile: before it
      {0, 95, "A:a1"},                  // its right half: after it
      {0, 110, "A:a1"},                 // the left half of the second tile
      {0, 140, "A:a2"},                 // its right half
      {0, 300, "A:a3"},                 // beyond the last tile: after the last one left of the pointer
      {1, 90, "B:b1"},  {2, 200, ":="}, // the blank presentation (no name yet): first in it
  };
  for (const auto& c : cases)
    EXPECT_EQ(Drop(c.panel, c.x, 10, dtEditSequence), c.expected) << c.panel << " " << c.x;
}

TEST_F(DropPlaces, APresentationTakesThePlaceOfThePanelBelowThePointersNearerHalf) {
  EXPECT_EQ(Drop(0, 100, 5, dtOrderSequences), "list:A");
  EXPECT_EQ(Drop(0, 100, 30, dtOrderSequences), "list:B");
  EXPECT_EQ(Drop(1, 10, 40, dtOrderSequences), "list:");
  EXPECT_EQ(Drop(2, 300, 40, dtOrderSequences), "list:") << "below the last: the blank one's place";
}

TEST_F(DropPlaces, TheGroupViewerIsNoTarget) {
  EXPECT_EQ(GetDropDetails(&viewer, 5, 5, dtEditSequence, 30, list, &viewer).target, nullptr);
  box->SetTag(0);
  EXPECT_EQ(GetDropDetails(box, 5, 5, dtOrderSequences, 30, list, &viewer).target, nullptr);
}

namespace {
class PresentationDrops : public ::testing::Test {
protected:
  void SetUp() override {
    content.XMLFromString(
        "<VELMORA><MOVIEGROUPS><MOVIEGROUP Name=\"G\"><MOVIE Name=\"m1\"/><MOVIE Name=\"m2\"/></MOVIEGROUP>"
        "</MOVIEGROUPS><PRESENTATIONS><PRESENTATION Name=\"P\"><MOVIE Name=\"p1\"/></PRESENTATION></PRESENTATIONS>"
        "</VELMORA>");
    user.XMLFromString("<VELMORA><SEQUENCES><SEQUENCE Name=\"A\"><MOVIE Name=\"a1\"/><MOVIE Name=\"a2\"/>"
                       "<MOVIE Name=\"a3\"/></SEQUENCE><SEQUENCE Name=\"New Presentation (2)\"><MOVIE Name=\"n1\"/>"
                       "</SEQUENCE><SEQUENCE Name=\"Kept\"><MOVIE Name=\"k1\"/></SEQUENCE><SEQUENCE/></SEQUENCES>"
                       "<ALBUMS><ALBUM FOLDER=\"/pics\"><Image Name=\"/pics/x.jpg\" FILENAME=\"/pics/x.jpg\"/></ALBUM>"
                       "</ALBUMS></VELMORA>");
    TXMLElement* v = content.GetElement(0);
    store.MovieGroupsXML = v->GetFirstElementByName(cv::MOVIEGROUPS);
    store.PresentationsXML = store.AllPresentationsXML = v->GetFirstElementByName(cv::PRESENTATIONS);
    BindUserLists(store, user.GetElement(0));
    store.nilMovieXML = &nilMovie;
    store.nilSequenceXML = &nilSequence;
  }
  TXMLElement* Seq(int i) { return store.SequencesXML->GetElement(i); }
  TXMLElement* Item(int seq, int i) { return Seq(seq)->GetElement(i); }
  TXMLElement* Group() { return store.MovieGroupsXML->GetElement(0); }
  TTestHost host;
  TContentStore store{host};
  TXML content, user;
  TXMLElement nilMovie{nullptr, cv::MOVIE}, nilSequence{nullptr, cv::SEQUENCE};
  TPresentationDrop drop{store};
};
} // namespace

TEST_F(PresentationDrops, ReorderingTheTilesOfAPresentation) {
  const struct {
    int from, after; // -1: the presentation itself (first)
    const char* order;
    bool counted;
  } cases[] = {{2, 0, "a1,a3,a2", true},
               {0, 2, "a2,a3,a1", true},
               {1, 0, "a1,a2,a3", false},
               {1, 1, "a1,a2,a3", false},
               {2, -1, "a3,a1,a2", true}};
  for (const auto& c : cases) {
    SetUp(); // the trees afresh for each case
    const TDropOutcome o = drop.Drop(Item(0, c.from), dtEditSequence, Seq(0), c.after < 0 ? Seq(0) : Item(0, c.after));
    EXPECT_TRUE(o.done);
    EXPECT_EQ(Names(Seq(0)), c.order) << c.from << " after " << c.after;
    EXPECT_EQ(o.usage, c.counted ? "Drag: reorder Presentation" : "");
  }
}

TEST_F(PresentationDrops, ReorderingThePresentations) {
  TXMLElement* list = store.SequencesXML;
  TXMLElement* a = Seq(0);
  TDropOutcome o = drop.Drop(a, dtOrderSequences, list, Seq(2)); // A takes Kept's place
  EXPECT_EQ(Names(list), "New Presentation (2),A,Kept,");
  EXPECT_EQ(o.usage, "Drag: reorder Presentations");
  o = drop.Drop(a, dtOrderSequences, list, a); // dropped on its own place
  EXPECT_TRUE(o.done);
  EXPECT_EQ(o.usage, "");
  o = drop.Drop(a, dtOrderSequences, list, Seq(2)); // the place of the one below it: its own place too
  EXPECT_EQ(o.usage, "");
  EXPECT_EQ(Names(list), "New Presentation (2),A,Kept,");
  EXPECT_FALSE(drop.Drop(Group(), dtOrderSequences, list, Seq(0)).done) << "a group is no presentation";
  EXPECT_FALSE(drop.Drop(a, dtOrderSequences, Seq(0), Seq(0)).done) << "only onto the list";
}

TEST_F(PresentationDrops, AddingFromAGroupOrAnAlbumCopiesTheTile) {
  TXMLElement* m2 = Group()->GetElement(1);
  TDropOutcome o = drop.Drop(m2, dtEditSequence, Seq(0), Item(0, 0));
  EXPECT_EQ(Names(Seq(0)), "a1,m2,a2,a3");
  EXPECT_EQ(Names(Group()), "m1,m2") << "the group keeps its tile";
  EXPECT_EQ(o.usage, "Drag: add to Presentation");
  EXPECT_FALSE(o.albumPicture);
  TXMLElement* picture = store.AlbumsXML->GetElement(0)->GetElement(0);
  o = drop.Drop(picture, dtEditSequence, Seq(3), Seq(3)); // onto the blank presentation
  EXPECT_EQ(Seq(3)->ElementCount(), 1);
  EXPECT_TRUE(o.albumPicture);
  // A tile of a predefined presentation is copied too: the content's presentations are not edited here.
  TXMLElement* predefined = store.PresentationsXML->GetElement(0);
  o = drop.Drop(predefined->GetElement(0), dtEditSequence, Seq(2), Item(2, 0));
  EXPECT_EQ(Names(Seq(2)), "k1,p1");
  EXPECT_EQ(predefined->ElementCount(), 1);
  // Let go over the list itself: to the end of the presentation above the pointer.
  o = drop.Drop(Group()->GetElement(0), dtEditSequence, store.SequencesXML, Seq(2));
  EXPECT_EQ(Names(Seq(2)), "k1,p1,m1");
  EXPECT_FALSE(drop.Drop(Group()->GetElement(0), dtEditSequence, Group(), Group()).done)
      << "a content group takes nothing here";
}

TEST_F(PresentationDrops, MovingBetweenPresentationsDropsAnEmptiedAutomaticOne) {
  TXMLElement* n1 = Item(1, 0);
  TXMLElement* automatic = Seq(1);
  store.Current().Select(automatic, n1);
  TDropOutcome o = drop.Drop(n1, dtEditSequence, Seq(0), Item(0, 2));
  EXPECT_EQ(o.usage, "Drag: between Presentations");
  EXPECT_TRUE(o.listRemoved);
  EXPECT_EQ(Names(store.SequencesXML), "A,Kept,");
  EXPECT_EQ(Names(Seq(0)), "a1,a2,a3,n1");
  EXPECT_EQ(store.Current().List(), Seq(0)) << "the current list follows its item";
  EXPECT_EQ(store.Current().Item(), n1);
  // A renamed presentation stays, empty.
  o = drop.Drop(Item(1, 0), dtEditSequence, Seq(0), Seq(0));
  EXPECT_FALSE(o.listRemoved);
  EXPECT_EQ(Names(store.SequencesXML), "A,Kept,");
  EXPECT_EQ(Seq(1)->ElementCount(), 0);
  EXPECT_EQ(Names(Seq(0)), "k1,a1,a2,a3,n1");
}

TEST_F(PresentationDrops, RemovingKeepsACurrentItem) {
  // The current one of several: the one before it, or the second for the first.
  store.Current().Select(Seq(0), Item(0, 0));
  TXMLElement* lastShown = nullptr;
  TXMLElement* a2 = Item(0, 1);
  TDropOutcome o = drop.Remove(Item(0, 0), lastShown);
  EXPECT_EQ(o.usage, "Drag: remove from Presentation");
  EXPECT_EQ(store.Current().Item(), a2);
  store.Current().Select(store.Current().List(), Item(0, 1));
  drop.Remove(Item(0, 1), lastShown);
  EXPECT_EQ(store.Current().Item(), a2);
  EXPECT_EQ(Names(Seq(0)), "a2");

  // The only item of an automatic presentation: the presentation goes, the first animation becomes current and
  // the last shown item becomes its group's member.
  TXMLElement* automatic = Seq(1);
  TXMLElement* n1 = Item(1, 0);
  n1->SetAttribute(cv::Name, "m2");
  store.Current().Select(automatic, n1);
  lastShown = n1;
  o = drop.Remove(n1, lastShown);
  EXPECT_TRUE(o.listRemoved);
  EXPECT_EQ(Names(store.SequencesXML), "A,Kept,");
  EXPECT_EQ(store.Current().List(), Group());
  EXPECT_EQ(store.Current().Item(), Group()->GetElement(0));
  EXPECT_EQ(lastShown, Group()->GetElement(1));

  // Without animations the nil items are current; a renamed presentation stays, empty.
  store.MovieGroupsXML = nullptr;
  store.Current().Select(Seq(1), Item(1, 0));
  o = drop.Remove(Item(1, 0), lastShown);
  EXPECT_FALSE(o.listRemoved);
  EXPECT_EQ(store.Current().List(), &nilSequence);
  EXPECT_EQ(store.Current().Item(), &nilMovie);
  EXPECT_EQ(Names(store.SequencesXML), "A,Kept,");

  // Only the user's presentations give tiles away.
  EXPECT_FALSE(drop.Remove(store.PresentationsXML->GetElement(0)->GetElement(0), lastShown).done);
  EXPECT_FALSE(drop.Remove(nullptr, lastShown).done);
}
