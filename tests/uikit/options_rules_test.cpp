/*
 * Checks OptionEnabled rules against the built-in options held in a dialog, and how option names
 * reduce to group names.
 */
#include "uikit/options/OptionRules.h"

#include "foundation/xml/XMLModel.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionRules, EnabledRulesOnTheBuiltInOptions) {
  TSarnOptionsDlg od;
  od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  const struct {
    const char* lines;
    const char* rule;
    std::optional<bool> expected;
  } cases[] = {
      {"0", "TextOnMovieTextLines!=0", false},
      {"2", "TextOnMovieTextLines!=0", true},
      {"", "TextOnMovieTextLines!=0", true},
      {"0", "TextOnMovieTextLines=0", true},
      {"00", "TextOnMovieTextLines=0", false}, // exact comparison
      {"2", "TextOnMovieTextLines=", false},
      {"", "TextOnMovieTextLines=", true},
      {"2", "", std::nullopt},
      {"2", "=2", false}, // a leading "=" is part of the option name, which is unknown
  };
  // A != rule on an empty value counts as enabled, while = compares the text exactly. An empty
  // rule gives no answer, and a bare name reads the boolean option.
  for (const auto& c : cases) {
    od.SetStringValue("TextOnMovieTextLines", c.lines);
    EXPECT_EQ(OptionEnabled(c.rule, od), c.expected) << c.rule << " with \"" << c.lines << '"';
  }
  od.SetBooleanValue("TextOnImageShadeScreen", true);
  EXPECT_EQ(OptionEnabled("TextOnImageShadeScreen", od), true);
  od.SetBooleanValue("TextOnImageShadeScreen", false);
  EXPECT_EQ(OptionEnabled("TextOnImageShadeScreen", od), false);
}

TEST(OptionRules, GroupNames) {
  // The group is the text before the first underscore, or the whole name when there is none.
  EXPECT_EQ(OptionGroupName("InstallUpdates_Ask"), "InstallUpdates");
  EXPECT_EQ(OptionGroupName("InstallUpdates"), "InstallUpdates");
  EXPECT_EQ(OptionGroupName("a_b_c"), "a");
  EXPECT_EQ(OptionGroupName("_x"), "");
}

} // namespace
