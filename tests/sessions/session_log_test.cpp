// Recording into the session log: the time stamps, which shown items are logged and when, the start and end
// markers and the Record action's state.
#include "tests/sessions/SessionTestHost.h"

#include "content/SessionLogTrim.h"
#include "sessions/SessionTimeStamps.h"

namespace {
// The stamp counts milliseconds so that 86400000 is the first moment of 0001-01-01; this moment
// gives 63932754600000, which is 739962 whole days plus 0.4375 of a day for 10:30.
const TDateTime kShown = EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0, 0);
}

TEST(SessionTimeStamps, StampsAndFormatsTheMoment) {
  TXMLElement marker(nullptr, "SESSIONMARKER");
  // With no source marker, both the numeric TIMESTAMP and the DATES text in the given format are
  // written from the moment passed.
  SetMarkerTimeStamp(&marker, "yyyy-mm-dd hh:nn", nullptr, kShown);
  EXPECT_EQ(marker.GetAttribute("TIMESTAMP"), "63932754600000");
  EXPECT_EQ(marker.GetAttribute("DATES"), "2026-12-12 10:30");
  // A source's stamp wins over now; one that names no moment counts as now.
  TXMLElement copy(nullptr, "SESSIONMARKER");
  // The source's stamp is copied even though the moment passed is three days later.
  SetMarkerTimeStamp(&copy, "yyyy-mm-dd hh:nn", &marker, kShown + 3);
  EXPECT_EQ(copy.GetAttribute("TIMESTAMP"), "63932754600000");
  const TDateTime later = EncodeDate(2026, 12, 14) + EncodeTime(8, 0, 0, 0);
  // A stamp that is not a number, is zero, is negative or is too large falls back to the moment
  // passed, both when formatted and when copied.
  for (const char* garbage : {"soon", "0", "-86400001", "999999999999999999"}) {
    marker.SetAttribute("TIMESTAMP", garbage);
    EXPECT_EQ(FormatXMLTimeStamp(&marker, "yyyy-mm-dd hh:nn", later), "2026-12-14 08:00") << garbage;
    SetMarkerTimeStamp(&copy, "yyyy-mm-dd hh:nn", &marker, later);
    EXPECT_EQ(copy.GetAttribute("DATES"), "2026-12-14 08:00") << garbage;
  }
  // The first moment of day 1 is still a moment.
  marker.SetAttribute("TIMESTAMP", "86400000");
  // Exactly one day of milliseconds is the lower edge that still formats as a date.
  EXPECT_EQ(FormatXMLTimeStamp(&marker, "yyyy-mm-dd", later), "0001-01-01");
}

// An entry with an unreadable stamp is shown as now, yet pruning with a cutoff one day before the
// valid entry removes it and keeps only the valid one.
TEST(SessionTimeStamps, GarbageIsShownAsNowAndStillPruned) {
  TXMLElement log(nullptr, "RECORDING");
  log.NewElement("Image")->SetAttribute("TIMESTAMP", "garbage");
  log.NewElement("Image")->SetAttribute("TIMESTAMP", QString::number(SessionTimeStamp(kShown)));
  EXPECT_EQ(FormatXMLTimeStamp(log.GetElement(0), "yyyy", kShown), "2026");
  PruneSessionLog(&log, kShown - 1);
  ASSERT_EQ(log.ElementCount(), 1);
  EXPECT_EQ(log.GetElement(0)->GetAttribute("TIMESTAMP"), "63932754600000");
}

using SessionLog = SessionFixture;

// Each case lists, in order, the names of the entries the shown items leave in the log; a repeat
// is dropped only when it follows itself directly.
TEST_F(SessionLog, ShownItemsAreLoggedOnceInARow) {
  auto movieA = Item("MOVIE", "A"), movieA2 = Item("MOVIE", "A"), pictureP = Item("Image", "P"),
       pictureQ = Item("Image", "Q"), movieB = Item("MOVIE", "B");
  // With unplayed items recorded, a movie is logged at once instead of waiting for a frame, as the
  // next test shows it otherwise does.
  host.options.SetBooleanValue("RecordUnplayed", true);
  struct Case {
    std::vector<const TXMLElement*> shown;
    bool autoPlay;
    std::string layout;
  };
  const Case cases[] = {
      {{movieA.get(), movieA2.get()}, false, "A"},
      {{movieA.get(), pictureP.get(), movieA.get()}, false, "A P A"},
      {{pictureP.get(), pictureQ.get(), movieB.get()}, false, "P Q B"},
      {{movieA.get(), pictureP.get()}, true, ""},
  };
  for (const Case& c : cases) {
    // The log is cleared before each case so that no layout carries over into the next.
    host.removals.Clear(host.log.get());
    host.autoPlaying = c.autoPlay;
    for (const TXMLElement* item : c.shown)
      recorder.ItemShown(item);
    EXPECT_EQ(Layout(), c.layout);
    if (!c.autoPlay) {
      // A manual show selects its new row, and rows count from 1 below the header, so the row
      // equals the entry count.
      EXPECT_EQ(host.selections.back(), Count());
    }
  }
  // Same name, another file: another item.
  host.removals.Clear(host.log.get());
  host.autoPlaying = false;
  // Equal names with different files count as different items, so both shows are logged.
  movieA2->SetAttribute("FILENAME", "other.dat");
  recorder.ItemShown(movieA.get());
  recorder.ItemShown(movieA2.get());
  EXPECT_EQ(Count(), 2);
}

TEST_F(SessionLog, AnUnplayedAnimationWaitsForItsFirstFrame) {
  auto movieA = Item("MOVIE", "A"), movieB = Item("MOVIE", "B"), pictureP = Item("Image", "P");
  host.now = kShown;
  // The play position when the movie is shown is 5, so only a frame past 5 counts as played.
  host.playPosition = 5;
  recorder.ItemShown(movieA.get());
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(recorder.FramePlayed(5)); // the tracker has not moved
  EXPECT_EQ(Count(), 0);
  host.now = kShown + 1.0 / 24;
  EXPECT_TRUE(recorder.FramePlayed(6));
  ASSERT_EQ(Layout(), "A");
  // The entry keeps the time the movie was shown, not the later time its first frame played.
  EXPECT_EQ(Child(0)->GetAttribute("TIMESTAMP"), "63932754600000"); // the time it was shown
  EXPECT_EQ(recorder.PendingEntry(), nullptr);
  // The next item comes before the animation plays: the animation is dropped; a picture is logged at once.
  recorder.ItemShown(movieB.get());
  recorder.ItemShown(pictureP.get());
  EXPECT_FALSE(recorder.FramePlayed(9));
  EXPECT_EQ(Layout(), "A P");
}

TEST_F(SessionLog, HiddenPicturesAreLoggedMasked) {
  auto picture = Item("Image", "P");
  picture->SetAttribute("Hidden", "Y");
  // A hidden picture is logged under a masking name, and the shown element itself keeps no display
  // name.
  recorder.ItemShown(picture.get());
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Child(0)->GetAttribute("DISPLAYNAME"), "Hidden Image");
  EXPECT_NE(Child(0)->GetAttribute("FILENAME"), "P.dat") << "the logged entry does not name the picture's file";
  EXPECT_EQ(picture->GetAttribute("DISPLAYNAME"), "");
}

TEST_F(SessionLog, RecordOnWhileAnAnimationShowsLogsItAfterTheStart) {
  auto movieA = Item("MOVIE", "A");
  host.options.SetBooleanValue("RecordUnplayed", true);
  host.moviesShowing = true;
  host.shown = movieA.get();
  recorder.ItemShown(movieA.get());
  host.recording = true;
  // Turning recording on while a movie shows logs the start marker and then the movie again, and
  // selects that repeat.
  recorder.aSessionRecordExecute();
  EXPECT_EQ(Layout(), "A S A");
  EXPECT_EQ(recorder.SelectedRow(), 3);
  EXPECT_EQ(recorder.LastSessionPreview(), Child(2));
  // Record off: the tentative end, with the conclusion typed meanwhile, ends the session.
  recorder.GetTentativeEndSession()->NewElement("NOTES")->SetValue("Done");
  host.recording = false;
  recorder.aSessionRecordExecute();
  ASSERT_EQ(Layout(), "A S A E");
  EXPECT_EQ(Child(3)->ValueFromSubElement("NOTES"), "Done");
  // With the preview showing, it is refreshed at the last child instead.
  host.previewShowing = true;
  host.recording = true;
  recorder.aSessionRecordExecute();
  EXPECT_EQ(host.previewedAt.back(), Child(Count() - 1));
}

TEST_F(SessionLog, TheCommandLineTitleIsUsedOnce) {
  // The name set here titles only the first start; the later start asks the host, whose recorded
  // title mode is the only one listed.
  recorder.SetOverrideSessionName("Smith");
  host.now = kShown;
  for (int run = 0; run < 2; ++run) {
    host.recording = true;
    recorder.aSessionRecordExecute();
    host.recording = false;
    recorder.aSessionRecordExecute();
  }
  ASSERT_EQ(Layout(), "S E S E");
  EXPECT_EQ(Child(0)->GetAttribute("TITLE"), "Smith");
  EXPECT_EQ(Child(2)->GetAttribute("TITLE"), "Asked");
  EXPECT_EQ(host.titleModes, std::vector<TSessionNameMode>{snmNewStop});
  // At start-up the title is a question.
  host.startingUp = true;
  EXPECT_TRUE(recorder.StartSessionMarker(nullptr, false));
  EXPECT_EQ(host.titleModes.back(), snmQuestion);
}

TEST_F(SessionLog, ADeclinedTitleLeavesNoMarkerAndUnchecks) {
  auto picture = Item("Image", "P");
  recorder.ItemShown(picture.get());
  host.recording = true;
  // The host declines the title, so no marker is added and recording is switched off again.
  host.titleAnswers = {false};
  recorder.aSessionRecordExecute();
  EXPECT_EQ(Layout(), "P");
  EXPECT_FALSE(host.recording);
}

TEST_F(SessionLog, TheRecordCheckFollowsTheLastMarkerExactly) {
  struct Case {
    const char* lastType;
    const char* name;
    bool checked;
  };
  const Case cases[] = {
      {"START", "SESSIONMARKER", true},
      {"start", "SESSIONMARKER", false},
      {"END", "SESSIONMARKER", false},
      {nullptr, nullptr, false},
  };
  // Only a last marker whose MARKTYPE is exactly START keeps recording on; an image after it does
  // not change that.
  for (const Case& c : cases) {
    host.removals.Clear(host.log.get());
    host.log->NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "START");
    if (c.lastType)
      host.log->NewElement(c.name)->SetAttribute("MARKTYPE", c.lastType);
    else
      host.log->NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "END");
    host.log->NewElement("Image");
    // Recording starts opposite to the expected state so that each case proves a change.
    host.recording = !c.checked;
    recorder.CheckSessionRecordState();
    EXPECT_EQ(host.recording, c.checked) << (c.lastType ? c.lastType : "none");
  }
}

TEST_F(SessionLog, MarkerActionsFollowTheSelectedRow) {
  // Rows: 1 entry outside, 2 start, 3 entry inside, 4 end.
  host.log->NewElement("Image");
  host.log->NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "START");
  host.log->NewElement("Image");
  host.log->NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "END");
  // The fields are compared as whole structs; the header row disables them all and row -1 yields
  // no actions.
  const TSessionMarkerActions outside{false, true, true, true}, marker{true, false, false, false},
      inside{true, false, true, true}, none{};
  const std::pair<int, std::optional<TSessionMarkerActions>> cases[] = {
      {1, outside}, {2, marker}, {3, inside}, {4, marker}, {0, none}, {-1, std::nullopt},
  };
  for (const auto& [row, actions] : cases) {
    recorder.SetSessionSelectedRow(row);
    EXPECT_EQ(recorder.CheckSessionRecordState(), actions) << row;
  }
  // A row beyond the last (five rows with the header) becomes the last child's.
  recorder.SetSessionSelectedRow(5);
  recorder.CheckSessionRecordState();
  EXPECT_EQ(recorder.SelectedRow(), 4);
}

TEST_F(SessionLog, MarkSessionUnSavedClearsTheStartOfTheSession) {
  TXMLElement* first = host.log->NewElement("SESSIONMARKER");
  first->SetAttribute("MARKTYPE", "START");
  first->SetAttribute("SAVED", "Y");
  TXMLElement* entry = host.log->NewElement("Image");
  TXMLElement* decoy = host.log->NewElement("SESSIONMARKER");
  decoy->SetAttribute("MARKTYPE", "start");
  decoy->SetAttribute("SAVED", "Y");
  // The START before the entry loses SAVED; a lowercase marker after the entry keeps it.
  recorder.MarkSessionUnSaved(entry);
  EXPECT_FALSE(first->hasAttribute("SAVED"));
  EXPECT_TRUE(decoy->hasAttribute("SAVED"));
  recorder.MarkSessionUnSaved(decoy); // the marker itself counts
  EXPECT_FALSE(decoy->hasAttribute("SAVED"));
}

TEST_F(SessionLog, ARefusedCloseKeepsTheConclusionWaiting) {
  host.recording = true;
  recorder.aSessionRecordExecute();
  recorder.GetTentativeEndSession()->NewElement("NOTES")->SetValue("So far");
  // The count taken before recording stops is the place where the end marker is appended.
  const int before = Count();
  host.recording = false;
  recorder.aSessionRecordExecute();
  ASSERT_EQ(Layout(), "S E");
  host.recording = true;
  // Because the last child is the end marker, it is taken out again and its notes return to the
  // tentative end.
  recorder.ReopenAfterRefusedClose(before);
  EXPECT_EQ(Layout(), "S");
  EXPECT_EQ(recorder.GetTentativeEndSession()->ValueFromSubElement("NOTES"), "So far");
  // The last child is no end marker: nothing is taken back.
  recorder.ReopenAfterRefusedClose(before - 1);
  EXPECT_EQ(Layout(), "S");
}
