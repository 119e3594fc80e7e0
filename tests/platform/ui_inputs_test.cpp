// The input controls: the date-time picker and its formats, the up-down, the flat tree, the track bar, the
// radio group, the scroll box's bars and the colour dialog's custom colours, driven through their widgets as a user
// would.
#include "EnglishFormatSettings.h"
#include "UiTestEnvironment.h"

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTimeEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

struct TFormFixture : ::testing::Test {
  // Every test starts with a 400 by 300 form already shown; Make creates a control owned by that
  // form and parents it there.
  TFormFixture() {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
  }
  template <class T> T* Make() {
    auto* c = new T(&form);
    c->SetParent(&form);
    return c;
  }
  TForm form{nullptr};
};

using Pickers = TFormFixture;
using UpDowns = TFormFixture;
using Trees = TFormFixture;
using TrackBars = TFormFixture;
using RadioGroups = TFormFixture;
using ScrollBoxes = TFormFixture;
using ColorDialogs = TFormFixture;

} // namespace

TEST(PickerFormat, FromTheDateTimeFormatting) {
  // The German settings copy the English ones and change only the date separator, so in the last
  // case '/' maps to that separator.
  TFormatSettings german = EnglishFormatSettings();
  german.DateSeparator = ".";
  struct Case {
    const char* delphi;
    const TFormatSettings* settings;
    const char* picker;
  };
  const TFormatSettings english = EnglishFormatSettings();
  // Traced cases: ddddd becomes the English short date and t the short time. h with am/pm stays
  // 12-hour and am/pm becomes tt, while hh without it becomes HH. nn is minutes, zzz is dropped,
  // and a double-quoted literal becomes single-quoted.
  const Case cases[] = {
      {"dd/mm/yyyy hh:mm", &english, "dd/MM/yyyy HH:mm"}, // mm after the hour: minutes, on the 24-hour clock
      {"YYYY", &english, "yyyy"},
      {"d-m-yy h:nn am/pm", &english, "d-M-yy h:mm tt"},
      {"H:N A/P", &english, "h:m t"},
      {"mmmm d, yyyy", &english, "MMMM d, yyyy"},
      {"ddd, mmm", &english, "ddd, MMM"},
      {"\"Day\" d", &english, "'Day' d"},
      {"ddddd", &english, "M/d/yyyy"},
      {"dddddd", &english, "dddd, MMMM d, yyyy"},
      {"t", &english, "h:mm tt"},
      {"hh:nn:sszzz", &english, "HH:mm:ss"},
      {"dd/mm/yyyy", &german, "dd.MM.yyyy"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DelphiToPickerFormat(c.delphi, *c.settings), c.picker) << c.delphi;
}

TEST_F(Pickers, ShowTheFormatAndReportTheUsersChange) {
  auto* picker = Make<TDateTimePicker>();
  picker->SetFormat("dd/MM/yyyy");
  picker->SetDateTime(EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0, 0));
  auto* edit = WidgetOf<QDateTimeEdit>(picker);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "12/12/2026");
  // Kind and format can change after the value is set, and the widget's text follows them, here
  // showing the 10:30 set above on a 12-hour clock.
  picker->SetKind(TDateTimeKind::dtkTime);
  picker->SetFormat("hh:mm t");
  EXPECT_EQ(edit->text(), "10:30 AM");

  int changes = 0;
  picker->OnChange = [&](TObject*) { ++changes; };
  // A change made by the program raises no OnChange. setTime on the widget, as a user edit does,
  // raises one and keeps the date part.
  picker->SetDateTime(EncodeDate(2026, 12, 12) + EncodeTime(9, 0, 0, 0));
  EXPECT_EQ(changes, 0) << "the program's own change is no user's change";
  edit->setTime(QTime(14, 5));
  EXPECT_EQ(changes, 1);
  EXPECT_NEAR(picker->DateTime(), EncodeDate(2026, 12, 12) + EncodeTime(14, 5, 0, 0), 1e-6) << "the date stays";
}

TEST_F(UpDowns, StepWithinTheRangeAndShowThePositionInTheEdit) {
  auto* edit = Make<TEdit>();
  auto* upDown = Make<TUpDown>();
  // The range is 0 to 5 in steps of 2; positions set outside it are clamped to the nearer end, as
  // the cases for 6 and -1 show.
  upDown->SetMin(0);
  upDown->SetMax(5);
  upDown->SetIncrement(2);
  upDown->SetAssociate(edit);
  QList<TUDBtnType> clicks;
  upDown->OnClick = [&](TObject*, TUDBtnType b) { clicks << b; };

  struct Case {
    int set, want;
  };
  for (const Case c : {Case{5, 5}, Case{6, 5}, Case{0, 0}, Case{-1, 0}, Case{3, 3}}) {
    upDown->SetPosition(c.set);
    EXPECT_EQ(upDown->Position(), c.want) << c.set;
  }
  EXPECT_EQ(edit->Text(), "3");

  const QList<QToolButton*> arrows = WidgetOf(upDown)->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  // From 3, one step up gives 5; a second step is clamped there yet still reports btNext, so every
  // click reaches OnClick.
  arrows[0]->click(); // up: 5
  arrows[0]->click(); // stays at the top
  EXPECT_EQ(upDown->Position(), 5);
  arrows[1]->click();
  EXPECT_EQ(upDown->Position(), 3);
  EXPECT_EQ(edit->Text(), "3");
  EXPECT_EQ(clicks, QList<TUDBtnType>({TUDBtnType::btNext, TUDBtnType::btNext, TUDBtnType::btPrev}));

  // Freeing the edit clears the association, and stepping afterwards still moves the position,
  // from 3 down to 1.
  Free(edit);
  EXPECT_EQ(upDown->Associate(), nullptr);
  upDown->Step(TUDBtnType::btPrev); // nothing to show it in, and no fault
  EXPECT_EQ(upDown->Position(), 1);
}

TEST_F(Trees, AFlatListWhoseSelectionReportsItsChange) {
  auto* tree = Make<TTreeView>();
  tree->SetItems({"General", "Display", "Sessions"});
  int changes = 0;
  tree->OnChange = [&](TObject*) { ++changes; };
  auto* widget = WidgetOf<QTreeWidget>(tree);
  ASSERT_EQ(widget->topLevelItemCount(), 3);
  EXPECT_FALSE(widget->rootIsDecorated());

  // Setting the current index again raises no change, but a selection made in the widget raises
  // one and is reported by ItemIndex.
  tree->SetItemIndex(1);
  tree->SetItemIndex(1);
  EXPECT_EQ(changes, 1) << "the same entry again is no change";
  widget->setCurrentItem(widget->topLevelItem(2));
  EXPECT_EQ(tree->ItemIndex(), 2);
  EXPECT_EQ(changes, 2);
  // An index past the last item leaves nothing selected, reported as -1.
  tree->SetItemIndex(3);
  EXPECT_EQ(tree->ItemIndex(), -1) << "past the end: nothing";
  // SetItems replaces the whole list and AddItem appends, and the widget's item count agrees with
  // Count.
  tree->SetItems({"Only"});
  tree->AddItem("Second");
  EXPECT_EQ(widget->topLevelItemCount(), 2);
  EXPECT_EQ(tree->Count(), 2);
}

TEST_F(TrackBars, KeepThePositionWithinTheBounds) {
  auto* bar = Make<TTrackBar>();
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  // The default range is 0 to 10, so 4 is taken as given and raises the only change. Raising the
  // minimum to 4 keeps that position and raises none.
  bar->SetPosition(4); // the range is 0..10 still
  bar->SetMin(4);
  bar->SetMax(24);
  EXPECT_EQ(QList<int>({bar->Min(), bar->Position(), bar->Max()}), QList<int>({4, 4, 24}));
  EXPECT_EQ(changes, 1);
  bar->SetPosition(25);
  EXPECT_EQ(bar->Position(), 24);
  // A minimum above the maximum lifts the maximum and the position with it, to 30. Setting the
  // minimum to -4 and then the maximum to 10 clamps the position to 10.
  bar->SetMin(30); // past the top: the top follows
  EXPECT_EQ(QList<int>({bar->Min(), bar->Position(), bar->Max()}), QList<int>({30, 30, 30}));
  bar->SetMin(-4);
  bar->SetMax(10);
  EXPECT_EQ(bar->Position(), 10);

  auto* slider = WidgetOf<QSlider>(bar);
  // The slider mirrors all three values, and a value set on it comes back as the position with one
  // OnChange.
  EXPECT_EQ(QList<int>({slider->minimum(), slider->value(), slider->maximum()}), QList<int>({-4, 10, 10}));
  changes = 0;
  slider->setValue(-2);
  EXPECT_EQ(bar->Position(), -2);
  EXPECT_EQ(changes, 1);

  const QRect before = bar->BoundsRect();
  bar->SetOrientation(TTrackBarOrientation::trVertical);
  EXPECT_EQ(bar->BoundsRect().size(), before.size().transposed());
  EXPECT_EQ(slider->orientation(), Qt::Vertical);
}

TEST_F(RadioGroups, ItemsInColumnsAndAClickPerChoice) {
  auto* group = Make<TRadioGroup>();
  group->SetCaption("Speed");
  group->SetBounds(0, 0, 300, 120);
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  group->SetItems({"Slow", "Medium", "Fast"});
  // With two columns and three items the columns fill top to bottom: items 0 and 1 go in the first
  // column and item 2 in the second.
  group->SetColumns(2);
  QList<QRadioButton*> buttons = WidgetOf(group)->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 3);
  ASSERT_TRUE(ProcessUntil([&] { return buttons[2]->x() > buttons[0]->x(); }));
  EXPECT_EQ(buttons[1]->x(), buttons[0]->x()) << "the first column fills before the second";
  EXPECT_GT(buttons[1]->y(), buttons[0]->y());

  // A click on a button selects it with one OnClick. Setting the same index again raises none,
  // while a different index set by the program raises another.
  buttons[2]->click();
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  group->SetItemIndex(2);
  EXPECT_EQ(clicks, 1) << "the same choice again is no click";
  group->SetItemIndex(0);
  EXPECT_EQ(clicks, 2);
  buttons = WidgetOf(group)->findChildren<QRadioButton*>();
  EXPECT_TRUE(buttons[0]->isChecked());
  EXPECT_FALSE(buttons[2]->isChecked());

  // Zero columns is taken as one, and text for an index past the last item is ignored.
  group->SetColumns(0);
  EXPECT_EQ(group->Columns(), 1);
  group->SetItemText(1, "Mittel");
  group->SetItemText(5, "none");
  EXPECT_EQ(group->Items(), QStringList({"Slow", "Mittel", "Fast"}));
}

TEST_F(ScrollBoxes, TellWhichBarsShow) {
  auto* box = Make<TScrollBox>();
  box->SetBounds(0, 0, 200, 100);
  auto* child = new TPanel(&form);
  child->SetParent(box);
  child->SetBounds(0, 0, 50, 50);
  // Bars are worked out only as events run after Realign, so each check waits; a 50 by 50 child
  // inside 200 by 100 needs no bar.
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] { return !box->VertScrollBarVisible() && !box->HorzScrollBarVisible(); }));

  // The child's bottom at 80 + 50 = 130 passes the height of 100, so only the vertical bar shows.
  child->SetBounds(0, 80, 50, 50); // past the bottom
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] { return box->VertScrollBarVisible(); }));
  EXPECT_FALSE(box->HorzScrollBarVisible());

  child->SetBounds(300, 0, 50, 50); // past the right edge only
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] { return box->HorzScrollBarVisible() && !box->VertScrollBarVisible(); }));
}

TEST_F(ScrollBoxes, StackedChildrenMakeRoomForTheVerticalBarWithoutAHorizontalOne) {
  auto* box = Make<TScrollBox>();
  box->SetBounds(0, 0, 200, 100);
  QList<TPanel*> rows;
  // Two top-aligned rows of 40 take 80 of the box's 100, so they fit at full width.
  for (int i = 0; i < 2; ++i) {
    rows << new TPanel(&form);
    rows.last()->SetParent(box);
    rows.last()->SetAlign(TAlign::alTop);
    rows.last()->SetHeight(40);
  }
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] { return !box->VertScrollBarVisible() && !box->HorzScrollBarVisible(); }));
  EXPECT_EQ(rows[0]->Width(), 200) << "no bar: the full width";
  // A third row reaches below the view: the rows narrow beside the vertical bar.
  rows << new TPanel(&form);
  rows.last()->SetParent(box);
  rows.last()->SetAlign(TAlign::alTop);
  rows.last()->SetHeight(40);
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] { return box->VertScrollBarVisible(); }));
  EXPECT_FALSE(box->HorzScrollBarVisible());
  // Three rows of 40 make 120, which passes 100; each row narrows by the vertical bar's size-hint
  // width.
  const int bar = WidgetOf<QScrollArea>(box)->verticalScrollBar()->sizeHint().width();
  for (TPanel* row : rows)
    EXPECT_EQ(row->Width(), 200 - bar);
  // Gone again: the full width is back.
  Free(rows.takeLast());
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] { return !box->VertScrollBarVisible(); }));
  EXPECT_EQ(rows[0]->Width(), 200);
}

TEST_F(ScrollBoxes, FillTheirAreaWithTheirOwnColourSetBeforeTheyShow) {
  // Coloured before it has a parent (and so before its widget exists), as a form's set-up does.
  auto* box = new TScrollBox(&form);
  box->SetColor(RGB(0x12, 0x16, 0x1C));
  box->SetParent(&form);
  box->SetBounds(0, 0, 200, 100);
  auto* child = new TPanel(&form);
  child->SetParent(box);
  child->SetBounds(0, 0, 50, 20);
  box->Realign();
  const QColor want(0x12, 0x16, 0x1C);
  // The pixel at (150, 80) lies outside the 50 by 20 child, so it shows the box's own fill; the
  // test waits until the grabbed widget shows that fill.
  ASSERT_TRUE(ProcessUntil([&] { return WidgetOf(box)->grab().toImage().pixelColor(150, 80) == want; }));
}

TEST_F(ColorDialogs, OfferTheKeptCustomColoursAndListAllSixteenWhenClosed) {
  TColorDialog dialog(&form);
  TStringList& colors = dialog.CustomColors();
  // Lines name slots by letter, A for slot 0 through P for slot 15, with red in the value's low
  // byte. ColorQ names no slot, and the junk line and the line without '=' set nothing.
  for (const char* line : {"ColorA=0057CCFD", "ColorB=junk", "ColorP=000000FF", "ColorQ=00FF0000", "no colour"})
    colors.Add(QString::fromLatin1(line));
  // Slots 1 and 14 are made white beforehand, so the offered colours show that the junk ColorB
  // line, and having no line for slot 14, left them as they were.
  QColorDialog::setCustomColor(1, Qt::white);
  QColorDialog::setCustomColor(14, Qt::white);
  // As soon as the dialog is open: note what it offers, make a colour of one's own, and cancel.
  QList<QColor> offered;
  QTimer user;
  // Execute blocks in the dialog's own loop, so a 5 ms timer polls for the open modal dialog. It
  // then stops itself, reads four slots, sets slot 2 and cancels.
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* open = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
      user.stop();
      for (int slot : {0, 1, 14, 15})
        offered << QColorDialog::customColor(slot);
      QColorDialog::setCustomColor(2, QColor(1, 2, 3));
      open->reject();
    }
  });
  user.start(5);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(offered, (QList<QColor>{QColor(0xFD, 0xCC, 0x57), Qt::white, Qt::white, Qt::red}))
      << "junk and lines of another form leave their slots as they were";
  // On closing, all sixteen slots are written back as ColorA to ColorP in the same hex form, so
  // ColorB now holds white and ColorC holds the colour 1, 2, 3.
  EXPECT_EQ(colors.Values("ColorA"), "0057CCFD");
  EXPECT_EQ(colors.Values("ColorB"), "00FFFFFF");
  EXPECT_EQ(colors.Values("ColorC"), "00030201") << "a colour made before cancelling is kept";
  EXPECT_EQ(colors.Values("ColorP"), "000000FF");
  EXPECT_EQ(colors.Values("ColorQ"), "00FF0000") << "no seventeenth slot: left alone";
}
