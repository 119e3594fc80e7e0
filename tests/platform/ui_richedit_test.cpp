/*
 * Tests for the rich-text editor control: loading and reading back RTF, key handling against
 * action shortcuts, plain-text paste and clipboard copy and cut, link reports on mouse presses,
 * finding addresses in plain text, measuring content height, cloning, and hiding the selection.
 * Each test builds its own form and editor through NewRichEdit. Tests that need focus, painting or
 * hit-testing show the form first and hide it at the end. PressAt turns a character position into
 * a point in the viewport, so the link test does not depend on font or layout sizes.
 */
#include "LayerShot.h"
#include "UiTestEnvironment.h"

#include "platform/rtf/RtfCodec.h"
#include "platform/ui/Actions.h"
#include "platform/ui/RichEdit.h"

#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// A bold heading, two bulleted lines (one coloured from colour-table entry 1), then a centred
// paragraph holding a HYPERLINK field shown as "care guide" and an address written as bare text;
// the tests press on the field, on the bare address and on a word with no link.
const QString kNotes =
    "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red192\\green0\\blue0;}\\pard\\f0\\fs24 {\\b Check-up} notes:\\par"
    "{\\pntext\\bullet\\tab}upper {\\i left} molar\\par{\\pntext\\bullet\\tab}{\\cf1 follow up} in six months\\par"
    "\\pard\\qc See {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/care\"}}{\\fldrslt{\\ul care guide}}} or "
    "www.example.org.\\par}";

// The form owns and parents the editor, so freeing the form frees it; the 300x150 bounds play no
// part in ContentHeight, which takes its width as an argument.
TRichEdit* NewRichEdit(TForm& Form) {
  auto* edit = new TRichEdit(&Form);
  edit->SetParent(&Form);
  edit->SetBounds(10, 10, 300, 150);
  return edit;
}

// A left (or other) press on the character at Pos of the editor's text.
void PressAt(TRichEdit* Edit, int Pos, Qt::MouseButton Button = Qt::LeftButton) {
  // cursorRect gives the on-screen box of the position, in viewport coordinates.
  auto* w = WidgetOf<QTextEdit>(Edit);
  QTextCursor c(w->document());
  c.setPosition(Pos);
  const QRect r = w->cursorRect(c);
  // Two pixels right of the cursor's left edge, at its vertical centre, lands inside the character
  // at Pos rather than on the boundary before it.
  const QPointF at(r.left() + 2, r.center().y());
  // The press names Button both as the button and among the buttons held; the release holds none.
  QMouseEvent press(QEvent::MouseButtonPress, at, w->viewport()->mapToGlobal(at), Button, Button, Qt::NoModifier);
  // QTextEdit takes its mouse events on the viewport; sendEvent delivers them at once, so the
  // handlers have run when PressAt returns.
  QApplication::sendEvent(w->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->viewport()->mapToGlobal(at), Button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w->viewport(), &release);
}

} // namespace

TEST(RichEdit, LoadsAndGivesBackRichText) {
  TForm form(nullptr);
  auto* edit = NewRichEdit(form);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetRtf(kNotes);
  // Each SetRtf call fires OnChange once.
  EXPECT_EQ(changes, 1);
  // The \pntext bullet prefixes do not appear in the plain text.
  EXPECT_TRUE(edit->PlainText().startsWith("Check-up notes:\nupper left molar\n"));
  EXPECT_EQ(edit->Text(), edit->PlainText());
  // What it gives back is the codec's own form, stable from the first reading on.
  const QString saved = edit->Rtf();
  edit->SetRtf(saved);
  EXPECT_EQ(edit->Rtf(), saved);
  EXPECT_EQ(changes, 2); // loading the same text again still tells
  // Loading leaves nothing to undo.
  EXPECT_FALSE(edit->CanUndo());
  // Plain text (no "{\rtf") stays as it is.
  edit->SetRtf("plain {words}");
  EXPECT_EQ(edit->PlainText(), "plain {words}");
  edit->SetText("set as text");
  EXPECT_EQ(edit->PlainText(), "set as text");
  // 2 from the RTF loads, plus 1 for the plain SetRtf and 1 for SetText.
  EXPECT_EQ(changes, 4);
}

TEST(RichEdit, TypesItsKeysAndUndoesThem) {
  TForm form(nullptr);
  auto* list = new TActionList(&form);
  auto* next = new TAction(&form);
  next->SetActionList(list);
  next->SecondaryShortCuts() << "N"
                             << "Down";
  // With the editor focused, neither the letter nor Down may run this action.
  int ran = 0;
  next->OnExecute = [&](TObject*) { ++ran; };
  auto* edit = NewRichEdit(form);
  form.Show();
  edit->SetFocus();
  QStringList changes;
  edit->OnChange = [&](TObject*) { changes << edit->Text(); };
  Press(edit, Qt::Key_N, Qt::NoModifier, "n");
  Press(edit, Qt::Key_Down);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(edit->Text(), "n");
  // Down moves the cursor without changing the text, so only the typed letter is reported.
  EXPECT_EQ(changes, QStringList{"n"});
  EXPECT_TRUE(edit->CanUndo());
  edit->Undo();
  EXPECT_EQ(edit->Text(), "");
  // The tab key: the form's (focus) unless the editor wants tabs.
  const struct {
    bool WantTabs;
    TVirtualKey Key;
    TShiftState Shift;
    bool Wanted;
  } keys[] = {{false, VK_TAB, 0, false},   {true, VK_TAB, 0, true},     {true, VK_TAB, ssCtrl, false},
              {false, VK_RETURN, 0, true}, {false, VK_NEXT, 0, true},   {false, VK_ESCAPE, 0, false},
              {false, 'N', 0, true},       {false, 'N', ssCtrl, false}, {false, VK_F1 + 4, 0, false}};
  for (const auto& k : keys) {
    edit->SetWantTabs(k.WantTabs);
    EXPECT_EQ(edit->WantsKey(k.Key, k.Shift), k.Wanted) << k.Key << " " << k.WantTabs;
  }
  edit->SetWantTabs(true);
  Press(edit, Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(edit->Text(), "\t");
  // A read-only editor ignores typed characters.
  edit->SetReadOnly(true);
  Press(edit, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(edit->Text(), "\t");
  form.Hide();
}

TEST(RichEdit, PastesPlainTextOnly) {
  TForm form(nullptr);
  auto* edit = NewRichEdit(form);
  form.Show();
  auto* mime = new QMimeData;
  // The clipboard holds bold HTML with an image, alongside a plain-text form.
  mime->setHtml("<b>bold</b> <img src=\"x.png\">");
  mime->setText("bold");
  QGuiApplication::clipboard()->setMimeData(mime);
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->PlainText(), "bold");
  QTextCursor c(WidgetOf<QTextEdit>(edit)->document());
  // charFormat reads the character before the cursor, here the first "b", which must not have kept
  // the HTML's bold.
  c.setPosition(1);
  EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
  // Copy and cut go through the clipboard; a read-only box only copies.
  edit->SelectAll();
  EXPECT_EQ(edit->SelLength(), 4);
  edit->CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "bold");
  // In a read-only box the cut leaves the text, and ClearSelection removes nothing; the selection
  // from SelectAll must still cover all four characters, since the later cut empties the box.
  edit->SetReadOnly(true);
  edit->CutToClipboard();
  edit->ClearSelection();
  EXPECT_EQ(edit->PlainText(), "bold");
  edit->SetReadOnly(false);
  edit->CutToClipboard();
  EXPECT_EQ(edit->PlainText(), "");
  form.Hide();
}

TEST(RichEdit, ReportsLinksOnALeftPress) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 420, 220);
  auto* edit = NewRichEdit(form);
  edit->SetReadOnly(true);
  edit->SetBounds(10, 10, 400, 200);
  edit->SetRtf(kNotes);
  form.Show();
  QStringList urls;
  edit->OnURLEvent = [&](TObject* Sender, const QString& URL) {
    EXPECT_EQ(Sender, edit);
    urls << URL;
  };
  const QString text = edit->PlainText();
  // Two characters into each link, so the press lands inside it and not on its edge.
  const int field = static_cast<int>(text.indexOf("care guide")) + 2;
  const int written = static_cast<int>(text.indexOf("www.example")) + 4;
  PressAt(edit, field);
  PressAt(edit, written);
  // A word with no link, then a right press on the field; neither may report anything.
  PressAt(edit, static_cast<int>(text.indexOf("molar")) + 1);
  PressAt(edit, field, Qt::RightButton);
  // The field reports its target and the bare address reports itself as written, each once.
  EXPECT_EQ(urls, (QStringList{"https://example.org/care", "www.example.org"}));
  form.Hide();
}

TEST(RichEdit, FindsAddressesWrittenInText) {
  const struct {
    const char* Text;
    int Pos;
    const char* Url;
  } cases[] = {
      {"see https://a.example/x?y=1, then", 6, "https://a.example/x?y=1"},
      {"see https://a.example/x?y=1, then", 27, ""}, // the comma after it
      {"mail mailto:me@example.org.", 10, "mailto:me@example.org"},
      {"(www.example.org)", 0, ""},
      {"(www.example.org)", 1, "www.example.org"},
      {"http:/broken www.nodot", 2, ""},
      {"http:/broken www.nodot", 15, ""},
      {"HTTP://UPPER.EXAMPLE", 3, "HTTP://UPPER.EXAMPLE"},
      {"plain words", 2, ""},
      {"x", 5, ""},
      {"x", -1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(URLInText(c.Text, c.Pos), c.Url) << c.Text << " @" << c.Pos;
}

TEST(RichEdit, MeasuresItsContentAndShowsIt) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 340, 200);
  auto* edit = NewRichEdit(form);
  edit->SetText("one");
  const int line = edit->ContentHeight(300);
  EXPECT_GT(line, 0);
  edit->SetText("one\ntwo\nthree");
  // One less than three lines allows for rounding between lines.
  EXPECT_GE(edit->ContentHeight(300), 3 * line - 1);
  // Narrower wraps into more lines; the box's own size plays no part.
  edit->SetText(QString("word ").repeated(40).trimmed());
  EXPECT_GT(edit->ContentHeight(80), edit->ContentHeight(4000));
  // At 4000 pixels the 40 words fit on one line.
  EXPECT_EQ(edit->ContentHeight(4000), line);
  edit->SetRtf(kNotes);
  EXPECT_GT(edit->ContentHeight(300), 3 * line);

  // Clones keep the text and the settings; the picture shows both kinds of border.
  edit->SetBorderStyle(TBorderStyle::bsNone);
  edit->SetBounds(10, 10, 320, 85);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  // NewInstance makes an object of the same class, owned by the form; CopyFrom copies the text and
  // settings, including OnChange, without firing it.
  auto* copy = static_cast<TRichEdit*>(edit->NewInstance(&form));
  copy->CopyFrom(edit);
  EXPECT_EQ(changes, 0);
  copy->SetRtf(edit->Rtf());
  // The copy's handler is the same lambda, so it bumps the same counter.
  EXPECT_EQ(changes, 1); // the copy keeps the handler
  copy->SetParent(&form);
  copy->SetBorderStyle(TBorderStyle::bsSingle);
  copy->SetBounds(10, 105, 320, 85);
  EXPECT_EQ(copy->Rtf(), edit->Rtf());
  EXPECT_FALSE(copy->CanUndo());
  form.Show();
  // The picture shows the borderless original above the copy with a single border.
  SaveLayerShot(&form, "layer-richedit");
  form.Hide();
}

TEST(RichEdit, HidesItsSelectionOnlyWhenAsked) {
  TForm form(nullptr);
  auto* edit = NewRichEdit(form);
  form.Show();
  auto unmarked = [&] {
    const QPalette p = WidgetOf(edit)->palette();
    // Equal inactive highlight and base colours make the selection invisible while the editor
    // lacks focus.
    return p.color(QPalette::Inactive, QPalette::Highlight) == p.color(QPalette::Inactive, QPalette::Base);
  };
  EXPECT_TRUE(edit->HideSelection());
  EXPECT_TRUE(unmarked());
  edit->SetHideSelection(false);
  EXPECT_FALSE(unmarked());
  // The active highlight stays distinct either way.
  EXPECT_NE(WidgetOf(edit)->palette().color(QPalette::Active, QPalette::Highlight),
            WidgetOf(edit)->palette().color(QPalette::Active, QPalette::Base));
  form.Hide();
}
