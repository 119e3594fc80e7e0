/*
 * Tests for standard controls: default and cancel buttons ending a modal form, an edit typing the
 * keys of bare shortcuts, a label sized from measured text, radio buttons excluding each other,
 * image placement with PaintTo, a freed owner-drawn list box, and a memo built line by line. Each
 * test makes its own form and owns its controls through it. Key input goes through Press, and
 * widgets are reached through WidgetOf.
 */
#include "UiTestEnvironment.h"

#include "platform/ui/Actions.h"
#include "platform/ui/StdCtrls.h"

#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

TEST(StdCtrls, DefaultAndCancelButtonsEndAModalForm) {
  TForm form(nullptr);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(&form);
  cancel->SetParent(&form);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  // ShowModal runs its own loop, so the key is queued with a zero timer from OnShow to arrive once
  // that loop runs; Escape in the edit ends the form with the cancel button's result, and Return
  // with the default button's.
  form.OnShow = [&](TObject*) { QTimer::singleShot(0, [&] { Press(edit, Qt::Key_Escape); }); };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  form.OnShow = [&](TObject*) { QTimer::singleShot(0, [&] { Press(edit, Qt::Key_Return); }); };
  EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST(StdCtrls, EditTypesTheKeysOfBareShortcuts) {
  TForm form(nullptr);
  auto* list = new TActionList(&form);
  auto* play = new TAction(&form);
  play->SetActionList(list);
  play->SecondaryShortCuts() << "P";
  int played = 0;
  play->OnExecute = [&](TObject*) { ++played; };
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  QStringList changes;
  edit->OnChange = [&](TObject*) { changes << edit->Text(); };
  form.Show();
  Press(edit, Qt::Key_P, Qt::NoModifier, "p");
  // The focused edit takes the bare "P" as text, so the action does not run.
  EXPECT_EQ(played, 0);
  EXPECT_EQ(edit->Text(), "p");
  edit->SetText("abc");
  // OnChange fires both for typing and for SetText.
  EXPECT_EQ(changes, (QStringList{"p", "abc"}));
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  // A panel does not take the letter, so the shortcut reaches the action.
  Press(panel, Qt::Key_P, Qt::NoModifier, "p");
  EXPECT_EQ(played, 1);
  form.Hide();
}

TEST(StdCtrls, LabelSizesToMeasuredText) {
  TForm form(nullptr);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetCaption("Hello world");
  TCanvas probe;
  // A canvas with the label's font gives the expected measurement.
  probe.Font()->Assign(label->Font());
  EXPECT_EQ(label->Width(), probe.TextWidth("Hello world"));
  EXPECT_EQ(label->Height(), probe.TextHeight("Hello world"));
  // Wrapping keeps the width and grows the height by whole lines.
  label->SetWordWrap(true);
  // Two pixels wider than "Hello", so "Hello there" wraps to two lines while the width is kept.
  label->SetWidth(probe.TextWidth("Hello") + 2);
  label->SetCaption("Hello there");
  EXPECT_EQ(label->Height(), 2 * probe.TextHeight("Hello"));
}

TEST(StdCtrls, RadioButtonsOfOneParentExcludeEachOther) {
  TForm form(nullptr);
  auto* a = new TRadioButton(&form);
  auto* b = new TRadioButton(&form);
  a->SetParent(&form);
  b->SetParent(&form);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  // Checking b unchecks a and clicks b once; checking a did not click b.
  EXPECT_EQ(clicks, 1);
}

TEST(StdCtrls, ImagePlacesItsPictureAndPaintToRendersChildren) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  auto* image = new TImage(&form);
  image->SetParent(&form);
  image->SetBounds(0, 0, 400, 400);
  TBitmap bmp(400, 300);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(QRect(0, 0, 400, 300));
  image->Picture()->SetGraphic(&bmp);
  image->SetProportional(true);
  image->SetCenter(true);
  image->SetBounds(0, 0, 200, 200);
  // The 400x300 picture scaled into 200x200 keeps its ratio at 200x150, and centring puts it (200
  // - 150) / 2 = 25 pixels down.
  EXPECT_EQ(image->DestRect(), QRect(0, 25, 200, 150));

  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBevelOuter(TPanelBevel::bvNone);
  panel->SetColor(clBlue);
  panel->SetBounds(0, 0, 20, 20);
  form.SetColor(clLime);
  QImage out(200, 200, QImage::Format_ARGB32);
  out.fill(Qt::black);
  form.PaintTo(out, 0, 0);
  // The blue panel covers the image's corner; (100,100) is inside the picture; (100,10) lies above
  // its top at 25, where the lime form shows.
  EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(out.pixelColor(100, 100), QColor(Qt::red));
  EXPECT_EQ(out.pixelColor(100, 10), QColor(Qt::green));
}

// An owner-drawn list box freed while its widget still has rows to lay out or paint (the toolkit deletes the
// widget later): the widget measures and draws them on its own, no longer through the list's handlers.
TEST(StdCtrls, AFreedListBoxsWidgetNoLongerAsksItsHandlers) {
  TForm form(nullptr);
  auto* list = new TListBox(&form);
  list->SetParent(&form);
  list->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
  int measured = 0, drawn = 0;
  list->OnMeasureItem = [&](TWinControl*, int, int& Height) {
    ++measured;
    Height = 20;
  };
  list->OnDrawItem = [&](TWinControl*, int, QRect, TOwnerDrawState) { ++drawn; };
  list->SetItems({"one", "two", "three"});
  form.Show();
  // QPointer becomes null if the widget is deleted, so the test can see whether it still exists.
  QPointer<QListWidget> widget = WidgetOf<QListWidget>(list);
  ASSERT_TRUE(widget);
  ASSERT_GT(widget->sizeHintForRow(0), 0);
  ASSERT_GT(measured, 0) << "the list's rows are measured by its handler while it lives";
  // Freeing the list leaves its widget alive, to be deleted later by the toolkit.
  Free(list);
  measured = drawn = 0;
  ASSERT_TRUE(widget) << "the widget goes later";
  // Measuring and rendering rows after the free must not reach the list's handlers.
  widget->sizeHintForRow(1);
  QImage image(200, 100, QImage::Format_ARGB32);
  widget->render(&image);
  EXPECT_EQ(measured, 0);
  EXPECT_EQ(drawn, 0);
}

TEST(StdCtrls, AMemoGrowsLineByLineAsItsLinesWouldBeSet) {
  // Each step, from the lines before it, as SetLines leaves them (an empty memo has no lines).
  enum TStep { Add, Last };
  const struct {
    TStep step;
    const char* line;
  } steps[] = {{Last, "a"}, {Add, ""}, {Add, "b"}, {Last, "b2"}, {Add, ""}, {Last, ""}, {Add, "c\td"}, {Last, "e"}};
  TForm form(nullptr);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  form.Show(); // the widget is told of each step too
  QStringList expected;
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  for (const auto& s : steps) {
    const QString line = QString::fromUtf8(s.line);
    if (s.step == Add) {
      expected << line;
      memo->AddLine(line);
    } else {
      if (expected.isEmpty()) expected << QString();
      expected.last() = line;
      memo->ReplaceLastLine(line);
    }
    // Joining and splitting again gives the lines as SetLines would leave them: an empty result
    // means no lines, so after "a" then an added "" the lines are "a" and "".
    expected = expected.join('\n').isEmpty() ? QStringList() : expected.join('\n').split('\n');
    EXPECT_EQ(memo->Lines(), expected) << s.line;
    // value gives an empty string when there are no lines.
    EXPECT_EQ(memo->LastLine(), expected.value(expected.size() - 1)) << s.line;
    EXPECT_EQ(WidgetOf<QPlainTextEdit>(memo)->toPlainText(), expected.join('\n')) << s.line;
  }
  // Every step fires OnChange, even the one that replaces an empty last line with an empty line.
  EXPECT_EQ(changes, int(std::size(steps)));
  // Typing after the log still reaches the memo.
  memo->SetReadOnly(false);
  // Text appended on the widget itself is what LastLine reads back.
  WidgetOf<QPlainTextEdit>(memo)->appendPlainText("typed");
  EXPECT_EQ(memo->LastLine(), "typed");
}
