// What becomes current when a presentation is deleted: nothing may point into it, and there is always an item.
#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "library/PresentationRemoval.h"

#include <gtest/gtest.h>

namespace {
class PresentationRemoval : public ::testing::Test {
protected:
  void SetUp() override {
    content.XMLFromString(QStringLiteral(
        "<VELMORA><MOVIES><MOVIE Name=\"Open\"/><MOVIE Name=\"nil Movie\"/></MOVIES>"
        "<MOVIEGROUPS><MOVIEGROUP Name=\"Basics\"><MOVIE Name=\"Close\"/><MOVIE Name=\"Open\"/></MOVIEGROUP>"
        "</MOVIEGROUPS><PRESENTATIONS><MOVIE Name=\"nil Presentation\"/></PRESENTATIONS></VELMORA>"));
    user.XMLFromString(QStringLiteral(
        "<VELMORA><SEQUENCES><SEQUENCE Name=\"Empty\"/><SEQUENCE Name=\"Intro\"><MOVIE Name=\"Close\"/></SEQUENCE>"
        "<SEQUENCE Name=\"Gone\"><MOVIE Name=\"Open\"/><Image FILENAME=\"/pics/a.jpg\"/></SEQUENCE>"
        "<SEQUENCE/></SEQUENCES></VELMORA>"));
    TXMLElement* v = content.GetElement(0);
    store.MoviesXML = v->GetFirstElementByName(cv::MOVIES);
    store.MovieGroupsXML = v->GetFirstElementByName(cv::MOVIEGROUPS);
    store.PresentationsXML = v->GetFirstElementByName(cv::PRESENTATIONS);
    store.nilMovieXML = store.MoviesXML->GetElement(1);
    store.nilSequenceXML = store.PresentationsXML->GetElement(0);
    BindUserLists(store, user.GetElement(0));
  }
  TXMLElement* Sequence(int i) { return store.SequencesXML->GetElement(i); }
  TXMLElement* Group() { return store.MovieGroupsXML->GetElement(0); }
  TTestHost host;
  TContentStore store{host};
  TXML content, user;
};
} // namespace

// The deleted presentation ("Gone", or "Intro" before "Empty") was the current list: the one before it, else the
// page's first group, else the nil list, with its first item, else the nil movie.
TEST_F(PresentationRemoval, TheCurrentListGivesWay) {
  const struct {
    int deleted;
    bool fallback;
    int list; // the sequence that becomes current; -1: the group; -2: the nil list
    int item; // that list's item; -1: the nil movie
  } cases[] = {{2, true, 1, 0}, {1, true, 0, -1}, {0, true, -1, 0}, {0, false, -2, -1}};
  for (const auto& c : cases) {
    TXMLElement* deleted = Sequence(c.deleted);
    store.Current().Select(deleted, deleted->ElementCount() > 0 ? deleted->GetElement(0) : nullptr);
    const TAfterRemoval after = AfterRemoval(store, deleted, nullptr, c.fallback ? Group() : nullptr);
    TXMLElement* list = c.list >= 0 ? Sequence(c.list) : c.list == -1 ? Group() : store.nilSequenceXML;
    EXPECT_EQ(after.list, list) << c.deleted;
    EXPECT_EQ(after.item, c.item >= 0 ? list->GetElement(c.item) : store.nilMovieXML) << c.deleted;
  }
}

// Another list stays current; the deleted presentation's items give way to their entries, the item shown last to
// the same item of a content group, else to the current item.
TEST_F(PresentationRemoval, ItemsOfTheDeletedPresentationGiveWay) {
  TXMLElement* gone = Sequence(2);
  store.Current().Select(Sequence(1), store.Current().Item());
  const struct {
    TXMLElement *current, *shown, *item, *shownAfter;
  } cases[] = {
      {gone->GetElement(0), gone->GetElement(0), store.MoviesXML->GetElement(0), Group()->GetElement(1)},
      {gone->GetElement(1), gone->GetElement(1), store.nilMovieXML, store.nilMovieXML},
      {Sequence(1)->GetElement(0), Group()->GetElement(0), Sequence(1)->GetElement(0), Group()->GetElement(0)},
  };
  for (const auto& c : cases) {
    store.Current().Select(store.Current().List(), c.current);
    const TAfterRemoval after = AfterRemoval(store, gone, c.shown, Group());
    EXPECT_EQ(after.list, Sequence(1));
    EXPECT_EQ(after.item, c.item);
    EXPECT_EQ(after.shown, c.shownAfter);
  }
}
