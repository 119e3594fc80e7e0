// A practitioner writes the notes of a session's items on the session preview page: "Edit note" opens the notes
// window on the item, what is typed is kept by itself and shows on the page; "Edit note" on the next item while
// the window is open keeps what was typed for the first item and turns the window to the second, in front and
// with the keyboard, so that the next words land in its notes and never reach the main window's keys.
#include "Journey.h"
#include "content/ContentVocabulary.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "playback/MoviePlayer.h"
#include "sessions/SessionNotesDialog.h"
#include "uikit/controls/ControlLookup.h"

namespace {

// The preview's panel of a log child, when it has one.
TWinControl* PanelOf(TJourney& j, const TXMLElement* child) {
  auto* box = j.Find<TWinControl>("sbSessionPreview");
  for (int i = 0; i < box->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TWinControl*>(box->Controls(i));
        panel && panel->Visible() && panel->Tag() == reinterpret_cast<intptr_t>(child))
      return panel;
  return nullptr;
}

// What the preview's panel of a log child shows as its notes.
QString PanelNotes(TJourney& j, const TXMLElement* child) {
  TWinControl* panel = PanelOf(j, child);
  auto* notes = panel ? SubControl<TRichEdit>(panel, "reDefaultNotes") : nullptr;
  return notes ? notes->PlainText() : QString();
}

TEST(NotesJourney, TheNotesWindowFollowsTheItemClickedOnThePreview) {
  TJourney j("notes");
  TfVelmora& w = j.Window();
  TXMLElement* log = w.Content().SessionRecordXML;
  const auto state = [&] {
    TForm* notes = ShownForm("fSessionNotes");
    return QStringLiteral("page %1, log children %2, notes window %3, active window %4, focus on %5, playing %6")
        .arg(int(w.currentPage))
        .arg(log->ElementCount())
        .arg(notes ? QStringLiteral("showing") : QStringLiteral("not showing"))
        .arg(Screen()->ActiveForm() ? Screen()->ActiveForm()->Name() : QStringLiteral("none"))
        .arg(Screen()->ActiveControl() ? Screen()->ActiveControl()->Name() : QStringLiteral("nothing"))
        .arg(w.ffmpegMain->isPlaying());
  };

  // A session of two items, each played a moment so that it is recorded.
  j.Key("m", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "the main screen", [&] { return w.currentPage == riMovies; }, state));
  j.Click("sibSessionRecord");
  ASSERT_TRUE(j.Until(
      "the session's title asked", [] { return ShownForm("fSessionTitle") != nullptr; }, state));
  TForm* title = ShownForm("fSessionTitle");
  j.ClickAt(j.ScreenRect(dynamic_cast<TControl*>(title->FindComponent("leTitle"))).center());
  j.Type("Smith");
  j.ClickAt(j.ScreenRect(dynamic_cast<TControl*>(title->FindComponent("bOK"))).center());
  ASSERT_TRUE(j.Until(
      "recording", [&] { return !ShownForm("fSessionTitle") && w.Named<TAction>("aSessionRecord")->Checked(); },
      state));
  std::vector<TXMLElement*> items;
  for (const char* button : {"sibAnimationForward", "sibAnimationBack"}) {
    const int children = log->ElementCount();
    TXMLElement* before = w.Content().Current().Shown();
    j.Click(button);
    ASSERT_TRUE(j.Until(
        "the next item shown", [&] { return w.Content().Current().Shown() != before; }, state));
    j.Click("sibPlay");
    ASSERT_TRUE(j.Until(
        "the item recorded", [&] { return log->ElementCount() > children; }, state));
    j.Click("sibPlay");
    items.push_back(log->GetElement(log->ElementCount() - 1));
  }
  ASSERT_TRUE(j.Until(
      "the play stopped", [&] { return !w.ffmpegMain->isPlaying(); }, state));

  // The preview page shows both items.
  j.Click("sibSessionPreview");
  ASSERT_TRUE(j.Until(
      "both items on the preview page",
      [&] { return w.currentPage == riSessionPreview && PanelOf(j, items[0]) && PanelOf(j, items[1]); }, state));
  const auto editNote = [&](const TXMLElement* item) {
    j.ClickAt(j.ScreenRect(SubControl<TControl>(PanelOf(j, item), "bEditNote")).center());
  };
  const auto notesOf = [&](TXMLElement* item) { return w.Content().NotesFromXML(item, cv::NOTES); };

  // The first item's note: typed, kept by itself a moment later, and shown on the page.
  editNote(items[0]);
  TfSessionNotes* dialog = nullptr;
  ASSERT_TRUE(j.Until(
      "the notes window on the first item",
      [&] {
        dialog = dynamic_cast<TfSessionNotes*>(ShownForm("fSessionNotes"));
        return dialog && dialog->subjectXML == items[0];
      },
      state));
  j.ClickAt(j.ScreenRect(dialog->reSessionNotes).center());
  ASSERT_TRUE(j.Until(
      "the caret in the notes", [&] { return dialog->reSessionNotes->Focused(); }, state));
  j.Type("Condyle glides");
  const auto shownNotes = [&] {
    return state() + QStringLiteral(", the page shows \"%1\" and \"%2\", kept \"%3\"")
                         .arg(PanelNotes(j, items[0]), PanelNotes(j, items[1]), notesOf(items[0]).left(300));
  };
  EXPECT_TRUE(j.Until(
      "the note kept and shown on the page", [&] { return PanelNotes(j, items[0]).contains("Condyle glides"); },
      shownNotes));
  j.Shot("first-note-shown");

  // More words, and at once "Edit note" on the second item: the first keeps them, the window turns to the second
  // and stays in front of the main window with the keyboard.
  j.Type(" evenly");
  editNote(items[1]);
  const auto inFront = [&] {
    const QPoint middle = j.ScreenRect(dialog).center();
    return state() + QStringLiteral(", the window at the notes' middle %1 (the notes window's is %2)")
                         .arg(j.Input().WindowAt(middle))
                         .arg(uint32_t(WidgetOf(dialog)->winId()));
  };
  ASSERT_TRUE(j.Until(
      "the notes window on the second item, in front with the keyboard",
      [&] {
        return dialog->subjectXML == items[1] && dialog->Active() && dialog->reSessionNotes->Focused() &&
               j.Input().WindowAt(j.ScreenRect(dialog).center()) == uint32_t(WidgetOf(dialog)->winId());
      },
      inFront));
  EXPECT_TRUE(notesOf(items[0]).contains("Condyle glides evenly")) << shownNotes().toStdString();
  EXPECT_TRUE(j.Until(
      "the page showing the first item's whole note",
      [&] { return PanelNotes(j, items[0]).contains("Condyle glides evenly"); }, shownNotes));
  j.Shot("second-item-in-front");

  // Typed words land in the second item's notes, none of them a key of the main window ("p" plays).
  j.Type("Tilts up");
  EXPECT_TRUE(j.Until(
      "the words in the second item's notes", [&] { return dialog->reSessionNotes->PlainText().contains("Tilts up"); },
      state));
  EXPECT_FALSE(w.ffmpegMain->isPlaying()) << state().toStdString();
  j.ClickAt(j.ScreenRect(dialog->bOK).center());
  ASSERT_TRUE(j.Until(
      "the notes window closed", [] { return !ShownForm("fSessionNotes"); }, state));
  EXPECT_TRUE(notesOf(items[1]).contains("Tilts up")) << shownNotes().toStdString();
  EXPECT_FALSE(notesOf(items[1]).contains("Condyle")) << shownNotes().toStdString();
  EXPECT_TRUE(j.Until(
      "the page showing the second item's note", [&] { return PanelNotes(j, items[1]).contains("Tilts up"); },
      shownNotes));
  j.Shot("both-notes-shown");
}

} // namespace
