#include "tests/platform/UiTestEnvironment.h"

#include "platform/ui/SystemMetrics.h"
#include "uikit/controls/NotifyHub.h"
#include "uikit/controls/ScrollingPopupMenu.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>

namespace {

struct TPopupFixture : ::testing::Test {
  TForm owner{nullptr};
  TScrollingPopupMenu* menu = new TScrollingPopupMenu(&owner);
  TLabel* normal = new TLabel(&owner);
  TLabel* selected = new TLabel(&owner);
  TComponent listener{nullptr};
  int closings = 0;
  QStringList clicked;

  TPopupFixture() {
    normal->Font()->SetName("DejaVu Sans");
    normal->Font()->SetHeight(-13);
    selected->Font()->Assign(normal->Font());
    selected->SetColor(clHighlight);
    RegisterNotify("ScrollingPopupClose", true, &listener, [this](bool) { ++closings; });
  }
  ~TPopupFixture() override { OverrideSystemMetric(SM_CXVSCROLL, std::nullopt); }

  void AddItems(int Count, const QString& Prefix = "Row ") {
    for (int i = 0; i < Count; ++i) {
      auto* item = new TScrollingMenuItem(menu);
      item->SetCaption(Prefix + QString::number(i));
      item->OnClick = [this](TObject* Sender) { clicked << static_cast<TMenuItem*>(Sender)->Caption(); };
      menu->Items()->Add(item);
    }
  }
  int RowHeight() const { return QFontMetrics(normal->Font()->ToQFont()).height(); }
  int TextWidth(const QString& Text) const { return QFontMetrics(normal->Font()->ToQFont()).horizontalAdvance(Text); }
  // Opens the list and waits until it shows.
  TScrollingPopupForm* Open() {
    TScrollingPopupForm* form = menu->PopupStyled(300, 200, normal, selected, TPopupAlignment::paLeft);
    EXPECT_TRUE(ProcessUntil([&] { return WidgetOf(form) && WidgetOf(form)->isVisible(); }));
    return form;
  }
  // Waits until the list form has freed itself.
  bool Freed(int FormsBefore) {
    return ProcessUntil([&] { return Screen()->FormCount() == FormsBefore; });
  }
};

} // namespace

// The list shows the rows that fit the height and the count; one row at least; a scroll bar widens it
// when rows are left out.
TEST_F(TPopupFixture, SizesTheListForTheRowsThatFit) {
  OverrideSystemMetric(SM_CXVSCROLL, 37);
  const int h = RowHeight();
  AddItems(20, "Row number ");
  const int textWidth = TextWidth("Row number 10") + 4;
  const struct {
    int Height, Count, Rows;
  } cases[] = {
      {5 * h + h / 2, 50, 5}, // the sixth row does not fit
      {6 * h, 50, 6},         // it fits exactly
      {6 * h, 4, 4},          // the count limits first
      {h / 2, 50, 1},         // below the first row: one row still shows
      {100 * h, 50, 20},      // all rows: no scroll bar
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Height);
    menu->SetScrollingHeight(c.Height);
    menu->SetScrollingPopupCount(c.Count);
    const int before = Screen()->FormCount();
    TScrollingPopupForm* form = Open();
    EXPECT_EQ(form->ListBox()->Height(), c.Rows * h + 2);
    EXPECT_EQ(form->ListBox()->Width(), textWidth + (c.Rows < 20 ? 37 : 0));
    // A one-pixel frame around the list.
    EXPECT_EQ(form->ClientRect().adjusted(1, 1, -1, -1), form->ListBox()->BoundsRect());
    form->Close();
    EXPECT_TRUE(Freed(before));
  }
}

TEST_F(TPopupFixture, AlignmentPlacesTheListBesidePointX) {
  AddItems(3);
  menu->SetScrollingHeight(1000);
  for (const auto& [alignment, shift] : {std::pair{TPopupAlignment::paLeft, 0}, std::pair{TPopupAlignment::paRight, 2},
                                         std::pair{TPopupAlignment::paCenter, 1}}) {
    const int before = Screen()->FormCount();
    TScrollingPopupForm* form = menu->PopupStyled(400, 100, normal, selected, alignment);
    EXPECT_EQ(form->Top(), 100);
    EXPECT_EQ(form->Left(), 400 - form->ClientWidth() * shift / 2);
    form->Close();
    EXPECT_TRUE(Freed(before));
  }
}

// Enter clicks the selected row; Escape and a click outside close without a click. Each closing is told
// once, and the form frees itself.
TEST_F(TPopupFixture, KeysChooseOrCloseAndEveryClosingIsToldOnce) {
  AddItems(6);
  menu->SetScrollingHeight(1000);
  const struct {
    std::vector<int> Keys;
    QStringList Clicked;
  } cases[] = {
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, {"Row 1"}},
      {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, {"Row 0"}}, // never above the first row
      {{Qt::Key_Down, Qt::Key_Return}, {"Row 0"}},
      {{Qt::Key_Down, Qt::Key_Escape}, {}},
      {{Qt::Key_Return}, {}}, // no row selected: closes only
  };
  for (const auto& c : cases) {
    clicked.clear();
    closings = 0;
    const int before = Screen()->FormCount();
    TScrollingPopupForm* form = Open();
    for (int key : c.Keys)
      Press(form->ListBox(), key);
    EXPECT_EQ(clicked, c.Clicked);
    EXPECT_TRUE(Freed(before));
    EXPECT_EQ(closings, 1);
  }
  // Down stops at the last row.
  clicked.clear();
  const int before = Screen()->FormCount();
  TScrollingPopupForm* form = Open();
  for (int i = 0; i < 9; ++i)
    Press(form->ListBox(), Qt::Key_Down);
  Press(form->ListBox(), Qt::Key_Return);
  EXPECT_EQ(clicked, QStringList{"Row 5"});
  EXPECT_TRUE(Freed(before));

  // A click outside: the toolkit closes the pop-up window.
  closings = 0;
  clicked.clear();
  form = Open();
  WidgetOf(form)->close();
  EXPECT_TRUE(Freed(before));
  EXPECT_EQ(closings, 1);
  EXPECT_TRUE(clicked.isEmpty());
}

TEST_F(TPopupFixture, TheRowUnderTheMouseIsChosenOnRelease) {
  AddItems(4);
  menu->SetScrollingHeight(1000);
  const int before = Screen()->FormCount();
  TScrollingPopupForm* form = Open();
  auto* list = qobject_cast<QListWidget*>(WidgetOf(form->ListBox()));
  ASSERT_NE(list, nullptr);
  const QPointF at = list->visualItemRect(list->item(2)).center();
  QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  EXPECT_EQ(form->ListBox()->ItemIndex(), 2);
  QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  EXPECT_EQ(clicked, QStringList{"Row 2"});
  EXPECT_TRUE(Freed(before));
  EXPECT_EQ(closings, 1);
}

TEST_F(TPopupFixture, FreeingTheMenuClosesTheOpenList) {
  AddItems(3);
  menu->SetScrollingHeight(1000);
  const int before = Screen()->FormCount();
  Open();
  Free(menu);
  EXPECT_TRUE(Freed(before));
  EXPECT_EQ(closings, 1);
}
