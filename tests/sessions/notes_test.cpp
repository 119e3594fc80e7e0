// Session notes: what the notes dialog's results store in the user notes and the log, and the dialog's own
// handling of blank notes, the automatic save and closing.
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionNotesResult.h"

#include <memory>

namespace {
// The user notes of a test: the entries of USERNOTES, found by element name and Name.
struct UserNotes {
  TXMLElement root{nullptr, "USERNOTES"};
  TXMLElement* Find(const TXMLElement* item) const {
    for (int i = 0; i < root.ElementCount(); ++i)
      if (root.GetElement(i)->Name() == item->Name() &&
          root.GetElement(i)->GetAttribute("Name") == item->GetAttribute("FILENAME"))
        return root.GetElement(i);
    return nullptr;
  }
  TUserNotesEntry EntryOf() {
    return [this](TXMLElement* item, bool create) {
      TXMLElement* entry = Find(item);
      return entry || !create ? entry : root.NewElement(item->Name());
    };
  }
};

// An element's notes state: "-" when it is gone, else DISPLAYNAME, the NOTES attribute and the NOTES child
// ("none" without one), and Name.
std::string Describe(const TXMLElement* e) {
  if (!e) return "-";
  const TXMLElement* child = e->GetFirstElementByName("NOTES");
  return QStringLiteral("title=%1 attr=%2 child=%3 name=%4")
      .arg(e->GetAttribute("DISPLAYNAME"), e->GetAttribute("NOTES"), child ? child->Value() : QStringLiteral("none"),
           e->GetAttribute("Name"))
      .toStdString();
}
} // namespace

TEST(SessionNotesResult, StoresOwnNotesAndTitles) {
  struct Case {
    const char* what;
    const char* element; // MOVIE, Image or SESSIONMARKER
    bool hadEntry;       // a USERNOTES entry (or the marker's NOTES child) with notes "old" exists
    const char *notes, *title;
    int code;
    std::string expected;
    TSessionNotesFollowUp followUp;
  };
  const Case cases[] = {
      {"an own title equal to the provided one is none",
       "MOVIE",
       false,
       "rtf",
       "Provided",
       sncOK,
       "title= attr= child=rtf name=bite.mov",
       {sncCancel, true, false, true}},
      {"no notes and no title remove the entry", "Image", true, "", "", sncApply, "-", {0, true, true, false}},
      {"an unchanged own title is kept without notes",
       "MOVIE",
       true,
       "",
       "Mine",
       sncOK,
       "title=Mine attr= child= name=bite.mov",
       {sncCancel, true, false, true}},
      {"a marker keeps its NOTES child",
       "SESSIONMARKER",
       true,
       "new",
       "",
       sncClose,
       "title= attr= child=new name=",
       {sncCancel, true, false, true}},
      {"a marker without notes loses its NOTES child",
       "SESSIONMARKER",
       true,
       "",
       "",
       sncModeChanged,
       "title= attr= child=none name=",
       {0, true, false, false}},
      {"Cancel stores nothing",
       "MOVIE",
       true,
       "new",
       "Mine",
       sncCancel,
       "title= attr= child=old name=bite.mov",
       {sncCancel, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserNotes userNotes;
    TXMLElement log(nullptr, "RECORDING");
    TXMLElement* subject = log.NewElement(c.element);
    const bool marker = QString(c.element) == "SESSIONMARKER";
    if (!marker) subject->SetAttribute("FILENAME", "bite.mov");
    if (c.hadEntry) {
      TXMLElement* holder = marker ? subject : userNotes.root.NewElement(c.element);
      if (!marker) holder->SetAttribute("Name", "bite.mov");
      holder->NewElement("NOTES")->SetValue("old");
    }
    const TSessionNotesAnswer answer{subject, c.notes, c.title, "Provided", true};
    TXMLRemovals removals;
    EXPECT_EQ(SessionNotesResult(answer, c.code, userNotes.EntryOf(), removals), c.followUp);
    EXPECT_EQ(Describe(marker ? subject : userNotes.Find(subject)), c.expected);
  }
}

TEST(SessionNotesResult, ANotesAttributeGivesWayToTheChild) {
  UserNotes userNotes;
  TXMLElement log(nullptr, "RECORDING");
  TXMLElement* subject = log.NewElement("MOVIE");
  subject->SetAttribute("FILENAME", "bite.mov");
  userNotes.root.NewElement("MOVIE")->SetAttribute("Name", "bite.mov");
  userNotes.Find(subject)->SetAttribute("NOTES", "old");
  TXMLRemovals removals;
  SessionNotesResult({subject, "new", "", "Provided", true}, sncApply, userNotes.EntryOf(), removals);
  EXPECT_EQ(Describe(userNotes.Find(subject)), "title= attr= child=new name=bite.mov");
  EXPECT_EQ(userNotes.Find(subject)->GetAttributeEx("NOTES"), "new");
}

// A notes dialog whose callback records each code and the values handed over, and answers as the window does.
struct NotesDialogFixture : ::testing::Test {
  NotesDialogFixture() {
    dialog->callback = [this](TForm*, TModalResult mr) {
      codes.push_back(mr);
      answers.push_back(dialog->Answer());
      return mr == sncOK || mr == sncCancel || mr == sncClose ? TModalResult(sncCancel) : mrNone;
    };
    dialog->DefaultTitle = "Provided";
    dialog->SetTitle("Provided");
  }
  ~NotesDialogFixture() override { Free(dialog); }
  void Type(const QString& text) { dialog->reSessionNotes->SetText(text); }

  TfSessionNotes* dialog = new TfSessionNotes(nullptr);
  std::vector<int> codes;
  std::vector<TSessionNotesAnswer> answers;
};

TEST_F(NotesDialogFixture, BlankNotesCountAsNone) {
  dialog->Show();
  Type("  \n\t\n ");
  EXPECT_TRUE(dialog->hasChanged());
  dialog->aOK->Execute();
  ASSERT_EQ(codes, std::vector<int>{sncOK});
  EXPECT_TRUE(answers[0].notes.isEmpty());
  EXPECT_TRUE(answers[0].title.isEmpty());
}

TEST_F(NotesDialogFixture, LoadedNotesAreNoChange) {
  TRichEdit source(nullptr);
  source.SetText("Given notes");
  dialog->SetNotes(source.Rtf() + "\n");
  dialog->Show();
  EXPECT_FALSE(dialog->hasChanged());
  EXPECT_FALSE(dialog->tAutoSave->Enabled());
}

TEST_F(NotesDialogFixture, ModelessSavesByItselfAndClosingStoresWhatWasTyped) {
  dialog->Modeless = true;
  dialog->Show();
  EXPECT_FALSE(dialog->bCancel->Visible());
  Type("First words");
  ASSERT_TRUE(dialog->tAutoSave->Enabled());
  EXPECT_EQ(dialog->tAutoSave->Interval(), 3000u);
  dialog->tAutoSave->OnTimer(dialog->tAutoSave);
  EXPECT_FALSE(dialog->tAutoSave->Enabled());
  ASSERT_EQ(codes, std::vector<int>{sncApply});
  EXPECT_TRUE(answers[0].notes.contains("First words"));
  EXPECT_TRUE(dialog->Showing());

  // Typed and closed before the next automatic save: the close carries the text.
  Type("Second words");
  dialog->bOK->Click();
  ASSERT_EQ(codes, (std::vector<int>{sncApply, sncClose}));
  EXPECT_TRUE(answers[1].notes.contains("Second words"));
  EXPECT_TRUE(answers[1].changed);
  EXPECT_FALSE(dialog->Showing());
}

// A store hands the typed values over: nothing waits to be stored until the next change, while Undo still goes back
// to the opening values. A subject about to be freed is let go of, and what was typed for it waits for nothing.
TEST_F(NotesDialogFixture, StoredValuesWaitNoLongerAndAForgottenSubjectGetsNothing) {
  TXMLElement marker(nullptr, "SESSIONMARKER");
  dialog->subjectXML = &marker;
  dialog->Modeless = true;
  dialog->Show();
  EXPECT_FALSE(dialog->hasUnstoredChanges());
  Type("Typed");
  EXPECT_TRUE(dialog->hasUnstoredChanges());
  dialog->tAutoSave->OnTimer(dialog->tAutoSave);
  EXPECT_FALSE(dialog->hasUnstoredChanges());
  EXPECT_TRUE(dialog->hasChanged());

  Type("Typed again");
  ASSERT_TRUE(dialog->tAutoSave->Enabled());
  dialog->ForgetSubject();
  EXPECT_EQ(dialog->subjectXML, nullptr);
  EXPECT_FALSE(dialog->tAutoSave->Enabled());
  EXPECT_FALSE(dialog->hasUnstoredChanges());
  dialog->bOK->Click(); // the close hands over to nothing
  ASSERT_EQ(codes.back(), sncClose);
  EXPECT_EQ(answers.back().subject, nullptr);
}

TEST_F(NotesDialogFixture, UndoGoesBackToTheOpeningValues) {
  dialog->Show();
  Type("typed");
  dialog->eCustomTitle->SetText("Own");
  dialog->bUndo->Click();
  EXPECT_EQ(dialog->reSessionNotes->PlainText(), "");
  EXPECT_EQ(dialog->eCustomTitle->Text(), "Provided");
  EXPECT_FALSE(dialog->hasChanged());
}

TEST_F(NotesDialogFixture, ProvidedNotesShowBesideTheEditorAndCanBeDuplicated) {
  TRichEdit source(nullptr);
  source.SetText("Content notes");
  dialog->DefaultNotes = source.Rtf();
  dialog->Show();
  EXPECT_TRUE(dialog->reDefaultNotes->Visible());
  EXPECT_TRUE(dialog->bDuplicate->Visible());
  EXPECT_LT(dialog->reDefaultNotes->Left() + dialog->reDefaultNotes->Width(), dialog->reSessionNotes->Left());
  dialog->bDuplicate->Click();
  EXPECT_EQ(dialog->reSessionNotes->PlainText(), "Content notes");
  EXPECT_TRUE(dialog->hasChanged());
}

TEST_F(NotesDialogFixture, ContextCommandsNeedARichEditor) {
  dialog->Show();
  dialog->bOK->SetFocus();
  EXPECT_THROW(dialog->thisRE(nullptr), Exception);
  EXPECT_EQ(dialog->thisRE(dialog->reDefaultNotes), dialog->reDefaultNotes);
}

TEST_F(NotesDialogFixture, EditorKeysWinOverShortcuts) {
  // Shortcuts on plain keys, as the main window has for moving through the lists.
  int ran = 0;
  for (const char* key : {"Left", "[", "P"}) {
    auto* shortcut = new TAction(dialog);
    shortcut->SetActionList(dialog->alNotes);
    shortcut->SetShortCut(TextToShortCut(key));
    shortcut->OnExecute = [&ran](TObject*) { ++ran; };
  }
  dialog->Show();
  dialog->reSessionNotes->SetFocus();
  Press(dialog->reSessionNotes, Qt::Key_P, Qt::NoModifier, "P");
  Press(dialog->reSessionNotes, Qt::Key_BracketLeft, Qt::NoModifier, "[");
  Press(dialog->reSessionNotes, Qt::Key_Left);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(dialog->reSessionNotes->PlainText(), "P[");
}
