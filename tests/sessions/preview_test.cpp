// The session preview page without its window: the children that get panels, the panels' heights and the
// queue of refresh requests.
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include <QStringList>
#include <gtest/gtest.h>

#include "sessions/SessionPreview.h"

namespace {
// A log from a layout: "S" and "E" markers, "x" a child excluded from the report, other words entries.
struct PreviewLog {
  explicit PreviewLog(const QStringList& layout) {
    for (const QString& part : layout) {
      const bool marker = part == "S" || part == "E" || part == "xS";
      TXMLElement* child = log.NewElement(marker ? "SESSIONMARKER" : "MOVIE");
      if (marker)
        child->SetAttribute("MARKTYPE", part.endsWith("S") ? "start" : "END");
      else
        child->SetAttribute("Name", part);
      if (part.startsWith("x")) child->SetAttribute("EXCLUDEFROMREPORT", "Y");
    }
  }
  TXMLElement* At(int i) { return log.GetElement(i); }
  // The walk's children as names: "S", "E", "T" the tentative end, or the entry's Name.
  QStringList Names(const TSessionPreviewWalk& walk) {
    QStringList names;
    for (const TXMLElement* child : walk.children)
      names << (child == &tentative                ? "T"
                : child->Name() == "SESSIONMARKER" ? (child->GetAttribute("MARKTYPE") == "END" ? "E" : "S")
                                                   : child->GetAttribute("Name"));
    return names;
  }
  TXMLElement log{nullptr, "RECORDING"};
  TXMLElement tentative{nullptr, "SESSIONMARKER"};
};
} // namespace

TEST(SessionPreview, TheWalkCoversTheLocationsSession) {
  struct Case {
    QStringList layout;
    int location; // -1: none
    bool recording;
    QStringList expected;
    int start;                      // the start marker's index, -1 for none
    bool tentativeExcluded = false; // the waiting end's "include" unticked
  };
  const Case cases[] = {
      // From the start marker (MARKTYPE without regard to case) to the first end, not beyond it.
      {{"a", "S", "b", "E", "c", "S", "d", "E"}, 2, false, {"S", "b", "E"}, 1},
      // Without a location: the last session; while recording it ends with the tentative end marker.
      {{"a", "S", "b", "E", "S", "c"}, -1, true, {"S", "c", "T"}, 4},
      {{"a", "S", "b", "E", "S", "c"}, -1, false, {"S", "c"}, 4},
      // Its conclusion leaves the preview with the report when its box is unticked.
      {{"a", "S", "b", "E", "S", "c"}, -1, true, {"S", "c"}, 4, true},
      // An excluded start marker has no panel: the first panel is the first item.
      {{"xS", "b", "xc", "d", "E"}, 3, false, {"b", "d", "E"}, 0},
      // No start marker: from the first child to the first end, and no tentative end.
      {{"a", "b", "E", "c"}, 3, true, {"a", "b", "E"}, -1},
      {{}, -1, true, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.join(' ').toStdString());
    PreviewLog log(c.layout);
    if (c.tentativeExcluded) log.tentative.SetAttribute("EXCLUDEFROMREPORT", "Y");
    const TSessionPreviewWalk walk = SessionPreviewWalk(&log.log, c.location < 0 ? nullptr : log.At(c.location),
                                                        c.recording ? &log.tentative : nullptr);
    EXPECT_EQ(log.Names(walk), c.expected);
    EXPECT_EQ(walk.start, c.start < 0 ? nullptr : log.At(c.start));
  }
}

TEST(SessionPreview, APanelIsAsHighAsItsNotesOrItsHigherPicture) {
  // Notes 20 high, picture 60, border 4, the panel holding 40 besides its notes box.
  EXPECT_EQ(PreviewPanelHeight(20, 60, 4, 40), 60 - 12 + 40);
  EXPECT_EQ(PreviewPanelHeight(20, std::nullopt, 4, 40), 20 + 12 + 40);
  EXPECT_EQ(PreviewPanelHeight(100, 60, 4, 40), 100 + 12 + 40);
  // An item without notes: the picture sets the height whatever one blank line measures.
  EXPECT_EQ(PreviewPanelHeight(14, 60, 4, 40), PreviewPanelHeight(1, 60, 4, 40));
}

// 5,000 places of 100 below a title 60 high (place i from 60 + 100 i to 160 + 100 i), a view 400 high: the places
// near it reach into the range from a view's height above it to a view's height below it.
TEST(SessionPreview, ThePlacesNearTheViewAreThoseWithinAViewsHeightOfIt) {
  TXMLElement log(nullptr, "RECORDING");
  TPreviewPlaces places;
  places.Clear(60);
  for (int i = 0; i < 5000; ++i)
    places.Add(log.NewElement("MOVIE"), 100);
  ASSERT_EQ(places.Count(), 5000);
  EXPECT_EQ(places.Top(0), 60);
  EXPECT_EQ(places.Top(4999), 60 + 4999 * 100);
  struct Case {
    int viewTop;
    std::pair<int, int> near;
  };
  for (const Case& c : {
           Case{0, {0, 8}},   // nothing above; below down to 800 (place 7 starts at 760)
           Case{60, {0, 8}},  // down to 860, where place 8 starts: not near
           Case{61, {0, 9}},  // one pixel further it is
           Case{559, {0, 13}}, // from 159: place 0 ends at 160
           Case{560, {1, 13}}, // from 160: place 0 no more
           Case{60 + 5000 * 100 - 400, {4992, 5000}}, // the end
       }) {
    EXPECT_EQ(places.Near(c.viewTop, 400), c.near) << c.viewTop;
  }
  // In view: a place reaching into the view by one pixel, not one that ends where the view begins or begins
  // where it ends.
  EXPECT_TRUE(places.InView(4, 559, 400));
  EXPECT_FALSE(places.InView(4, 560, 400));
  EXPECT_TRUE(places.InView(8, 560, 400));
  EXPECT_FALSE(places.InView(9, 560, 400));
  // A child that goes leaves its place empty; the one beside it stays.
  places.Forget(TXMLGoing(log.GetElement(7)));
  EXPECT_EQ(places.Child(7), nullptr);
  EXPECT_EQ(places.Child(8), log.GetElement(8));
  EXPECT_EQ(places.Child(6), log.GetElement(6));
}

TEST(SessionPreview, RequestsInARowRebuildOnceAtTheLatestLocation) {
  TXMLElement first(nullptr, "MOVIE"), second(nullptr, "MOVIE");
  struct Case {
    bool firstVisibleOnly, secondVisibleOnly, expectedVisibleOnly;
  };
  for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    TSessionPreviewQueue queue;
    queue.Request(&first, c.firstVisibleOnly);
    queue.Request(&second, c.secondVisibleOnly);
    const std::optional<TSessionPreviewQueue::TRequest> request = queue.Take();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->location, &second);
    EXPECT_EQ(request->onlyVisiblePart, c.expectedVisibleOnly);
    EXPECT_FALSE(queue.Take());
  }
}

TEST(SessionPreview, ARequestWithoutLocationKeepsThePendingOneUntilTheRebuild) {
  TXMLElement at(nullptr, "MOVIE");
  TSessionPreviewQueue queue;
  queue.Request(&at, true);
  queue.Request(nullptr, true);
  EXPECT_EQ(queue.Take()->location, &at);
  // A request made during the rebuild keeps the location pending; none left clears it.
  queue.Request(nullptr, true);
  queue.Settle();
  EXPECT_EQ(queue.Take()->location, &at);
  queue.Settle();
  queue.Request(nullptr, false);
  EXPECT_EQ(queue.Take()->location, nullptr);
}

// A location that goes while its request waits is pending no more: the rebuild shows the last session. The
// location beside it does not go with it.
TEST(SessionPreview, ALocationThatGoesIsPendingNoMore) {
  TXMLElement log(nullptr, "RECORDING");
  TXMLElement *at = log.NewElement("MOVIE"), *beside = log.NewElement("MOVIE");
  TSessionPreviewQueue queue;
  queue.Request(at, false);
  queue.Forget(TXMLGoing(beside));
  EXPECT_EQ(queue.Take()->location, at);
  queue.Request(at, false);
  queue.Forget(TXMLGoing::ChildrenOf(&log));
  EXPECT_EQ(queue.Take()->location, nullptr);
}
