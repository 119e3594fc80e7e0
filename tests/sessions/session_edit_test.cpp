// Hand editing of the session log: the marker actions on the selected row, clearing, and the session files.
#include "tests/sessions/SessionTestHost.h"

#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// Replies queued in host.answers, one taken for each yes/no question an action asks; they are only
// compared by name in these tests.
enum : int { kYes = 6, kNo = 7 };
// Selects which of the four marker actions Run calls, so a single table of cases can drive all of
// them.
enum TEdit { eStart, eEnd, eInsert, eDelete };
} // namespace

struct SessionEdit : SessionFixture {
  // "a S b E": entries by name, S and E markers; each start is titled T1, T2, ...
  void Build(const std::string& layout) {
    // Empties the log through the removals object first, so each layout starts from no children
    // and repeated Builds in one test never pile up.
    host.removals.Clear(host.log.get());
    int titles = 0;
    for (const QString& part : QString::fromStdString(layout).split(' ', Qt::SkipEmptyParts)) {
      TXMLElement* child;
      if (part == "S" || part == "E") {
        child = host.log->NewElement("SESSIONMARKER");
        child->SetAttribute("MARKTYPE", part == "S" ? "START" : "END");
        if (part == "S") child->SetAttribute("TITLE", QString("T%1").arg(++titles));
      } else {
        child = host.log->NewElement("Image");
        child->SetAttribute("Name", part);
      }
      // ElementCount already counts the new child, so stamps step by 1000 from the base plus 1000:
      // the third child of "a S b" gets 63932754603000.
      child->SetAttribute("TIMESTAMP", QString::number(63932754600000 + host.log->ElementCount() * 1000));
    }
    // Lets the recorder read the new layout; a START with no END after it, as in "S a", leaves
    // host.recording true, which later tests rely on.
    recorder.CheckSessionRecordState();
  }
  void Run(TEdit edit) {
    switch (edit) {
    case eStart:
      recorder.aSessionStartExecute();
      break;
    case eEnd:
      recorder.aSessionEndExecute();
      break;
    case eInsert:
      recorder.aSessionInsertExecute();
      break;
    case eDelete:
      recorder.aSessionDeleteExecute();
      break;
    }
  }
};

TEST_F(SessionEdit, MarkerActionsOnTheSelectedRow) {
  struct Case {
    const char* what;
    std::string before;
    int row;
    TEdit edit;
    // Replies to yes/no questions and to the title prompt (true gives a title, false cancels); the
    // checks below require each case to use up everything it queues.
    std::deque<int> answers;
    std::deque<bool> titles;
    std::string after;
    int rowAfter;
    bool recordingAfter;
  };
  const Case cases[] = {
      {"start inside a session moves its start down", "a S b c E", 4, eStart, {}, {}, "a b S c E", 4, false},
      {"start before a later session moves its start up", "a b S c E", 1, eStart, {}, {}, "S a b c E", 1, false},
      {"start after the last session opens one", "S a E b", 4, eStart, {}, {true}, "S a E S b", 4, true},
      {"end inside a closed session moves its end up", "S a b c E d", 2, eEnd, {}, {}, "S a E b c d", 2, false},
      {"end after a closed session moves its end down", "S a E b c", 5, eEnd, {}, {}, "S a b c E", 5, false},
      {"end inside the open session closes it", "S a b", 2, eEnd, {}, {}, "S a E b", 2, false},
      {"end before every session spans from the first", "a b S c E", 2, eEnd, {}, {true}, "S a b E S c E", 3, false},
      {"end before every session, title cancelled", "a b S c E", 2, eEnd, {}, {false}, "a b S c E", 2, false},
      {"insert around an entry outside", "a S b E c", 5, eInsert, {}, {true}, "a S b E S c E", 5, false},
      {"insert, title cancelled", "a S b E c", 5, eInsert, {}, {false}, "a S b E c", 5, false},
      {"insert inside a session does nothing", "S a E", 2, eInsert, {}, {}, "S a E", 2, false},
      {"delete inside a session, No", "a S b c E", 4, eDelete, {kNo}, {}, "a S b c E", 2, false},
      {"delete inside a session, Yes", "a S b c E d", 4, eDelete, {kYes}, {}, "a b c d", 2, false},
      // The row beyond the shortened log falls back to the last.
      {"remove an end marker and its start", "S a E b", 3, eEnd, {kYes}, {}, "a b", 2, false},
      {"remove a start marker by mark start", "S a E S b E", 4, eStart, {kYes}, {}, "S a E b", 4, false},
      {"an unpaired end goes alone", "a E b", 2, eDelete, {kYes}, {}, "a b", 2, false},
      {"the open session's start goes alone", "a S b", 2, eDelete, {kYes}, {}, "a b", 2, false},
      {"delete outside a session does nothing", "a S b E", 1, eDelete, {}, {}, "a S b E", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.before);
    // Rows count from 1: in "a S b c E" row 4 is c, and while a session is open the row after the
    // last child is its tentative end.
    recorder.SetSessionSelectedRow(c.row);
    host.answers = c.answers;
    host.titleAnswers = c.titles;
    Run(c.edit);
    EXPECT_EQ(Layout(), c.after);
    // The selection follows its entry: in "a b S c E", ending at row 2 inserts a START before b,
    // so b and the selection move to row 3.
    EXPECT_EQ(recorder.SelectedRow(), c.rowAfter);
    EXPECT_EQ(host.recording, c.recordingAfter);
    EXPECT_TRUE(host.answers.empty());
    EXPECT_TRUE(host.titleAnswers.empty());
  }
}

TEST_F(SessionEdit, DetailsOfTheMarkerActions) {
  Build("a S b E");
  // A moved marker keeps what it holds; the session is marked unsaved.
  TXMLElement* start = Child(1);
  // Set beforehand so the test can see a move drop the saved mark.
  start->SetAttribute("SAVED", "Y");
  start->NewElement("NOTES")->SetValue("Intro");
  recorder.SetSessionSelectedRow(1);
  const int savesBefore = host.saves;
  recorder.aSessionStartExecute();
  ASSERT_EQ(Layout(), "S a b E");
  // The same pointer at the new place shows the marker was moved, not rebuilt, which is why its
  // title and notes survive.
  EXPECT_EQ(Child(0), start);
  EXPECT_EQ(start->GetAttribute("TITLE"), "T1");
  EXPECT_EQ(start->ValueFromSubElement("NOTES"), "Intro");
  EXPECT_FALSE(start->hasAttribute("SAVED"));
  EXPECT_EQ(host.saves, savesBefore + 1);
  // Markers added around an entry carry its time.
  Build("a");
  recorder.SetSessionSelectedRow(1);
  recorder.aSessionInsertExecute();
  ASSERT_EQ(Layout(), "S a E");
  EXPECT_EQ(Child(0)->GetAttribute("TIMESTAMP"), Child(1)->GetAttribute("TIMESTAMP"));
  EXPECT_EQ(Child(2)->GetAttribute("TIMESTAMP"), Child(1)->GetAttribute("TIMESTAMP"));
  EXPECT_EQ(host.titleModes.back(), snmCancel);
  // The question names the session.
  host.answers = {kNo};
  recorder.aSessionDeleteExecute();
  // The title in the question is the one the insert's title prompt gave the session it created.
  EXPECT_EQ(host.questions.back(), "Do you want to remove the session: Asked?");
  // Off the log page the marks do nothing.
  host.logShowing = false;
  recorder.SetSessionSelectedRow(2);
  recorder.aSessionEndExecute();
  EXPECT_EQ(Layout(), "S a E");
}

TEST_F(SessionEdit, RemovingTheTentativeEndDoesNothing) {
  Build("S a");
  ASSERT_TRUE(host.recording);
  // The tentative end is held by the recorder, not by the log, so selecting row 3 of "S a" points
  // at it.
  recorder.GetTentativeEndSession()->NewElement("NOTES")->SetValue("Concl");
  recorder.SetSessionSelectedRow(3);
  recorder.aSessionDeleteExecute();
  EXPECT_EQ(Layout(), "S a");
  EXPECT_TRUE(host.recording);
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(recorder.GetTentativeEndSession()->ValueFromSubElement("NOTES"), "Concl");
}

TEST_F(SessionEdit, ClearingAsksAndStartsAgainWhileRecording) {
  struct Case {
    bool recording;
    std::deque<int> answers;
    std::deque<bool> titles;
    std::string after;
    bool recordingAfter;
  };
  const Case cases[] = {
      {false, {kNo}, {}, "S a E b", false},
      {false, {kYes}, {}, "", false},
      {true, {kYes}, {true}, "S", true},
      {true, {kYes}, {false}, "", false},
  };
  for (const Case& c : cases) {
    Build("S a E b");
    host.recording = c.recording;
    // A preview pointing into the log, so a confirmed clear can be seen to drop it.
    recorder.SetLastSessionPreview(Child(1));
    host.answers = c.answers;
    host.titleAnswers = c.titles;
    const int closedBefore = host.notesClosed;
    recorder.aSessionLogClearExecute();
    EXPECT_EQ(Layout(), c.after);
    EXPECT_EQ(host.recording, c.recordingAfter);
    // c.answers still holds its reply because host.answers received a copy.
    EXPECT_EQ(host.notesClosed, closedBefore + (c.answers.front() == kYes));
    if (c.answers.front() == kYes) {
      EXPECT_EQ(recorder.LastSessionPreview(), nullptr);
    }
  }
}

TEST_F(SessionEdit, SessionFilesSaveAndOpen) {
  QTemporaryDir dir;
  const QString file = dir.filePath("one.mvx");
  Build("S a E b");
  // The save stamps the log with host.now, which the check below expects to read as the same
  // number Build uses as its base.
  host.now = EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0, 0);
  // The first save asks for the file, the second writes to it again.
  host.chosenFile = file;
  recorder.aSessionlogSaveExecute();
  ASSERT_EQ(host.fileDialogs.size(), 1u);
  EXPECT_TRUE(host.fileDialogs[0].first);
  EXPECT_EQ(host.sessionFilename, file);
  EXPECT_EQ(host.log->GetAttribute("TIMESTAMP"), "63932754600000");
  // With no file chosen the dialog would count as cancelled; the unchanged dialog count shows the
  // second save reuses sessionFilename without asking.
  host.chosenFile.reset();
  recorder.aSessionlogSaveExecute();
  EXPECT_EQ(host.fileDialogs.size(), 1u);

  // Opening replaces the log in place and drops what pointed into the old one.
  Build("c S d");
  TXMLElement* log = host.log.get();
  recorder.SetLastSessionPreview(Child(2));
  recorder.GetTentativeEndSession()->NewElement("NOTES")->SetValue("Old");
  host.chosenFile = file;
  recorder.aSessionLogOpenExecute();
  // The log object is kept and refilled, so holders of host.log stay valid while the children they
  // pointed to are gone.
  EXPECT_EQ(host.log.get(), log);
  EXPECT_EQ(Layout(), "S a E b");
  EXPECT_EQ(host.log->GetAttribute("TIMESTAMP"), "63932754600000");
  EXPECT_EQ(recorder.LastSessionPreview(), nullptr);
  EXPECT_FALSE(host.recording);
  EXPECT_EQ(host.notesClosed, 1);
  // Recording is switched on again here so the recorder hands out a tentative end, which must have
  // lost the "Old" notes.
  host.recording = true;
  EXPECT_EQ(recorder.GetTentativeEndSession()->ElementCount(), 0);

  // A file without RECORDING opens as an empty log.
  const QString bare = dir.filePath("bare.mvx");
  {
    QFile f(bare);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\r\n<OTHER/>\r\n");
  }
  host.chosenFile = bare;
  recorder.aSessionLogOpenExecute();
  EXPECT_EQ(Layout(), "");
  EXPECT_EQ(host.sessionFilename, bare);

  // A file that cannot be read changes nothing.
  Build("a S b");
  host.chosenFile = dir.filePath("missing.mvx");
  // The throw leaves both the layout and sessionFilename from the earlier open untouched.
  EXPECT_THROW(recorder.aSessionLogOpenExecute(), Exception);
  EXPECT_EQ(Layout(), "a S b");
  EXPECT_EQ(host.sessionFilename, bare);
  // Nor does a cancelled dialog.
  host.chosenFile.reset();
  recorder.aSessionLogOpenExecute();
  EXPECT_EQ(Layout(), "a S b");
}

TEST_F(SessionEdit, AnUnwritableFileKeepsTheName) {
  Build("a");
  host.sessionFilename = "/nonexistent-folder/x.mvx";
  EXPECT_THROW(recorder.aSessionlogSaveExecute(), Exception);
  EXPECT_EQ(host.sessionFilename, "/nonexistent-folder/x.mvx");
}

// Whatever the editing frees is told of first, so that a holder lets go of it before the memory goes: the markers
// of a session removed, every child cleared, and at the opening of a file the old children and the open session's
// waiting end marker. What stays is not told of.
TEST_F(SessionEdit, WhatGoesIsToldOfFirst) {
  std::vector<const TXMLElement*> held;
  // The listener removes from held every element a notice says is going, so whatever remains in
  // held was never announced.
  TXMLRemovals::TListener holder(host.removals, [&](const TXMLGoing& going) {
    std::erase_if(held, [&](const TXMLElement* e) { return going.Takes(e); });
  });
  Build("a S b E c");
  // Filled only after Build, because Build's own clearing also sends notices and would empty held.
  held = {Child(0), Child(1), Child(2), Child(3)};
  recorder.SetLastSessionPreview(Child(3));
  recorder.SetSessionSelectedRow(2);
  host.answers = {kYes};
  recorder.aSessionDeleteExecute();
  ASSERT_EQ(Layout(), "a b c");
  // Deleting the session at row 2 removes only its START and END; a and b stay held and the
  // preview on END is dropped.
  EXPECT_EQ(held, (std::vector<const TXMLElement*>{Child(0), Child(1)}));
  EXPECT_EQ(recorder.LastSessionPreview(), nullptr);

  host.answers = {kYes};
  recorder.aSessionLogClearExecute();
  EXPECT_TRUE(held.empty());

  QTemporaryDir dir;
  const QString file = dir.filePath("one.mvx");
  Build("a");
  host.chosenFile = file;
  recorder.aSessionLogSaveAsExecute();
  Build("S b");
  ASSERT_TRUE(host.recording);
  // The tentative end is not a child of the log, yet opening a file must announce it along with
  // the old children.
  held = {Child(1), recorder.GetTentativeEndSession()};
  recorder.aSessionLogOpenExecute();
  ASSERT_EQ(Layout(), "a");
  EXPECT_TRUE(held.empty());
}
