#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/CaptionBoxShape.h"
#include "uikit/controls/SarnSearch.h"

#include "platform/ui/graphics/Bitmap.h"

#include <QMouseEvent>
#include <QStyleHints>
#include <map>

namespace {

void KeyUp(TControl* Target, int QtKey) {
  QKeyEvent e(QEvent::KeyRelease, QtKey, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(Target), &e);
}

// A key pressed and released in the control, as typing does.
void Type(TControl* Target, int QtKey, const QString& Text = {}) {
  Press(Target, QtKey, Qt::NoModifier, Text);
  KeyUp(Target, QtKey);
}

void Click(TControl* Target, QPoint At = QPoint(3, 3)) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, At, WidgetOf(Target)->mapToGlobal(At), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(Target), &e);
  }
}

TPicture* Strip(TPicture& Picture, int Width, int Height) {
  Picture.Bitmap()->SetImage(QImage(Width, Height, QImage::Format_ARGB32_Premultiplied));
  return &Picture;
}

class SearchBox : public ::testing::Test {
protected:
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    box = NewBox(10, 10);
    other = new TPanel(&form);
    other->SetBounds(10, 200, 100, 50);
    other->SetParent(&form);
    form.Show();
    ASSERT_TRUE(ProcessUntil([&] { return box->Edit()->HandleAllocated(); }));
  }
  TSarnSearch* NewBox(int Left, int Top) {
    auto* b = new TSarnSearch(&form);
    b->SetBounds(Left, Top, 230, 26);
    b->SetParent(&form);
    b->OnPartialSearch = [this](const QString& Needle, QStringList& Result, int Count) {
      asked = Count;
      for (int i = 0; i < std::min(Count, 2); ++i)
        Result << Needle + (i ? "ricot" : "ple");
      for (int i = 2; i < Count && moreMatches; ++i)
        Result << Needle + QString::number(i);
    };
    b->OnEnableSearch = [this](bool On) { enabled << On; };
    return b;
  }
  // Types "ap" into a box's edit.
  void TypeAp(TSarnSearch* Box) {
    Box->Edit()->SetFocus();
    Type(Box->Edit(), Qt::Key_A, "a");
    Type(Box->Edit(), Qt::Key_P, "p");
  }

  TForm form{nullptr};
  TSarnSearch* box = nullptr;
  TPanel* other = nullptr;
  int asked = 0;
  bool moreMatches = false;
  QList<bool> enabled;
};

} // namespace

TEST(SarnSearchHistory, LatestFirstOnceWithinTheLimit) {
  struct Case {
    QStringList before;
    QString text;
    int limit;
    QStringList after;
  } cases[] = {
      {{}, "tooth", 0, {"tooth"}},
      {{"molar", "tooth"}, "TOOTH", 0, {"TOOTH", "molar"}},                // the same without case: moved, not doubled
      {{"tooth", "toothpaste"}, "toothpaste", 0, {"toothpaste", "tooth"}}, // a longer entry is not the same
      {{"a", "b"}, "c", 3, {"c", "a", "b"}},                               // at the limit
      {{"a", "b", "c"}, "d", 3, {"d", "a", "b"}},                          // beyond it: the oldest goes
      {{"a", "b", "c"}, "c", 3, {"c", "a", "b"}},
      {{"a", "b", "c", "d"}, "e", 0, {"e", "a", "b", "c", "d"}}, // no limit
      {{"a"}, "", 0, {"a"}},                                     // nothing searched, nothing kept
  };
  for (const Case& c : cases) {
    TSarnSearch box(nullptr);
    box.SetSearchHistory(c.before);
    box.SetHistoryLimit(c.limit);
    box.SetSearchText(c.text);
    box.RememberLastSearch();
    EXPECT_EQ(box.SearchHistory(), c.after) << c.text.toStdString();
  }
  QStringList list{"a", "b"};
  AddToRecentList(5, "A", list); // beyond the end: appended
  EXPECT_EQ(list, (QStringList{"b", "A"}));
}

TEST_F(SearchBox, TypingShowsTheTypedTextAndItsMatchesAndDownSelectsTheTail) {
  TypeAp(box);
  ASSERT_TRUE(box->Dropdown()->Visible());
  EXPECT_EQ(asked, 8);
  EXPECT_EQ(box->Dropdown()->Items(), (QStringList{"ap", "apple", "apricot"}));
  EXPECT_EQ(box->Dropdown()->ItemIndex(), 0);
  EXPECT_EQ(box->Dropdown()->Parent(), &form);
  EXPECT_EQ(box->Dropdown()->BoundsRect(), QRect(11, 36, 229, 3 * (box->Edit()->Height() + 1) + 4));

  Type(box->Edit(), Qt::Key_Down);
  EXPECT_EQ(box->SearchText(), "apple");
  EXPECT_EQ(box->Edit()->SelStart(), 2);
  EXPECT_EQ(box->Edit()->SelLength(), 3);
  Type(box->Edit(), Qt::Key_Down);
  Type(box->Edit(), Qt::Key_Down); // clamped at the last entry
  EXPECT_EQ(box->SearchText(), "apricot");
  Type(box->Edit(), Qt::Key_Up);
  EXPECT_EQ(box->SearchText(), "apple");
}

TEST_F(SearchBox, AnEntryWithoutTheTypedTextPutsTheCaretAtItsEnd) {
  box->OnPartialSearch = [](const QString&, QStringList& Result, int) { Result << "incisor"; };
  TypeAp(box);
  Type(box->Edit(), Qt::Key_Down);
  EXPECT_EQ(box->SearchText(), "incisor");
  EXPECT_EQ(box->Edit()->SelStart(), 7);
  EXPECT_EQ(box->Edit()->SelLength(), 0);
}

TEST_F(SearchBox, EnterSearchesAndEscapeEnds) {
  int searches = 0;
  box->OnSearch = [&](TObject*) { ++searches; };
  TypeAp(box);
  Type(box->Edit(), Qt::Key_Down);
  Type(box->Edit(), Qt::Key_Return, "\r");
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(box->SearchHistory(), QStringList{"apple"});
  EXPECT_FALSE(box->Dropdown()->Visible());

  TypeAp(box);
  enabled.clear();
  Type(box->Edit(), Qt::Key_Escape, "\x1b");
  EXPECT_EQ(box->SearchText(), "");
  EXPECT_FALSE(box->Dropdown()->Visible());
  EXPECT_EQ(enabled, QList<bool>{false});
  EXPECT_FALSE(box->SearchActive());
}

// Whether a search was typed or the edit was only passed through (entering it shows the clear button), the
// keyboard ends in the edit, and what is typed next searches.
TEST_F(SearchBox, SetFocusOnAnActiveSearchEndsItAndKeepsTheClearButton) {
  auto* elsewhere = new TEdit(&form);
  elsewhere->SetBounds(200, 200, 100, 20);
  elsewhere->SetParent(&form);
  WidgetOf(&form)->activateWindow();
  ASSERT_TRUE(ProcessUntil([&] { return form.Active(); }));
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "passed through");
    if (typed) {
      TypeAp(box);
    } else {
      elsewhere->SetFocus();
      box->Edit()->SetFocus();
      elsewhere->SetFocus();
    }
    ASSERT_TRUE(box->SearchActive());
    enabled.clear();
    box->SetFocus();
    EXPECT_EQ(box->SearchText(), "");
    EXPECT_FALSE(box->Dropdown()->Visible());
    EXPECT_EQ(enabled, QList<bool>{false});
    EXPECT_TRUE(box->SearchActive());
    EXPECT_TRUE(box->Edit()->Focused());
    Type(box->Edit(), Qt::Key_M, "m");
    EXPECT_EQ(box->SearchText(), "m");
    box->SetSearchActive(false);
  }
}

TEST_F(SearchBox, DropDownCountIsWhatTheHandlerIsAskedFor) {
  moreMatches = true;
  for (int count : {10, 1}) {
    box->SetDropDownCount(count);
    TypeAp(box);
    EXPECT_EQ(asked, count);
    EXPECT_EQ(box->Dropdown()->Count(), count + 1);
    box->SetSearchActive(false);
  }
}

TEST_F(SearchBox, APressElsewhereClosesTheListAndOneInTheEditOrListDoesNot) {
  TypeAp(box);
  Click(box->Edit());
  EXPECT_TRUE(box->Dropdown()->Visible());
  QMouseEvent press(QEvent::MouseButtonPress, QPoint(3, 3), WidgetOf(box->Dropdown())->mapToGlobal(QPoint(3, 3)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(box->Dropdown()), &press);
  EXPECT_TRUE(box->Dropdown()->Visible());
  Click(other);
  EXPECT_FALSE(box->Dropdown()->Visible());
}

TEST_F(SearchBox, TwoListsEachCloseByTheirOwnHookInEitherOrder) {
  TSarnSearch* second = NewBox(10, 60);
  ASSERT_TRUE(ProcessUntil([&] { return second->Edit()->HandleAllocated(); }));
  for (bool firstClosesFirst : {true, false}) {
    TypeAp(box);
    TypeAp(second);
    // A press in one box's edit closes the other's list only.
    Click(second->Edit());
    EXPECT_FALSE(box->Dropdown()->Visible());
    EXPECT_TRUE(second->Dropdown()->Visible());
    TypeAp(box);
    Click(firstClosesFirst ? static_cast<TControl*>(other) : second->Edit());
    EXPECT_FALSE(box->Dropdown()->Visible());
    EXPECT_EQ(second->Dropdown()->Visible(), !firstClosesFirst);
    second->SetSearchActive(false);
    box->SetSearchActive(false);
  }
  // Both are gone: a hook either left behind would run on a freed box (the address sanitizer's
  // build reports it) or close nothing.
  Free(second);
  Free(box);
  box = nullptr;
  Click(other);
  SUCCEED();
}

TEST(SarnSearchLayout, TextPlace) {
  struct Case {
    int width, height, textHeight, radius;
    TCaptionBoxTextPlace place;
  } cases[] = {
      {230, 26, 17, 0, {4, 4, 17}},  // inset at least half of what the text leaves
      {230, 26, 17, 10, {5, 5, 17}}, // the radius's half
      {230, 20, 30, 0, {2, 1, 18}},  // text cut to the height less the inset
      {40, 100, 17, 0, {41, 41, 17}},
  };
  for (const Case& c : cases) {
    const TCaptionBoxTextPlace p = PlaceCaptionBoxText(c.width, c.height, c.textHeight, c.radius);
    EXPECT_EQ(p.Inset, c.place.Inset) << c.width << "x" << c.height;
    EXPECT_EQ(p.Top, c.place.Top) << c.width << "x" << c.height;
    EXPECT_EQ(p.Height, c.place.Height) << c.width << "x" << c.height;
  }
}

TEST_F(SearchBox, ButtonsAndEditLayOutFromTheRight) {
  TPicture search, clear;
  box->SetButtonImage(Strip(search, 40, 18));
  box->SetButtonImageCount(2);
  box->SetXImage(Strip(clear, 32, 16));
  box->SetXImageCount(2);
  box->SetButtonSpacing(3);
  EXPECT_EQ(box->SearchButton()->BoundsRect(), QRect(207, 4, 20, 18));
  EXPECT_EQ(box->XButton()->BoundsRect(), QRect(185, 5, 16, 16));
  EXPECT_EQ(box->Edit()->Left() + box->Edit()->Width(), 179);
  TypeAp(box);
  EXPECT_EQ(box->Dropdown()->Width(), 230 - 6 - 20 - 1);
}

namespace {

// Counts the paint events of the widgets it watches.
class TPaintCounter : public QObject {
public:
  void Watch(TControl* Control) { WidgetOf(Control)->installEventFilter(this); }
  int Paints(TControl* Control) const {
    const auto it = fPaints.find(WidgetOf(Control));
    return it == fPaints.end() ? 0 : it->second;
  }
  void Clear() { fPaints.clear(); }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++fPaints[Watched];
    return false;
  }

private:
  std::map<QObject*, int> fPaints;
};

} // namespace

// The caret blinks in the box's edit alone: neither the box nor the panel and form it stands on (the title bar and
// the main window, for the main window's box) are painted again for it.
TEST_F(SearchBox, TheCaretRepaintsOnlyTheBox) {
  auto* bar = new TPanel(&form);
  bar->SetBounds(0, 60, 400, 40);
  bar->SetParent(&form);
  TSarnSearch* inBar = NewBox(150, 2);
  inBar->SetParent(bar);
  ASSERT_TRUE(ProcessUntil([&] { return inBar->Edit()->HandleAllocated(); }));
  QGuiApplication::styleHints()->setCursorFlashTime(100);
  WidgetOf(&form)->activateWindow();
  inBar->Edit()->SetFocus();
  TPaintCounter paints;
  for (TControl* c : std::initializer_list<TControl*>{inBar->Edit(), inBar, bar, &form, box, other})
    paints.Watch(c);
  // Once what the focus brought is painted, the caret blinks on its own.
  ASSERT_TRUE(ProcessUntil([&] { return paints.Paints(inBar->Edit()) >= 2; }));
  paints.Clear();
  ASSERT_TRUE(ProcessUntil([&] { return paints.Paints(inBar->Edit()) >= 4; })) << "the caret blinks";
  for (TControl* c : std::initializer_list<TControl*>{inBar, bar, &form, box, other})
    EXPECT_EQ(paints.Paints(c), 0) << c->ClassName().toStdString();
}
