// The session log page of the main window over a small log: the rows, the marker buttons following the
// selected row, and a picture of the page for a person to look at (build/tests/platform/output/session-log.png).
#include "../platform/LayerShot.h"
#include "MainWindowRun.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Grids.h"
#include "sessions/SessionNotesDialog.h"
#include "shell/MainWindowSessionUi.h"
#include "shell/MainWindowSessions.h"

namespace {
// A log: an entry before any session, a closed session with an excluded picture, an entry
// between sessions and the open session.
void FillLog(TXMLElement* log) {
  log->Clear();
  int64_t stamp = 63932754600000; // 12 December 2026, 10:30
  auto add = [&](const char* element, const char* name, const char* type = nullptr) {
    TXMLElement* e = log->NewElement(element);
    if (type) {
      e->SetAttribute("MARKTYPE", type);
      e->SetAttribute("TITLE", name);
    } else {
      e->SetAttribute("DISPLAYNAME", name);
      e->SetAttribute("FILENAME", QString("/content/") + name + ".dat");
    }
    e->SetAttribute("TIMESTAMP", QString::number(stamp += 97000));
    return e;
  };
  add("Image", "Lower jaw, left");
  add("SESSIONMARKER", "Smith", "START")->NewElement("NOTES")->SetValue("Check-up");
  add("MOVIE", "Opening and closing");
  add("Image", "Crown preparation")->SetAttribute("EXCLUDEFROMREPORT", "Y");
  add("SESSIONMARKER", "", "END");
  add("Image", "Bite from the side");
  add("SESSIONMARKER", "Jones", "START");
  add("MOVIE", "Grinding at night");
}

} // namespace

TEST(SessionPage, ShowsTheLogAndFollowsTheSelection) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  FillLog(w.Content().SessionRecordXML);
  w.AdjustMainArea(w.Named<TAction>("aSessionLog"));
  ASSERT_EQ(int(w.currentPage), riSessionLog);
  EXPECT_TRUE(w.Named<TControl>("spSessionBar")->Visible());
  auto* grid = w.Named<TDrawGrid>("dgSessionLog");
  // Eight children, the header and the open session's end.
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_TRUE(w.Named<TAction>("aSessionRecord")->Checked());

  TSessionLogGrid& page = w.Sessions().Grid();
  struct Case {
    int row;
    bool remove, insert, start;
  };
  for (const Case& c : {Case{1, false, true, true}, Case{2, true, false, false}, Case{3, true, false, true}}) {
    w.hooks.SetSelectedSessionRow(c.row);
    page.RefreshSessionLog();
    EXPECT_EQ(w.Named<TAction>("aSessionDelete")->Enabled(), c.remove) << c.row;
    EXPECT_EQ(w.Named<TAction>("aSessionInsert")->Enabled(), c.insert) << c.row;
    EXPECT_EQ(w.Named<TAction>("aSessionStart")->Enabled(), c.start) << c.row;
  }
  // The Down key moves the selection while the page shows.
  w.Named<TAction>("aKeyDown")->Execute();
  EXPECT_EQ(w.Sessions().Recorder().SelectedRow(), 4);
  EXPECT_EQ(page.RowTexts(4)[3].left(1), "\u2610");
  SaveLayerShot(w.pArea, "session-log");
}

TEST(SessionPage, TheNotesDialogFollowsTheSelectionAndKeepsTypedNotesAtClose) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  TXMLElement* log = w.Content().SessionRecordXML;
  FillLog(log);
  w.AdjustMainArea(w.Named<TAction>("aSessionLog"));
  w.hooks.SetSelectedSessionRow(2);
  w.Named<TAction>("aSessionNotes")->Execute();
  TfSessionNotes* notes = w.SessionUi().NotesDialog();
  ASSERT_TRUE(notes && notes->Showing());
  EXPECT_EQ(notes->subjectXML, log->GetElement(1));
  EXPECT_EQ(notes->DefaultTitle, "START " + log->GetElement(1)->GetAttribute("DATES"));

  w.Named<TAction>("aKeyDown")->Execute();
  EXPECT_EQ(notes->subjectXML, log->GetElement(2));
  // Typed, and the window closed before the automatic save.
  notes->reSessionNotes->SetText("Typed before closing");
  bool canClose = false;
  w.FormCloseQuery(&w, canClose);
  EXPECT_TRUE(w.Content().NotesFromXML(log->GetElement(2), "NOTES").contains("Typed before closing"));
}
