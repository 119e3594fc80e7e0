// The session log's view on a small form with a fake program: the log page's marker buttons follow the selected
// row, the pages name their titles through the program, the preview shows the session asked for, and the notes
// window follows the log, goes when told or when a session file replaces the log, and moves on to an animation
// once it plays.
#include "tests/FakeProgramServices.h"
#include "tests/sessions/SessionLogFixture.h"
#include "tests/shell/ModalAnswer.h"
#include "tests/platform/TempHome.h"
#include "tests/platform/UiTestEnvironment.h"

#include "content/RefreshItems.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/TextFiles.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/SarnScrollBox.h"

#include <atomic>
#include <iterator>
#include <map>
#include <memory>

namespace {

class TFakeSessionsHost : public TFakeProgramServices, public ISessionsHost {
public:
  QStringList titles; // "page title kept|shown"

  TDateTime Now() override { return ::Now(); }
  bool AutoPlaying() const override { return false; }
  int playPosition = 0;
  int PlayPosition() const override { return playPosition; }
  void ShowItemAgain() override {}
  void SetPageTitle(TRefreshItem page, const QString& title, bool keep) override {
    titles << QStringLiteral("%1 %2 %3").arg(page).arg(title, keep ? "kept" : "shown");
  }
};

// The controls of the session pages as the main window holds them, the view wired over them, and a log.
struct SessionsForm : ::testing::Test {
  TempHome home;
  TFakeSessionsHost host;
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TSessionsView> view;
  TXMLElement log{nullptr, "RECORDING"}, userNotes{nullptr, "USERNOTES"};

  template <class T> T* Add(const char* name, TWinControl* parent, QRect bounds = {0, 0, 440, 300}) {
    auto* c = new T(form.get());
    c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    c->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return c;
  }

  void SetUp() override {
    form->SetBounds(0, 0, 480, 640);
    host.translator = new TXlate(form.get());
    for (const char* name : {"aSessionRecord", "aSessionStart", "aSessionEnd", "aSessionInsert", "aSessionDelete",
                             "aSessionLogClear", "aSessionLogSaveAs", "aSessionlogSave", "aSessionLogOpen", "aKeyDown",
                             "aSessionDown", "aKeyUp", "aSessionUp", "aSessionNotes", "aSessionReport"})
      (new TAction(form.get()))->SetName(QString::fromLatin1(name));
    auto* logPage = Add<TPanel>("spSessionLog", form.get(), {0, 0, 480, 300});
    auto* grid = Add<TDrawGrid>("dgSessionLog", logPage);
    grid->SetColCount(4);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetDefaultDrawing(false);
    Add<TLabel>("lCheckBox", logPage, {0, 0, 16, 16})->Hide();
    Add<TLabel>("lScrollData", logPage, {0, 0, 60, 16})->Hide();
    auto* previewPage = Add<TPanel>("spSessionPreview", form.get(), {0, 300, 480, 300});
    auto* box = Add<TSarnScrollBox>("sbSessionPreview", previewPage);
    auto* title = Add<TPanel>("pSessionTitle", box, {8, 8, 440, 60});
    Add<TLabel>("lSessionTitle", title, {8, 8, 340, 20});
    Add<TLabel>("lSessionTime", title, {8, 32, 340, 16});
    Add<TButton>("bEditSessionTitle", title, {360, 16, 72, 26});
    auto* note = Add<TPanel>("pSessionNote", box, {8, 76, 440, 120});
    Add<TLabel>("lSessionNoteName", note, {8, 8, 300, 18});
    Add<TImage>("iSessionNote", note, {8, 30, 80, 60});
    Add<TRichEdit>("reDefaultNotes", note, {96, 30, 256, 80});
    Add<TButton>("bEditNote", note, {360, 30, 72, 26});
    (new TOpenDialog(form.get()))->SetName(QStringLiteral("odSession"));
    view = WireSessions(*form, host, host);

    host.content.SessionRecordXML = &log;
    host.content.userNotesXML = &userNotes;
    FillSessionLog(&log);
    form->Show();
  }
  void TearDown() override {
    view.reset();
    host.content.SessionRecordXML = host.content.userNotesXML = nullptr;
  }
  bool Enabled(const char* action) { return form->Named<TAction>(QString::fromLatin1(action))->Enabled(); }
};

} // namespace

TEST_F(SessionsForm, TheLogPageNamesItsTitleAndItsButtonsFollowTheSelectedRow) {
  view->LogPage().PageShown(riNone);
  EXPECT_EQ(host.titles, QStringList{QStringLiteral("%1 Session Recording Event Log shown").arg(riSessionLog)});
  // The eight entries, the header and the open session's waiting end.
  EXPECT_EQ(form->Named<TDrawGrid>("dgSessionLog")->RowCount(), 10);
  struct Case {
    int row;
    bool remove, insert, start;
  };
  for (const Case& c : {Case{1, false, true, true}, Case{2, true, false, false}, Case{3, true, false, true}}) {
    view->SetSelectedRow(c.row);
    view->LogPage().PageShown(riNone);
    EXPECT_EQ(Enabled("aSessionDelete"), c.remove) << c.row;
    EXPECT_EQ(Enabled("aSessionInsert"), c.insert) << c.row;
    EXPECT_EQ(Enabled("aSessionStart"), c.start) << c.row;
  }
  // The keys move the selection.
  form->Named<TAction>("aSessionDown")->Execute();
  EXPECT_EQ(view->Recorder().SelectedRow(), 4);
}

TEST_F(SessionsForm, ThePreviewShowsTheSessionAskedForOnceItsMessageComes) {
  // Asked twice before the message is handled: one message, one rebuild, at the session asked for last.
  view->Recorder().SetLastSessionPreview(log.GetElement(6));
  view->PreviewPage().PageShown(riNone);
  view->RefreshSessionPreview(log.GetElement(1));
  EXPECT_EQ(host.posted, QList<unsigned>{WM_RefreshSessionPreview});
  TMessage message{WM_RefreshSessionPreview, 0, 0, 0};
  view->WMRefreshSessionPreview(message);
  EXPECT_EQ(host.titles,
            QStringList{QStringLiteral("%1 Review/Edit Session Notes [Smith] kept").arg(riSessionPreview)});
  EXPECT_EQ(form->Named<TLabel>("lSessionTitle")->Caption(), "Smith");
  // The panels: the title, the template, and one for each child of Smith's session that goes into the report
  // (start, movie, end).
  auto* box = form->Named<TScrollBox>("sbSessionPreview");
  ASSERT_EQ(box->ControlCount(), 5);
  EXPECT_EQ(box->Controls(3)->Tag(), reinterpret_cast<intptr_t>(log.GetElement(2)));
}

// A session of 600 entries in a view 300 high: only the panels near the view are made (and the conclusion's, which
// sets how far the page scrolls), each where its place is and as high as its own notes or picture need; scrolling
// makes those near the new view and lets the others go.
TEST_F(SessionsForm, ALongSessionHasPanelsOnlyNearItsViewAndEachAsHighAsItsNotesNeed) {
  log.Clear();
  TXMLElement* start = log.NewElement("SESSIONMARKER");
  start->SetAttribute("MARKTYPE", "START");
  start->SetAttribute("TITLE", "Long");
  const QString longNotes = QString("Discussed the grinding at night and what helps against it. ").repeated(6);
  for (int i = 0; i < 600; ++i) {
    TXMLElement* entry = log.NewElement(i % 2 ? "MOVIE" : "Image");
    entry->SetAttribute("DISPLAYNAME", QString("Entry %1").arg(i));
    if (i % 3) entry->SetAttribute("FILENAME", "/content/entry.dat"); // every third without a picture
    if (i % 7 == 0) entry->SetAttribute("NOTES", i % 14 ? QString("Short") : longNotes);
  }
  log.NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "END");
  view->PreviewPage().PageShown(riNone);
  view->Ui().RefreshSessionPreviewNow(start, false);
  ASSERT_EQ(view->Ui().PreviewEntries(), 602);

  auto* box = form->Named<TScrollBox>("sbSessionPreview");
  const auto panels = [&] {
    std::map<int, TWinControl*> byEntry; // by the entry's place in the session, the start marker 0
    for (int i = 2; i < box->ControlCount(); ++i) {
      auto* panel = dynamic_cast<TWinControl*>(box->Controls(i));
      const int at = log.IndexOfElement(reinterpret_cast<TXMLElement*>(panel->Tag()));
      EXPECT_EQ(panel->Name(), QString("pSessionNote_%1").arg(at + 2));
      byEntry[at] = panel;
    }
    return byEntry;
  };
  // The panels made: those of the entries near the view, one after the other, and the conclusion's. Each lies
  // below the one before it and is as high as its own notes or picture need, as its notes box lays them out.
  const auto check = [&] {
    const std::map<int, TWinControl*> made = panels();
    EXPECT_TRUE(made.count(601)) << "the conclusion's panel";
    const int scroll = box->VertScrollPosition(), view = box->ClientHeight();
    const int first = made.begin()->first, last = std::prev(made.end(), made.size() > 1 ? 2 : 1)->first;
    for (const auto& [at, panel] : made) {
      EXPECT_TRUE((at >= first && at <= last) || at == 601) << at;
      if (at > first && at <= last) {
        EXPECT_TRUE(made.count(at - 1)) << at;
        if (made.count(at - 1)) {
          EXPECT_EQ(panel->Top(), made.at(at - 1)->Top() + made.at(at - 1)->Height()) << at;
        }
      }
      auto* notes = dynamic_cast<TRichEdit*>(GetSubControlByName(panel, "reDefaultNotes"));
      const TControl* picture = GetSubControlByName(panel, "iSessionNote");
      EXPECT_EQ(picture->Visible(), at >= 1 && at <= 600 && (at - 1) % 3 != 0) << at;
      EXPECT_EQ(panel->Height(),
                PreviewPanelHeight(notes->ContentHeight(notes->ClientWidth()),
                                   picture->Visible() ? std::optional<int>(picture->Height()) : std::nullopt, 4,
                                   panel->Height() - notes->Height()))
          << at;
    }
    // Near: reaching into the range from a view above the view to a view below it; those just outside are not.
    const TControl *above = made.at(first), *below = made.at(last);
    EXPECT_GT(above->Top() + above->Height(), scroll - view);
    EXPECT_TRUE(first == 0 || above->Top() <= scroll - view) << first;
    EXPECT_LT(below->Top(), scroll + 2 * view);
    EXPECT_TRUE(last == 600 || below->Top() + below->Height() >= scroll + 2 * view) << last;
    return made;
  };
  std::map<int, TWinControl*> made = check();
  EXPECT_EQ(made.begin()->first, 0);
  EXPECT_LT(made.size(), 20u);
  EXPECT_EQ(made.at(0)->Top(), form->Named<TControl>("pSessionTitle")->Height());

  // Scrolled to the middle: the panels near the 300th entry; those of the top went.
  ASSERT_FALSE(made.count(300));
  box->SetVertScrollPosition(made.at(601)->Top() / 2);
  made = check();
  EXPECT_FALSE(made.count(0));
  EXPECT_TRUE(made.count(300));
  EXPECT_LT(made.size(), 20u);

  // To the end: the page ends with the conclusion's panel.
  box->SetVertScrollPosition(1 << 30);
  made = check();
  EXPECT_TRUE(made.count(600));
  EXPECT_GT(box->VertScrollPosition(), made.at(601)->Top() - box->ClientHeight());
  EXPECT_LE(made.at(601)->Top() + made.at(601)->Height() - box->VertScrollPosition(), box->ClientHeight());
}

TEST_F(SessionsForm, TheNotesWindowFollowsTheLogAndGoesWhenTold) {
  view->LogPage().PageShown(riNone);
  view->EditSessionNotes(log.GetElement(0), false);
  TfSessionNotes* notes = view->Ui().NotesDialog();
  ASSERT_TRUE(notes && notes->Showing());
  EXPECT_EQ(notes->subjectXML, log.GetElement(0));
  // Selecting a row moves the showing window to that row's entry; the entry before it is not taken.
  view->SetSelectedRow(3);
  EXPECT_EQ(notes->subjectXML, log.GetElement(2));
  view->FreeNotesWindow();
  EXPECT_EQ(view->Ui().NotesDialog(), nullptr);
  // A window not made is not made by a selection.
  view->SetSelectedRow(2);
  EXPECT_EQ(view->Ui().NotesDialog(), nullptr);
}

// A note stored while its window stays open (its own saves as the user types, Apply) reaches the user file a moment
// later, as every other change does: a crash would otherwise take it.
TEST_F(SessionsForm, ANoteStoredWhileItsWindowStaysOpenIsSavedAMomentLater) {
  TXMLElement user(nullptr, "VELMORA");
  std::atomic<int> saves{0};
  QByteArray saved;
  host.content.UserVelmoraXML = &user;
  host.content.WriteFile = [&](const QString&, const QByteArray& text, TFileAccess) {
    saved = text;
    ++saves;
  };
  host.content.SaveAutomatically(10);
  view->LogPage().PageShown(riNone);
  view->EditSessionNotes(log.GetElement(0), false);
  TfSessionNotes* notes = view->Ui().NotesDialog();
  ASSERT_TRUE(notes && notes->Showing());
  notes->reSessionNotes->SetText("Clicking on the left");
  notes->aApply->Execute();
  EXPECT_TRUE(notes->Showing());
  ASSERT_TRUE(ProcessUntil([&] { return saves > 0; })) << "the note waits for the close";
  EXPECT_TRUE(saved.contains("Clicking on the left")) << saved.toStdString();
  // The save of the whole store waits for the one under way.
  host.content.SaveXML(false);
  host.content.UserVelmoraXML = nullptr;
  host.content.WriteFile = [](const QString&, const QByteArray&, TFileAccess) {};
}

TEST_F(SessionsForm, RecordingResumesAsStoredUnlessTheCommandLineSaysOtherwise) {
  struct Case {
    std::optional<bool> commandLine;
    bool stored, recording;
  };
  for (const Case& c : {Case{std::nullopt, false, false}, Case{std::nullopt, true, true}, Case{false, true, false},
                        Case{true, false, true}}) {
    form->Named<TAction>("aSessionRecord")->SetChecked(false);
    view->SetOverrideSessionName("Morning"); // a session started is named without asking
    view->SetOverrideRecording(c.commandLine);
    host.settings.SetTruth("SessionRecording", c.stored);
    view->ReadSettings();
    EXPECT_EQ(form->Named<TAction>("aSessionRecord")->Checked(), c.recording) << c.stored;
    EXPECT_EQ(view->Recorder().SelectedRow(), log.ElementCount()) << "the log's last row";
  }
}

// The session file and folder are kept only once there is one; the recording's state always is.
TEST_F(SessionsForm, TheSessionFileFolderAndRecordingAreKeptBetweenRuns) {
  TRegConfig& rc = host.settings;
  rc.SetString("SessionFilename", "/tmp/earlier.mvx");
  rc.SetString("SessionFolder", "/tmp/earlier");
  rc.SetTruth("SessionRecording", false);
  view->ReadSettings();
  EXPECT_EQ(view->SessionFilename(), "/tmp/earlier.mvx");
  EXPECT_EQ(view->LastSessionFolder(), "/tmp/earlier");
  view->SetSessionFilename(QString());
  view->SetLastSessionFolder("/tmp/morning");
  form->Named<TAction>("aSessionRecord")->SetChecked(true);
  view->WriteSettings();
  EXPECT_EQ(rc.GetString("SessionFilename"), "/tmp/earlier.mvx") << "no file: the stored one stays";
  EXPECT_EQ(rc.GetString("SessionFolder"), "/tmp/morning");
  EXPECT_TRUE(rc.GetTruth("SessionRecording"));
}

// Notes typed for a session's start or end, then the session removed from that row with "Delete Session" (which
// asks, then runs the marker removal of "Mark Start" on a start row and of "Mark End" on an end row): the notes
// window lets go of the marker before it is freed and follows the row selected, where what is typed afterwards
// goes; nothing is stored into the freed marker (the AddressSanitizer build stops at such a write).
TEST_F(SessionsForm, TheNotesWindowLetsGoOfTheMarkersOfASessionRemoved) {
  host.answer = idYes;
  for (const int row : {2, 5}) {
    SCOPED_TRACE(row);
    host.content.Removals().Clear(&log);
    FillSessionLog(&log);
    view->SetSelectedRow(row);
    view->LogPage().PageShown(riNone);
    form->Named<TAction>("aSessionNotes")->Execute();
    TfSessionNotes* notes = view->Ui().NotesDialog();
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->subjectXML, log.GetElement(row - 1));
    notes->reSessionNotes->SetText("Typed for Smith");
    form->Named<TAction>("aSessionDelete")->Execute();
    ASSERT_EQ(log.ElementCount(), 6) << "the session's two markers went";
    EXPECT_EQ(notes->subjectXML, log.GetElement(row - 1)) << "the row selected";
    notes->reSessionNotes->SetText("Typed afterwards");
    notes->tAutoSave->OnTimer(notes->tAutoSave);
    EXPECT_TRUE(host.content.NotesFromXML(log.GetElement(row - 1), "NOTES").contains("Typed afterwards"));
  }
}

// With that session the only thing in the log, no row is left to follow: the notes window holds nothing, and what
// is typed afterwards, stored by itself or at the close, goes nowhere.
TEST_F(SessionsForm, TheNotesWindowHoldsNothingOnceTheOnlySessionIsDeleted) {
  host.content.Removals().Clear(&log);
  TXMLElement* start = log.NewElement("SESSIONMARKER");
  start->SetAttribute("MARKTYPE", "START");
  start->SetAttribute("TITLE", "Only");
  log.NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "END");
  view->SetSelectedRow(1);
  view->LogPage().PageShown(riNone);
  form->Named<TAction>("aSessionNotes")->Execute();
  TfSessionNotes* notes = view->Ui().NotesDialog();
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->subjectXML, start);
  host.answer = idYes;
  form->Named<TAction>("aSessionDelete")->Execute();
  ASSERT_EQ(log.ElementCount(), 0);
  EXPECT_EQ(notes->subjectXML, nullptr);
  notes->reSessionNotes->SetText("Typed afterwards");
  notes->tAutoSave->OnTimer(notes->tAutoSave);
  notes->reSessionNotes->SetText("Typed again");
  notes->bOK->Click();
  EXPECT_FALSE(notes->Showing());
  EXPECT_EQ(log.ElementCount(), 0);
}

// An animation waits to join the log until it plays; when it joins, a showing notes window moves on to the
// item shown (away from the log page, where the window follows the log's selection anyway).
TEST_F(SessionsForm, TheNotesWindowMovesOnToAnAnimationOnceItPlays) {
  view->SetSelectedRow(2);
  view->LogPage().PageShown(riNone);
  form->Named<TAction>("aSessionNotes")->Execute();
  TfSessionNotes* notes = view->Ui().NotesDialog();
  ASSERT_TRUE(notes && notes->Showing());
  form->Named<TControl>("spSessionLog")->Hide();

  TXMLElement movies{nullptr, "MOVIES"};
  TXMLElement *first = movies.NewElement("MOVIE"), *second = movies.NewElement("MOVIE");
  first->SetAttribute("Name", "Chewing");
  second->SetAttribute("Name", "Glide");
  auto show = [&](TXMLElement* movie) {
    host.Content().Current().ShowNext(movie);
    view->Recorder().ItemShown(movie);
  };
  TXMLElement* before = notes->subjectXML;
  show(first);
  view->FramePlayed(host.playPosition); // not played yet
  EXPECT_EQ(log.ElementCount(), 8);
  EXPECT_EQ(notes->subjectXML, before);
  view->FramePlayed(host.playPosition + 1);
  EXPECT_EQ(log.ElementCount(), 9);
  EXPECT_EQ(notes->subjectXML, first);

  // A hidden notes window stays hidden when the next animation plays.
  notes->Hide();
  show(second);
  view->FramePlayed(host.playPosition + 1);
  EXPECT_EQ(log.ElementCount(), 10);
  EXPECT_FALSE(notes->Showing());
  EXPECT_EQ(notes->subjectXML, first);
  host.Content().Current().ShowNext(nullptr);
  view->FreeNotesWindow();
}

// While recording, the conclusion typed for the open session's waiting end row, then a session file opened: the
// notes window stores what was typed while the end marker is still there, and goes; the log is the file's.
TEST_F(SessionsForm, OpeningASessionFileClosesTheNotesBeforeTheLogGoes) {
  const int waitingEnd = log.ElementCount() + 1;
  view->SetSelectedRow(waitingEnd);
  view->LogPage().PageShown(riNone);
  ASSERT_TRUE(form->Named<TAction>("aSessionRecord")->Checked()) << "the log ends in an open session";
  form->Named<TAction>("aSessionNotes")->Execute();
  TfSessionNotes* notes = view->Ui().NotesDialog();
  TXMLElement* end = view->Recorder().GetTentativeEndSession();
  ASSERT_TRUE(notes && end);
  ASSERT_EQ(notes->subjectXML, end);
  notes->reSessionNotes->SetText("Conclusion typed while recording");
  const QString file = home.path("opened.mvx");
  WriteTextFile(file, "<RECORDING><Image DISPLAYNAME=\"Opened\" TIMESTAMP=\"63932754600000\"/></RECORDING>");
  ASSERT_TRUE(WithFileChosen(file, [this] { form->Named<TAction>("aSessionLogOpen")->Execute(); }));
  EXPECT_EQ(view->Ui().NotesDialog(), nullptr);
  ASSERT_EQ(log.ElementCount(), 1);
  EXPECT_EQ(log.GetElement(0)->GetAttribute("DISPLAYNAME"), "Opened");
  EXPECT_FALSE(form->Named<TAction>("aSessionRecord")->Checked());
}
