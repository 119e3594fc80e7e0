/*
 * Tests the message box: the expression evaluator that sizes bodies, the button sets with their
 * captions and translation, the body markup for links and images, the origin for each position
 * mode, and the modal box itself. RunBox drives each modal test by queuing an action for the next
 * turn of the event loop and then calling ShowMessageBox. The action finds the shown box among the
 * screen's visible forms, works on it, and ends by closing it with a click or key.
 */
#include "foundation/expr/ExpressionParser.h"
#include "platform/sys/Clipboard.h"
#include "platform/ui/Menus.h"
#include "tests/platform/UiTestEnvironment.h"
#include "uikit/dialogs/MessageBox.h"

#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const auto noImages = [](const QString&) { return false; };

// Returns the first visible TMessageBox among the screen's forms, or nullptr; a box that is hidden
// but not yet freed is passed over.
TMessageBox* OpenBox() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* b = dynamic_cast<TMessageBox*>(Screen()->Forms(i)); b && b->Visible()) return b;
  return nullptr;
}

// Runs ShowMessageBox and lets act work on the open box; returns the modal result.
int RunBox(const QString& body, int flags, const std::function<void(TMessageBox*)>& act, int mode = 1,
           TControl* control = nullptr) {
  // The zero-delay timer fires from the event processing inside ShowMessageBox's modal run, so the
  // lambda, which captures act by reference, runs while RunBox is still on the stack.
  QTimer::singleShot(0, [&] {
    // An ASSERT inside a lambda returns only from the lambda, so if no box ever shows, act is
    // skipped and the test fails here.
    ASSERT_TRUE(ProcessUntil([] { return OpenBox() != nullptr; }));
    act(OpenBox());
  });
  // mode and control go to the box's positioning; mode 3 with a control sits the box on that
  // control, as ModeThreeSitsOnTheControl checks.
  return ShowMessageBox(body, "Title", flags, mode, control);
}

} // namespace

// Variable names match without regard to case ("titlewidth"). An empty text, a trailing operator,
// an unknown name, an unclosed bracket, division by zero, two numbers in a row, a doubled point
// and the caret all throw.
TEST(ExpressionParser, EvaluatesAndRejects) {
  TExpressionParser p;
  p.SetVariable("TitleWidth", 100);
  const struct {
    const char* text;
    double value;
  } good[] = {{"TitleWidth*3.5", 350}, {"titlewidth / 4 + 1", 26}, {"-(2+3)*2", -10}, {" 1.5 ", 1.5},
              {"2+3*4", 14},           {"(2+3)*4", 20},           {"+-2", -2}};
  for (const auto& c : good) EXPECT_DOUBLE_EQ(p.Evaluate(c.text), c.value) << c.text;
  for (const char* bad : {"", "1+", "Width*2", "(1", "1/0", "3 4", "1..2", "2^3"})
    EXPECT_THROW(p.Evaluate(bad), EExpressionError) << bad;
  // Two hundred nested brackets throw EExpressionError rather than being evaluated.
  EXPECT_THROW(p.Evaluate(QString(200, '(') + "1" + QString(200, ')')), EExpressionError);
}

// Flag values 6 and 7 give an empty set, and 8 gives the same set as 0; the box test below shows
// that flag 6 still shows a single OK button.
TEST(MessageBoxText, ButtonSets) {
  EXPECT_EQ(MessageBoxButtonSet(0), 0x01u);
  EXPECT_EQ(MessageBoxButtonSet(1), 0x11u);
  EXPECT_EQ(MessageBoxButtonSet(2), 0x64u);
  EXPECT_EQ(MessageBoxButtonSet(3), 0x1Au);
  EXPECT_EQ(MessageBoxButtonSet(4), 0x0Au);
  EXPECT_EQ(MessageBoxButtonSet(5), 0x30u);
  EXPECT_EQ(MessageBoxButtonSet(6), 0u);
  EXPECT_EQ(MessageBoxButtonSet(7), 0u);
  EXPECT_EQ(MessageBoxButtonSet(8), 0x01u);
}

// Each translation starts from the original captions, not from the previous output: the result is
// "<&OK>" rather than "<[&OK]>", and the identity function brings back "&Cancel".
TEST(MessageBoxText, TranslationStartsFromTheUntranslatedCaptions) {
  TranslateMessageBoxButtons([](const QString& s) { return "[" + s + "]"; });
  TranslateMessageBoxButtons([](const QString& s) { return "<" + s + ">"; });
  EXPECT_EQ(MessageBoxButtons()[0].caption, "<&OK>");
  EXPECT_EQ(MessageBoxButtons()[7].caption, "<Do not show this message again>");
  TranslateMessageBoxButtons([](const QString& s) { return s; });
  EXPECT_EQ(MessageBoxButtons()[4].caption, "&Cancel");
}

// A link is written !HLink:text!target:kniLH! and an image !Image:[C:]name:egamI!. Parsing yields
// plain, link and image pieces, and startsRow is set on each piece that begins a new row.
TEST(MessageBoxText, BodyMarkup) {
  using P = TBodyPiece;
  const auto parse = [](const QString& body, bool haveImage = true) {
    return ParseMessageBody(body, [=](const QString& n) { return haveImage && n.compare("logo", Qt::CaseInsensitive) == 0; });
  };
  auto p = parse("Read the !HLink:manual!help.pdf:kniLH! first.");
  ASSERT_EQ(p.size(), 3);
  EXPECT_EQ(p[0].text, "Read the ");
  EXPECT_EQ(p[1].kind, P::bpLink);
  EXPECT_EQ(p[1].text, "manual");
  EXPECT_EQ(p[1].target, "help.pdf");
  EXPECT_FALSE(p[1].startsRow);
  EXPECT_EQ(p[2].text, " first.");
  EXPECT_FALSE(p[2].startsRow);

  // A line break after a link starts a new row. " now." stays on the link's row, and the text
  // after the break, including any further breaks, becomes one piece with startsRow.
  p = parse("See !HLink:x:kniLH! now.\r\nNext line\r\nLast");
  ASSERT_EQ(p.size(), 4);
  EXPECT_EQ(p[2].text, " now.");
  EXPECT_FALSE(p[2].startsRow);
  EXPECT_EQ(p[3].text, "Next line\r\nLast");
  EXPECT_TRUE(p[3].startsRow);

  // A link without its own target uses its text as the target, and a line break leading the text
  // is dropped.
  p = parse("Go to !HLink:\r\nhttps://example.org:kniLH!");
  ASSERT_EQ(p.size(), 3);
  EXPECT_EQ(p[1].text, "https://example.org");
  EXPECT_EQ(p[1].target, "https://example.org");

  // A line break inside a link's text splits it into two link pieces, the second starting a row;
  // the text right after the closing mark continues that second row.
  p = parse("!HLink:one\r\ntwo!t:kniLH!three");
  ASSERT_EQ(p.size(), 4);
  EXPECT_EQ(p[1].text, "one");
  EXPECT_EQ(p[2].text, "two");
  EXPECT_TRUE(p[2].startsRow);
  EXPECT_EQ(p[3].text, "three");
  EXPECT_FALSE(p[3].startsRow);

  // The callback matches image names case-insensitively, and "C:" marks a centred image; the piece
  // after an image always starts a row.
  p = parse("Above!Image:C:LOGO:egamI!Below !HLink:x:kniLH!");
  ASSERT_EQ(p.size(), 5);
  EXPECT_EQ(p[1].kind, P::bpImage);
  EXPECT_EQ(p[1].imageName, "LOGO");
  EXPECT_TRUE(p[1].centred);
  EXPECT_EQ(p[2].text, "Below ");
  EXPECT_TRUE(p[2].startsRow);
  EXPECT_EQ(p[3].kind, P::bpLink);

  // When the callback rejects the name, the image piece is dropped, yet the text after it still
  // starts a row.
  p = parse("Above!Image:logo:egamI!Below", false);
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(p[1].text, "Below");
  EXPECT_TRUE(p[1].startsRow);

  // Text with no marks, an unclosed link, or an opening and closing mark that do not pair is left
  // as a single plain piece, unchanged.
  for (const QString plain : {"No marks here", "Broken !HLink:never ends", "!Image:x:kniLH!"}) {
    p = parse(plain);
    ASSERT_EQ(p.size(), 1) << plain.toStdString();
    EXPECT_EQ(p[0].text, plain);
  }
}

// The SIZE tag matches in any case, with or without quotes or an attribute name. TitleWidth takes
// the second argument and the result is truncated: 101*3.5 = 353.5 gives 353. The text after the
// tag comes back through the out-parameter.
TEST(MessageBoxText, SizedBodyWidth) {
  QString text;
  EXPECT_EQ(SizedMessageBodyWidth("<SIZE Width=\"TitleWidth*3.5\">Body", 101, text), 353);
  EXPECT_EQ(text, "Body");
  EXPECT_EQ(SizedMessageBodyWidth("<size w='200'>x", 50, text), 200);
  EXPECT_EQ(SizedMessageBodyWidth("<SIZE TitleWidth/2>x", 80, text), 80); // never narrower than the title
  // Here a bad expression throws; LayoutBox catches it, as the layout test shows.
  EXPECT_THROW(SizedMessageBodyWidth("<SIZE w=Nonsense>x", 80, text), EExpressionError);
  EXPECT_TRUE(IsSizedMessageBody("<Size w=1>"));
  // The tag must open the body; a leading space makes the body plain.
  EXPECT_FALSE(IsSizedMessageBody(" <SIZE w=1>"));
}

TEST(MessageBoxText, PositionModes) {
  const QRect screen(0, 0, 1000, 800), main(100, 100, 400, 300);
  const QSize box(200, 100);
  const QPoint current(7, 9), anchor(500, 600);
  // Worked origins: mode 1 centres on the screen, giving (1000-200)/2 = 400 and (800-100)/2 = 350.
  // Mode 3 puts the box's bottom on the anchor, giving (500, 600-100). Mode 3 without an anchor,
  // and mode 4, centre on main: 100+(400-200)/2 = 200. Mode 5 with an empty main falls back to the
  // screen.
  EXPECT_EQ(MessageBoxOrigin(0, box, current, screen, main, &anchor), current);
  EXPECT_EQ(MessageBoxOrigin(1, box, current, screen, main, &anchor), QPoint(400, 350));
  EXPECT_EQ(MessageBoxOrigin(2, box, current, screen, main, &anchor), QPoint(400, 500));
  EXPECT_EQ(MessageBoxOrigin(3, box, current, screen, main, &anchor), QPoint(500, 500));
  EXPECT_EQ(MessageBoxOrigin(3, box, current, screen, main, nullptr), QPoint(200, 200));
  EXPECT_EQ(MessageBoxOrigin(4, box, current, screen, main, &anchor), QPoint(200, 200));
  EXPECT_EQ(MessageBoxOrigin(5, box, current, screen, QRect(), nullptr), QPoint(400, 350));
}

// For each set, every shown button is clicked in turn, one box per click, while the visible
// captions are checked from b1 to b3 along with the modal result.
TEST(MessageBox, ButtonSetsGiveTheirResults) {
  const struct {
    int flags;
    QStringList captions;
    QList<int> results;
  } sets[] = {{0, {"&OK"}, {mrOk}},
              {1, {"&OK", "&Cancel"}, {mrOk, mrCancel}},
              {2, {"&Abort", "&Retry", "&Ignore"}, {mrAbort, mrRetry, mrIgnore}},
              {3, {"&Yes", "&No", "&Cancel"}, {mrYes, mrNo, mrCancel}},
              {4, {"&Yes", "&No"}, {mrYes, mrNo}},
              {5, {"&Cancel", "&Retry"}, {mrCancel, mrRetry}},
              {6, {"&OK"}, {mrOk}},
              {8, {"&OK"}, {mrOk}}};
  for (const auto& s : sets) {
    for (int k = 0; k < s.results.size(); ++k) {
      QStringList seen;
      const int mr = RunBox("Body", s.flags, [&](TMessageBox* b) {
        for (TButton* btn : {b->b1, b->b2, b->b3})
          if (btn->Visible()) seen << btn->Caption();
        TButton* buttons[3] = {b->b1, b->b2, b->b3};
        buttons[k]->Click();
      });
      EXPECT_EQ(seen, s.captions) << s.flags;
      EXPECT_EQ(mr, s.results[k]) << s.flags << " button " << k;
    }
  }
  // Enter presses the default button, Escape the cancel button; without one Escape does nothing.
  const auto press = [](TMessageBox* b, TVirtualKey key) { b->FormKeyDown(b->b1, key, 0); };
  EXPECT_EQ(RunBox("Body", 3, [&](TMessageBox* b) { press(b, VK_RETURN); }), mrYes);
  EXPECT_EQ(RunBox("Body", 4, [&](TMessageBox* b) { press(b, VK_ESCAPE); }), mrNo);
  // Set 2 has no cancel button, so the box stays open with mrNone until Ignore is clicked.
  EXPECT_EQ(RunBox("Body", 2, [&](TMessageBox* b) {
              press(b, VK_ESCAPE);
              EXPECT_EQ(b->ModalResult(), mrNone);
              b->b3->Click();
            }),
            mrIgnore);
}

// Two modal boxes give two hook calls and the modeless box none; the hook receives the title that
// was passed to ShowMessageBox.
TEST(MessageBox, HookRunsOncePerModalBox) {
  int calls = 0;
  QString seenTitle;
  MessageBoxHook = [&](const QString& title, const QString&) {
    ++calls;
    seenTitle = title;
  };
  RunBox("one", 0, [](TMessageBox* b) { b->b1->Click(); });
  RunBox("two", 1, [](TMessageBox* b) { b->b2->Click(); });
  TMessageBox* modeless = ShowMessageBoxModeless("working", "Wait");
  Free(modeless);
  MessageBoxHook = nullptr;
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seenTitle, "Title");
}

// A link becomes its own underlined label with a hand cursor. It shares the first body label's top
// and starts past that label's last pixel. labels holds every body label, with lBody0 first.
TEST(MessageBox, LayoutOfLinksAndSizedBodies) {
  TMessageBox* box = CreateMessageBox(1, 0, nullptr);
  box->setText("Title", "Read the !HLink:manual!help.pdf:kniLH! first.");
  box->LayoutBox();
  ASSERT_EQ(box->labels.size(), 3);
  TLabel* link = box->labels[1];
  EXPECT_EQ(link->Caption(), "manual");
  EXPECT_TRUE(link->Font()->Style() & fsUnderline);
  EXPECT_EQ(link->Cursor(), crHandPoint);
  EXPECT_EQ(link->Top(), box->lBody0->Top());
  EXPECT_GT(link->Left(), box->lBody0->Left() + box->lBody0->Width() - 1);
  EXPECT_EQ(box->labels[2]->Top(), box->lBody0->Top());
  EXPECT_GT(box->labels[2]->Left(), link->Left() + link->Width() - 1);

  // The box grows to hold every row: rows after a link end above the buttons.
  box->setText("Title", "Read the !HLink:manual!help.pdf:kniLH! first.\r\nA second row\r\nand a third");
  box->LayoutBox();
  ASSERT_EQ(box->labels.size(), 4);
  for (TLabel* l : box->labels) EXPECT_LE(l->Top() + l->Height(), box->pButtons->Top()) << l->Caption().toStdString();
  EXPECT_GT(box->labels[3]->Top(), box->lBody0->Top());

  // The client width is trunc(TitleWidth*3.5) plus a margin equal to lBody0's left on each side.
  box->setText("A rather long title text", "<SIZE w='TitleWidth*3.5'>Some words that wrap");
  box->LayoutBox();
  const int tw = box->TitleWidth();
  EXPECT_EQ(box->ClientWidth(), static_cast<int>(std::trunc(tw * 3.5)) + 2 * box->lBody0->Left());
  EXPECT_EQ(box->lBody0->Caption(), "Some words that wrap");

  // LayoutBox swallows the expression error and shows the text after the tag as a plain body.
  box->setText("T", "<SIZE w=Broken*>Plain after all");
  EXPECT_NO_THROW(box->LayoutBox());
  EXPECT_EQ(box->lBody0->Caption(), "Plain after all");

  // With the fourth argument true, the markup stays as text: a single label carries the body
  // unchanged.
  box->setText("T", "Outside !HLink:text!rm -rf:kniLH!", {}, true);
  box->LayoutBox();
  EXPECT_EQ(box->labels.size(), 1);
  EXPECT_EQ(box->lBody0->Caption(), "Outside !HLink:text!rm -rf:kniLH!");
  Free(box);
}

// For both a short and a tall body, the box's left edge sits on the control's left and its bottom
// edge on the control's top, in screen coordinates.
TEST(MessageBox, ModeThreeSitsOnTheControl) {
  TForm host(nullptr);
  host.SetBounds(200, 300, 400, 300);
  TButton anchor(&host);
  anchor.SetParent(&host);
  anchor.SetBounds(40, 200, 80, 25);
  host.Show();
  const QPoint corner = host.ClientToScreen(QPoint(40, 200));
  for (const QString body : {"short", "a much longer body\r\nwith a second line\r\nand a third line"}) {
    RunBox(body, 0, [&](TMessageBox* b) {
      EXPECT_EQ(b->Left(), corner.x());
      EXPECT_EQ(b->Top() + b->Height(), corner.y());
      b->b1->Click();
    }, 3, &anchor);
  }
}

// Ctrl+C arrives as character 3 through KeyPress and copies the title and body joined by CRLF. The
// menu item copies the body alone, with each link reduced to its text.
TEST(MessageBox, CtrlCCopiesTitleAndBody) {
  RunBox("First line\r\nsecond", 0, [](TMessageBox* b) {
    QChar key(3);
    b->b1->KeyPress(key);
    b->b1->Click();
  });
  EXPECT_EQ(ClipboardText(), "Title\r\nFirst line\r\nsecond");
  RunBox("Read the !HLink:manual!help.pdf:kniLH! first.\r\nNext", 0, [](TMessageBox* b) {
    b->mCopy->Click();
    b->b1->Click();
  });
  EXPECT_EQ(ClipboardText(), "Read the manual first.\r\nNext");
}
