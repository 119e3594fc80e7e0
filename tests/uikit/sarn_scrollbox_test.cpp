#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnScrollBox.h"
#include "uikit/controls/WheelLines.h"

namespace {
// A shown box of 100 x 100 on the form, with content of the size given.
TSarnScrollBox* ShownBox(TForm& form, int contentWidth, int contentHeight) {
  auto* box = new TSarnScrollBox(&form);
  box->SetBounds(0, 0, 100, 100);
  box->SetParent(&form);
  auto* content = new TPanel(&form);
  content->SetBounds(0, 0, contentWidth, contentHeight);
  content->SetParent(box);
  form.Show();
  return box;
}
} // namespace

// Each scrolling, by the bar or by a line message, is told after the box has moved; the other direction's
// event stays quiet.
TEST(SarnScrollBox, TellsEachScrollingAfterTheBoxMoved) {
  TForm form(nullptr);
  TSarnScrollBox* box = ShownBox(form, 400, 400);
  QList<int> vertical, horizontal;
  box->OnVScroll = [&](TObject* Sender) {
    EXPECT_EQ(Sender, box);
    vertical << box->VertScrollPosition();
  };
  box->OnHScroll = [&](TObject*) { horizontal << box->HorzScrollPosition(); };

  // The bars take their range once the shown box has laid its content out.
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] {
    box->SetVertScrollPosition(30);
    return box->VertScrollPosition() == 30;
  }));
  ASSERT_FALSE(vertical.isEmpty());
  EXPECT_EQ(vertical.last(), 30);
  EXPECT_TRUE(horizontal.isEmpty());

  box->Perform(WM_HSCROLL, SB_LINEDOWN, 0);
  ASSERT_FALSE(horizontal.isEmpty());
  EXPECT_EQ(horizontal.last(), box->Increment());
  EXPECT_EQ(vertical.last(), 30);
}

// A wheel notch scrolls the box a line down or up and goes no further.
TEST(SarnScrollBox, AWheelNotchScrollsOneLine) {
  TForm form(nullptr);
  TSarnScrollBox* box = ShownBox(form, 100, 400);
  ScrollOneLineANotch(box);
  box->Realign();
  ASSERT_TRUE(ProcessUntil([&] {
    box->SetVertScrollPosition(30);
    return box->VertScrollPosition() == 30;
  }));
  for (const auto& [down, position] : {std::pair{true, 30 + box->Increment()}, std::pair{false, 30}}) {
    bool handled = false;
    (down ? box->OnMouseWheelDown : box->OnMouseWheelUp)(box, {}, QPoint(), handled);
    EXPECT_TRUE(handled) << down;
    EXPECT_EQ(box->VertScrollPosition(), position) << down;
  }
}
