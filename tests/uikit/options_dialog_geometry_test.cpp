/*
 * Tests the pure geometry of the options dialog. This covers the page list's width and the page
 * area beside it, fitting the dialog to a page's extent within the work area, corner resizing
 * above a minimum, and parsing the text that gives the OK and Cancel buttons their shortcuts.
 */
#include "uikit/options/OptionDialogGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionDialogGeometry, PageListAndPageArea) {
  EXPECT_EQ(OptionIndexWidth(17, 80, 2), 111);
  // The page area starts after the 111-wide list and two 12 margins, at 135. It is 600 − 135 − 12
  // = 453 wide.
  EXPECT_EQ(OptionPageArea(12, 111, 600), (TOptionPageArea{135, 453}));
}

TEST(OptionDialogGeometry, FitToAPagesExtent) {
  // Page area at 135,6 and 200 high in a dialog 300 high; margin 12; title 15, buttons 25.
  const TOptionDialogFrame frame{135, 6, 200, 12, 15, 25, 300};
  const int around = 135 + 36;
  const int minHeight = 6 + 8 * 15 + 2 * 25;
  const struct {
    const char* name;
    QSize extent, work;
    TOptionDialogFit expected;
  } cases[] = {
      {"fits", {400, 150}, {1600, 1000}, {400, {around + 400, minHeight}, 300}},
      {"just as tall as the area", {400, 200}, {1600, 1000}, {400, {around + 400, minHeight}, 300}},
      {"one taller grows one", {400, 201}, {1600, 1000}, {400, {around + 400, minHeight}, 301}},
      {"growth stops at the work area", {400, 2000}, {1600, 1000}, {400, {around + 400, minHeight}, 1000}},
      {"just as wide as the work area", {1600 - around, 100}, {1600, 1000}, {1600 - around, {1600, minHeight}, 300}},
      {"wider narrowed to the work area", {1601 - around, 100}, {1600, 1000}, {1600 - around, {1600, minHeight}, 300}},
      {"a tall dialog does not shrink", {400, 250}, {1600, 280}, {400, {around + 400, minHeight}, 300}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OptionDialogFit(frame, c.extent, c.work), c.expected) << c.name;
}

TEST(OptionDialogGeometry, CornerResizeKeepsTheMinimum) {
  const QSize start(600, 400), minimum(500, 300);
  // The new size is the start plus the drag, 630 × 380, kept no smaller than the minimum.
  EXPECT_EQ(OptionCornerResize(start, {30, -20}, minimum, 0, 0), QSize(630, 380));
  EXPECT_EQ(OptionCornerResize(start, {-100, -100}, minimum, 0, 0), QSize(500, 300));
  EXPECT_EQ(OptionCornerResize(start, {-101, -101}, minimum, 0, 0), QSize(500, 300));
  // A shown scroll bar adds its breadth to the minimum on its side only.
  EXPECT_EQ(OptionCornerResize(start, {-200, -200}, minimum, 17, 0), QSize(517, 300));
  EXPECT_EQ(OptionCornerResize(start, {-200, -200}, minimum, 0, 17), QSize(500, 317));
}

TEST(OptionDialogGeometry, ButtonShortcuts) {
  const struct {
    const char* text;
    TOptionButtonShortcuts expected;
  } cases[] = {
      {"OK=Alt+O", {{"Alt+O"}, {}}}, {"OK=Alt+O,Ctrl+Enter;Cancel=Alt+C", {{"Alt+O", "Ctrl+Enter"}, {"Alt+C"}}},
      {"ok=Alt+O;CANCEL=Alt+C", {}}, // the button names are exact
      {"Cancel;Help=F1;;OK=", {}},   {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OptionButtonShortcuts(c.text), c.expected) << c.text;
}

} // namespace
