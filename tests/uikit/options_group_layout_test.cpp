#include "uikit/options/OptionGroupLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionGroupLayout, BoxFrameUnderItsTitleAndClosedAroundItsContent) {
  EXPECT_EQ(OptionBoxFrameUnderTitle({0, 0, 50, 40}, {20, 100, 60, 15}), (TOptionRect{15, 107, 70, 40}));
  const TOptionRect frame{15, 107, 70, 40};
  const QList<TOptionRect> controls{
      {20, 100, 60, 15},  // the title label, above the frame's top: left out
      frame,              // the frame itself, at its top: left out
      {12, 120, 200, 20}, // wider and further left
      {30, 150, 40, 30},  // lowest
  };
  EXPECT_EQ(OptionBoxClosed(frame, controls), (TOptionRect{12, 107, 200 + 5, 180 - 107 + 5}));
  EXPECT_EQ(OptionBoxClosed(frame, {}), (TOptionRect{15, 107, 75, 45}));
}

TEST(OptionGroupLayout, PanelGrowsUntilItsContentFits) {
  QList<int> widths;
  // Content fits at once.
  EXPECT_EQ(FitOptionPanel(300, [&](int w) { return widths << w, 250; }), 300);
  EXPECT_EQ(widths, QList<int>{300});
  // Content 360 wide: rebuilt once at 400.
  widths.clear();
  EXPECT_EQ(FitOptionPanel(300, [&](int w) { return widths << w, 360; }), 400);
  EXPECT_EQ(widths, (QList<int>{300, 400}));
  // Content that always outgrows its panel stops after 8 rebuilds.
  widths.clear();
  const int last = FitOptionPanel(100, [&](int w) { return widths << w, w + 1; });
  EXPECT_EQ(last, widths.last());
  EXPECT_EQ(widths.size(), 9);
}

TEST(OptionGroupLayout, PictureWithinTheOldRectangle) {
  const TOptionRect old{10, 20, 100, 80};
  const struct {
    const char* h;
    const char* v;
    TOptionRect expected;
  } cases[] = {
      {"", "", {10, 20, 40, 30}},
      {"Centre", "centre", {40, 45, 40, 30}},
      {"Right", "Bottom", {70, 70, 40, 30}},
      {"Next", "Below", {10, 20, 40, 30}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OptionPictureWithin(old, {40, 30}, c.h, c.v), c.expected) << c.h << "/" << c.v;
}

} // namespace
