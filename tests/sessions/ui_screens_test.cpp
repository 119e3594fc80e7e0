// Pictures of the session dialogs and the preview page for a person to look at
// (build/tests/platform/output/session-*.png), with the layout a user would notice checked in numbers.
#include "../platform/LayerShot.h"
#include "../shell/MainWindowRun.h"
#include "foundation/xml/XMLModel.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionTitleDialog.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"
#include "shell/ShellMessages.h"

namespace {
// Everything visible inside the form's client area.
void ExpectInside(TWinControl* parent) {
  const QRect area(0, 0, parent->ClientWidth(), parent->ClientHeight());
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    EXPECT_TRUE(!c->Visible() || area.contains(c->BoundsRect())) << c->Name().toStdString();
  }
}

QString RtfOf(const QString& text) {
  TRichEdit editor(nullptr);
  editor.SetText(text);
  return editor.Rtf();
}
} // namespace

TEST(SessionScreens, TitleDialog) {
  TfSessionTitle dialog(nullptr);
  dialog.SessionNameMode = snmNewStop;
  dialog.Title = "Mrs Brown, check-up";
  dialog.SessionTime = EncodeDate(2026, 12, 14) + EncodeTime(9, 30, 0, 0);
  dialog.DateTimeFormat = "dddd, mmmm d, yyyy h:nn AM/PM";
  dialog.DateTimeFormatCallback = [](TDateTimeFormatStyle) { return QStringLiteral("dddd, MMMM d, yyyy"); };
  dialog.Show();
  ExpectInside(&dialog);
  EXPECT_EQ(dialog.lCurrentDateTime->Caption(), "Monday, December 14, 2026 9:30 AM");
  SaveLayerShot(&dialog, "session-title");
}

TEST(SessionScreens, NotesDialogWithAndWithoutProvidedNotes) {
  for (const bool provided : {true, false}) {
    TfSessionNotes dialog(nullptr);
    dialog.callback = [](TForm*, TModalResult) { return mrNone; };
    dialog.DefaultTitle = "Opening and closing";
    if (provided) dialog.DefaultNotes = RtfOf("The lower jaw opens along a curve.\nWatch the joint.");
    dialog.SetNotes(RtfOf("Patient reports clicking on the left side."));
    dialog.SetTitle("Opening and closing");
    dialog.Show();
    ExpectInside(dialog.pMain);
    EXPECT_EQ(dialog.eCustomTitle->Visible(), provided);
    SaveLayerShot(&dialog, provided ? "session-notes-provided" : "session-notes");
  }
}

TEST(SessionScreens, PreviewPage) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  TXMLElement* log = w.Content().SessionRecordXML;
  log->Clear();
  int64_t stamp = 63932754600000;
  auto add = [&](const char* element, const char* name, const char* type = nullptr) {
    TXMLElement* e = log->NewElement(element);
    if (type)
      e->SetAttribute("MARKTYPE", type);
    else
      e->SetAttribute("DISPLAYNAME", name);
    e->SetAttribute("TIMESTAMP", QString::number(stamp += 97000));
    return e;
  };
  TXMLElement* start = add("SESSIONMARKER", "", "START");
  start->SetAttribute("TITLE", "Mrs Brown");
  start->NewElement("NOTES")->SetValue(RtfOf("Check-up after the crown was fitted."));
  add("MOVIE", "Opening and closing");
  w.Content()
      .XMLFromParallel(w.Content().userNotesXML, log->GetElement(1), true, 0)
      ->NewElement("NOTES")
      ->SetValue(RtfOf("Smooth on both sides.\nA slight click on the left at the end of opening."));
  // An animation of the content, with its picture.
  TXMLElement* item = w.Content().MoviesXML->GetFirstElementByName("MOVIE");
  ASSERT_TRUE(item);
  log->AddElement(item->Clone());
  add("Image", "Crown, left")->SetAttribute("EXCLUDEFROMREPORT", "Y");
  add("Image", "Bite from the side");
  add("SESSIONMARKER", "", "END");
  w.Named<TAction>("aSessionRecord")->SetChecked(false);
  w.SetBounds(0, 0, 1200, 800);
  w.AdjustMainArea(w.Named<TAction>("aSessionPreview"));
  ASSERT_EQ(int(w.currentPage), riSessionPreview);
  w.Sessions().Ui().RefreshSessionPreview(start, false);
  ASSERT_TRUE(ProcessUntil([&] { return !IsMessageQueued(w.Handle(), WM_RefreshSessionPreview); }));
  QCoreApplication::processEvents();

  auto* box = w.Named<TScrollBox>("sbSessionPreview");
  EXPECT_TRUE(w.Named<TControl>("pSessionTitle")->Visible());
  EXPECT_EQ(w.Named<TLabel>("lSessionTitle")->Caption(), "Mrs Brown");
  // The introduction, three items (one excluded) and the conclusion, one below the other; the title and the
  // panels as wide as the page leaves them, beside the vertical bar when they reach below it, and never wider
  // (the title was once left as wide as a page it had been hidden on, which called for a horizontal bar).
  const auto checkPanels = [&](bool reachBelow) {
    ASSERT_EQ(box->ControlCount(), 7);
    EXPECT_EQ(box->VertScrollBarVisible(), reachBelow);
    EXPECT_FALSE(box->HorzScrollBarVisible());
    const int width = box->Width() - (reachBelow ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    EXPECT_EQ(box->Controls(0)->Width(), width);
    for (int i = 2; i < 7; ++i) {
      auto* panel = dynamic_cast<TWinControl*>(box->Controls(i));
      ASSERT_TRUE(panel);
      EXPECT_EQ(panel->Name(), "pSessionNote_" + QString::number(i));
      EXPECT_EQ(panel->Width(), width) << i;
      // The first panel starts below the title panel, each other one below the panel before it.
      const TControl* above = box->Controls(i == 2 ? 0 : i - 1);
      EXPECT_EQ(panel->Top(), above->Top() + above->Height()) << i;
      // As high as its notes laid out in its notes box (measured before the panel was made), or its picture.
      auto* notes = SubControl<TRichEdit>(panel, "reDefaultNotes");
      const TControl* picture = SubControl<TControl>(panel, "iSessionNote");
      EXPECT_EQ(panel->Height(),
                PreviewPanelHeight(notes->ContentHeight(notes->ClientWidth()),
                                   picture->Visible() ? std::optional<int>(picture->Height()) : std::nullopt, 4,
                                   panel->Height() - notes->Height()))
          << i;
    }
  };
  checkPanels(false);
  auto caption = [box](int i) {
    return SubControl<TLabel>(static_cast<TWinControl*>(box->Controls(i)), "lSessionNoteName")->Caption();
  };
  EXPECT_EQ(caption(2), "Introduction");
  EXPECT_EQ(caption(5), "Bite from the side");
  EXPECT_EQ(caption(6), "Conclusion");
  // The animation's picture shows and sets the panel's height (its notes are one line).
  auto* picture = SubControl<TControl>(static_cast<TWinControl*>(box->Controls(4)), "iSessionNote");
  EXPECT_TRUE(picture->Visible());
  EXPECT_GT(box->Controls(4)->Height(), picture->Height());
  SaveLayerShot(w.pArea, "session-preview");

  // A page lower than the session: the panels give the vertical bar its room. A page whose height the session
  // just fills needs no bar, one pixel lower does.
  const int sessionHeight = box->Controls(6)->Top() + box->Controls(6)->Height();
  const int windowHeight = w.Height(), pageHeight = box->Height();
  for (const int lower : {pageHeight - sessionHeight, pageHeight - sessionHeight + 1, 300}) {
    w.SetBounds(0, 0, w.Width(), windowHeight - lower);
    // The page takes its new height as the window's resize arrives, the rebuild it asks for follows, and the
    // box lays out its bars on a turn of its own after that.
    const bool reachBelow = pageHeight - lower < sessionHeight;
    ProcessUntil([&] {
      return box->Height() == pageHeight - lower && !IsMessageQueued(w.Handle(), WM_RefreshSessionPreview) &&
             box->VertScrollBarVisible() == reachBelow && !box->HorzScrollBarVisible();
    });
    SCOPED_TRACE(testing::Message() << "page " << box->Height() << ", session " << sessionHeight);
    checkPanels(reachBelow);
  }
  SaveLayerShot(w.pArea, "session-preview-low");
}
