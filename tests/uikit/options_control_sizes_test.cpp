/*
 * Tests the pure size functions for option controls. Each takes a text measure, here the fixed
 * kFixedTextMeasure, so every expected size follows from text lengths. In it "abc" measures 18, a
 * text line is 13 high and a button is 19 high. Edits, up-downs, check boxes, buttons, combos and
 * radio groups are checked, including width specs of "Fit", a number, a count with "m", and none.
 */
#include "uikit/options/OptionControlSizes.h"

#include "tests/uikit/FixedTextMeasure.h"

#include <gtest/gtest.h>

namespace {

const TOptionTextMeasure& m = kFixedTextMeasure;

TEST(OptionControlSizes, EditsAndUpDowns) {
  // A positive character count gives 9 per character here (4 gives 36). Zero or less fills the
  // available 400 less twice the 12, giving 376.
  EXPECT_EQ(OptionEditWidth(4, 400, 12, m), 36);
  EXPECT_EQ(OptionEditWidth(1, 400, 12, m), 9);
  EXPECT_EQ(OptionEditWidth(0, 400, 12, m), 376);
  EXPECT_EQ(OptionEditWidth(-2, 400, 12, m), 376);
  // "-" and the digits of the longer bound, + 10.
  EXPECT_EQ(OptionUpDownEditWidth(0, 10, m), 6 * 3 + 10);
  EXPECT_EQ(OptionUpDownEditWidth(-999, 5, m), 6 * 4 + 10);
  EXPECT_EQ(OptionUpDownEditWidth(0, 0, m), 6 * 2 + 10);
}

TEST(OptionControlSizes, CaptionedControls) {
  // The check size is used by its magnitude. "abc" is 18 wide, and adding twice 13 gives 44, or
  // twice 12 gives 42.
  EXPECT_EQ(OptionCheckSize("abc", -13, m), QSize(18 + 26, 13));
  EXPECT_EQ(OptionCheckSize("abc", 12, m), QSize(18 + 24, 13));
  EXPECT_EQ(OptionButtonSize("Test", 75, false, m), QSize(75, 19));
  // A caption wider than the 75 minimum sets the width: 84 for the text plus 6.
  EXPECT_EQ(OptionButtonSize("A long caption", 75, false, m), QSize(84 + 6, 19));
  // With the last argument true the minimum is ignored: 24 for "Test" plus 6 gives 30.
  EXPECT_EQ(OptionButtonSize("Test", 75, true, m), QSize(30, 19));
}

TEST(OptionControlSizes, ListsAndGroups) {
  const QStringList items{"ab", "abcd", "a"};
  const struct {
    const char* spec;
    std::optional<int> combo, group1, group2;
  } widths[] = {
      {"Fit", 24 + 25, 44, 88},
      {"fit", 24 + 25, 44, 88},
      {"3m", 27 + 25, 27 + 30, 27 + 60},
      {"50", 75, 80, 110},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"0", std::nullopt, std::nullopt, std::nullopt},
      {"-5", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& w : widths) {
    EXPECT_EQ(OptionComboWidth(w.spec, items, m), w.combo) << w.spec;
    EXPECT_EQ(OptionRadioGroupWidth(w.spec, "Cap", items, 1, m), w.group1) << w.spec;
    EXPECT_EQ(OptionRadioGroupWidth(w.spec, "Cap", items, 2, m), w.group2) << w.spec;
  }
  // A fitted group is never narrower than its caption; no columns count as one.
  EXPECT_EQ(OptionRadioGroupWidth("Fit", "A caption wider than items", items, 1, m), 25 * 6 + 9);
  // Zero columns are laid out as one column.
  EXPECT_EQ(OptionRadioGroupWidth("Fit", "Cap", items, 0, m), 44);
  // With no items there is nothing to fit, so there is no width.
  EXPECT_EQ(OptionComboWidth("Fit", {}, m), std::nullopt);

  // Rows of 13 plus one for the caption and half a row.
  EXPECT_EQ(OptionRadioGroupHeight("Fit", items, 1, m), 13 * 4 + 6);
  EXPECT_EQ(OptionRadioGroupHeight("FIT", items, 2, m), 13 * 3 + 6);
  EXPECT_EQ(OptionRadioGroupHeight("Fit", items, 0, m), 13 * 4 + 6);
  EXPECT_EQ(OptionRadioGroupHeight("80", items, 1, m), 80);
  // A zero or non-numeric height spec gives no height.
  EXPECT_EQ(OptionRadioGroupHeight("0", items, 1, m), std::nullopt);
  EXPECT_EQ(OptionRadioGroupHeight("Same", items, 1, m), std::nullopt);
}

} // namespace
