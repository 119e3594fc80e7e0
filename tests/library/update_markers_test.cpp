// The update marks' counts, their bulk clearing and resetting, and the order mark of one group.
#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "library/UpdateMarkers.h"

#include <gtest/gtest.h>

namespace {
class UpdateMarkers : public ::testing::Test {
protected:
  void SetUp() override {
    content.XMLFromString(QStringLiteral(
        "<VELMORA><MOVIES><MOVIE Name=\"A\" ISUPDATE=\"YES\"/><MOVIE Name=\"B\"/><MOVIE Name=\"C\" ISUPDATE=\"yes\"/>"
        "</MOVIES><MOVIEGROUPS>"
        "<MOVIEGROUP Name=\"G1\" ISSEQUPDATE=\"YES\"><MOVIE Name=\"A\"/><MOVIE Name=\"B\" ISMOVED=\"YES\"/>"
        "<MOVIE Name=\"C\" ISMOVED=\"YES\"/></MOVIEGROUP>"
        "<MOVIEGROUP Name=\"G2\"><MOVIE Name=\"B\"/><MOVIE Name=\"C\"/></MOVIEGROUP></MOVIEGROUPS>"
        "<PRESENTATIONS><PRESENTATION Name=\"P\"><MOVIE Name=\"A\"/></PRESENTATION>"
        "<PRESENTATION Name=\"Q\"><MOVIE Name=\"B\"/></PRESENTATION></PRESENTATIONS>"
        "<FEATURES><FEATURE Name=\"F\"><PRESENTATION Name=\"P\"/><PRESENTATION Name=\"Missing\"/></FEATURE>"
        "<FEATURE Name=\"E\"><PRESENTATION Name=\"Q\"/></FEATURE></FEATURES></VELMORA>"));
    user.XMLFromString(QStringLiteral("<VELMORA><USERNOTES/></VELMORA>"));
    TXMLElement* v = content.GetElement(0);
    store.MoviesXML = v->GetFirstElementByName(cv::MOVIES);
    store.MovieGroupsXML = v->GetFirstElementByName(cv::MOVIEGROUPS);
    store.PresentationsXML = store.AllPresentationsXML = v->GetFirstElementByName(cv::PRESENTATIONS);
    store.FeaturesXML = v->GetFirstElementByName(cv::FEATURES);
    store.userNotesXML = user.GetElement(0)->GetFirstElementByName(cv::USERNOTES);
  }
  TXMLElement* Group(int i) { return store.MovieGroupsXML->GetElement(i); }
  TTestHost host;
  TContentStore store{host};
  TUpdateMarkers marks{store};
  TXML content, user;
};
} // namespace

TEST(UpdateMarkersText, NineAndMore) {
  const struct {
    int count;
    const char* text;
  } cases[] = {{0, "0"}, {1, "1"}, {9, "9"}, {10, "9+"}, {250, "9+"}};
  for (const auto& c : cases)
    EXPECT_EQ(TUpdateMarkers::CountText(c.count), QString(c.text)) << c.count;
}

TEST_F(UpdateMarkers, CountsEachChangeOnce) {
  // G1: the group, A (updated), B (moved), C (updated and moved, once); G2: C.
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 5);
  marks.CountFeatureSets();
  EXPECT_EQ(store.FeaturesXML->GetElement(0)->GetAttribute("UPDATES"), QString("1")); // the missing one is skipped
  EXPECT_EQ(store.FeaturesXML->GetElement(1)->GetAttribute("UPDATES"), QString("0"));
  // The user's "NO" hides a mark.
  marks.ResetIsUpdate(store.MoviesXML->GetElement(0), false);
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 4);
  marks.ResetIsUpdate(store.MoviesXML->GetElement(0), true);
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 5);
}

TEST_F(UpdateMarkers, ClearKeepsContentMarksResetHidesAll) {
  marks.SetUpdateSignals(true);
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 5);
  marks.SetUpdateSignals(false);
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 0);
  EXPECT_FALSE(marks.HasChangedMember(Group(0)));
  // Clearing now visits nothing: no mark is in effect.
  marks.SetUpdateSignals(true);
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 0);
}

TEST_F(UpdateMarkers, OrderChangedOfOneGroupOnly) {
  // C is moved in G1 only; its entry in G2 has no order mark.
  EXPECT_TRUE(marks.ResetOrderChanged(Group(0)));
  for (int i = 0; i < Group(0)->ElementCount(); ++i)
    EXPECT_FALSE(marks.IsItemMoved(Group(0)->GetElement(i)));
  TXMLElement* g1Notes = store.userNotesXML->GetFirstElementByName(cv::MOVIEGROUP);
  ASSERT_TRUE(g1Notes);
  EXPECT_EQ(g1Notes->GetAttribute(cv::Name), QString("G1"));
  EXPECT_EQ(g1Notes->ElementCount(), 2); // B and C, not A
  EXPECT_EQ(g1Notes->GetElement(0)->GetAttribute(cv::ISMOVED), cv::NO);
  EXPECT_FALSE(marks.ResetOrderChanged(Group(1)));
  EXPECT_EQ(store.userNotesXML->ElementCount(), 1);
  // Updated members still count; the group's own mark too.
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 4);
  EXPECT_TRUE(marks.ClearGroupUpdate(Group(0)));
  EXPECT_FALSE(marks.ClearGroupUpdate(Group(0)));
  EXPECT_EQ(marks.CountChanges(store.MovieGroupsXML), 3);
}
