/*
 * Tests the option-page layout helpers against a fixed text measure, so every size below is a
 * plain number. Spec strings become pixel widths and heights. Controls are placed relative to an
 * anchor or to the running bottom. TOptionLayoutRun tracks the page's bottom and its tallest
 * section. The BuiltInDefinitions fixture reads spacing and placement attributes from the real
 * built-in definitions, and picture names are expanded through a lookup callback.
 */
#include "uikit/options/OptionLayout.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/uikit/FixedTextMeasure.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// With this measure a "Mm" sample is 20 wide, an "m" 9 wide and an "h" 13 high, as the
// expectations below show.
const TOptionTextMeasure& kMeasure = kFixedTextMeasure;

TEST(OptionLayout, WidthSpecifications) {
  const struct {
    const char* spec;
    int expected;
  } cases[] = {{"14Mm", 14 * 20}, {"1mM", 20}, {"-3", -3}, {"20", 20}, {"FIT", 77},
               {"", 77},          {"-", 77},   {"2x", 12}, {"0Mm", 0}};
  // A count before sample text multiplies that text's width, and the letters may be in either case
  // ("1mM" is 20). A bare number is taken as pixels even when negative. FIT, empty and "-" fall
  // back to the default passed in (77).
  for (const auto& c : cases)
    EXPECT_EQ(OptionWidthFromSpec(c.spec, 77, kMeasure), c.expected) << c.spec;
  // An absurd count is clamped rather than building a text of that many samples.
  EXPECT_EQ(OptionWidthFromSpec("99999999999m", 0, kMeasure), 10000 * 9);
  // 2048 and 2049 are not clamped, so the cap lies above them; the case above is clamped to
  // exactly 10000 samples.
  EXPECT_EQ(OptionWidthFromSpec("2048Mm", 0, kMeasure), 2048 * 20);
  EXPECT_EQ(OptionWidthFromSpec("2049Mm", 0, kMeasure), 2049 * 20);
}

TEST(OptionLayout, HeightSpecificationsReadThePointUnderEveryLocale) {
  const QString german = LocaleFormatSettings(QLocale(QLocale::German, QLocale::Germany)).DecimalSeparator;
  ASSERT_EQ(german, ",");
  const struct {
    const char* spec;
    int expected;
  } cases[] = {{"1.5h", 19}, {"-2h", -26}, {"x", 0}, {"3", 3}, {"", 0}, {"2.9", 2}, {"-0.5", 0}};
  // Each case runs with both the point and the German comma as the separator, so a "." in the spec
  // is read as the decimal point whichever separator is supplied.
  for (const QString& separator : {QStringLiteral("."), german})
    for (const auto& c : cases)
      EXPECT_EQ(OptionHeightFromSpec(c.spec, kMeasure, separator), c.expected)
          << c.spec << " " << qPrintable(separator);
  EXPECT_EQ(OptionHeightFromSpec("1,5h", kMeasure, german), 19);
  EXPECT_EQ(OptionHeightFromSpec("1,5h", kMeasure, "."), 13); // "," starts the sample: 1 × 13
}

TEST(OptionLayout, TextLinePerKind) {
  // Other gives no line, and Caption gives 16 for both argument sets tried.
  EXPECT_EQ(OptionTextLine(TOptionTextLineKind::Edit, -13, 21, 2), 14);
  EXPECT_EQ(OptionTextLine(TOptionTextLineKind::Caption, -13, 21, 2), 16);
  EXPECT_EQ(OptionTextLine(TOptionTextLineKind::Caption, 13, 20, 0), 16);
  EXPECT_EQ(OptionTextLine(TOptionTextLineKind::Button, -13, 21, 2), 17);
  EXPECT_EQ(OptionTextLine(TOptionTextLineKind::Other, -13, 21, 2), 0);
}

TEST(OptionLayout, Placement) {
  // An anchor's first flag makes Text placement add the scene's caption offset (100 + 17 = 117).
  // Its second makes Right placement narrow the anchor, reported in anchorWidth.
  const TOptionAnchor anchor{{100, 50, 80, 20}, 12, false, false};
  const TOptionAnchor checkBox{{100, 50, 80, 20}, 12, true, false};
  const TOptionAnchor wrappedLabel{{12, 50, 300, 40}, 12, false, true};
  struct Case {
    const char* name;
    TOptionPlacementSpec spec;
    std::optional<TOptionAnchor> anchor;
    TOptionRect expected;
    bool topRight = false;
    std::optional<int> anchorWidth = std::nullopt;
  };
  auto spec = [](const char* h, const char* v) {
    TOptionPlacementSpec s;
    s.hPosition = h;
    s.vPosition = v;
    return s;
  };
  auto with = [](TOptionPlacementSpec s, auto change) {
    change(s);
    return s;
  };
  // The control starts 40 × 10 at 0,0; margin 12, container 400 wide, running bottom 30.
  const Case cases[] = {
      {"unanchored", spec("", ""), {}, {12, 30, 40, 10}},
      {"unanchored indent and gap",
       with(spec("", ""), [](auto& s) { s.indent = 8, s.vGap = 5; }),
       {},
       {20, 35, 40, 10}},
      {"unanchored centre", spec("centre", ""), {}, {180, 30, 40, 10}},
      {"same", spec("Same", "SAME"), anchor, {100, 50, 40, 10}},
      {"text beside a plain control", spec("Text", "Below"), anchor, {100, 70, 40, 10}},
      {"text beside a check box", spec("Text", "Below"), checkBox, {117, 70, 40, 10}},
      {"next with gap", with(spec("Next", "Centre"), [](auto& s) { s.gap = 10; }), anchor, {190, 55, 40, 10}},
      {"previous with gap", with(spec("Previous", "Bottom"), [](auto& s) { s.gap = -3; }), anchor, {63, 60, 40, 10}},
      {"centre under", spec("Centre", "Below"), anchor, {120, 70, 40, 10}},
      {"unknown positions", spec("Left", "Top"), anchor, {12, 30, 40, 10}},
      {"vertical text line", spec("Same", "Text"), anchor, {100, 50 + 12 - 11, 40, 10}},
      {"right", with(spec("Right", "Below"), [](auto& s) { s.gap = 4; }), anchor, {144, 70, 40, 10}, true},
      {"right narrows a wrapped label", spec("Right", "Same"), wrappedLabel, {272, 50, 40, 10}, true, 260},
      {"right below a wrapped label", spec("Right", "Below"), wrappedLabel, {272, 90, 40, 10}, true},
      {"right of a plain label", spec("Right", "Same"), anchor, {140, 50, 40, 10}, true},
      {"vgap after anchor", with(spec("Same", "Below"), [](auto& s) { s.vGap = 6; }), anchor, {100, 76, 40, 10}},
      {"nudges last",
       with(spec("Next", "Same"), [](auto& s) { s.nudge = -2, s.vNudge = 3; }),
       anchor,
       {178, 53, 40, 10}},
      {"nudges unanchored", with(spec("", ""), [](auto& s) { s.nudge = 5, s.vNudge = -4; }), {}, {17, 26, 40, 10}},
      {"own size first",
       with(spec("Previous", "Bottom"), [](auto& s) { s.width = 60, s.height = 30; }),
       anchor,
       {40, 40, 60, 30}},
      {"same height", with(spec("Same", "Same"), [](auto& s) { s.heightSame = true; }), anchor, {100, 50, 40, 20}},
      {"same height unanchored is ignored",
       with(spec("", ""), [](auto& s) { s.heightSame = true; }),
       {},
       {12, 30, 40, 10}},
  };
  // Traced through the scene: Next with gap 10 gives 100 + 80 + 10 = 190, centred at 50 + (20 -
  // 10) / 2 = 55. Previous with gap -3 gives 100 - 40 + 3 = 63. Right gives 100 + 80 - 40 = 140
  // plus any gap. Beside a wrapped label Right gives 12 + 300 - 40 = 272 and narrows the label to
  // 260. Unanchored controls go to margin plus indent and running bottom plus vGap, and unknown
  // positions fall back there.
  for (const Case& c : cases) {
    TOptionPlacementScene scene;
    scene.own = {0, 0, 40, 10};
    scene.ownKind = TOptionTextLineKind::Caption;
    scene.ownFontHeight = -13;
    scene.anchor = c.anchor;
    scene.margin = 12;
    scene.containerWidth = 400;
    scene.runningBottom = 30;
    scene.captionOffset = 17;
    // The spec's own size is applied before positioning: Previous/Bottom at 60 × 30 gives 100 - 60
    // = 40 and 70 - 30 = 40. Nudges come last, so Next with -2 lands at 178.
    const TOptionPlacement p = PlaceOptionControl(c.spec, scene);
    EXPECT_EQ(p.own, c.expected) << c.name << ": " << p.own.left << "," << p.own.top << " " << p.own.width << "x"
                                 << p.own.height;
    EXPECT_EQ(p.anchorTopRight, c.topRight) << c.name;
    EXPECT_EQ(p.anchorWidth, c.anchorWidth) << c.name;
  }
}

// Only upper-case T, B, L and R count, in any order.
TEST(OptionLayout, Attach) {
  EXPECT_EQ(OptionAttach("TBLR"), (TOptionAttach{true, true, true, true}));
  EXPECT_EQ(OptionAttach("RT"), (TOptionAttach{true, false, false, true}));
  EXPECT_EQ(OptionAttach("tb"), TOptionAttach{});
  EXPECT_EQ(OptionAttach(""), TOptionAttach{});
}

TEST(OptionLayout, RunningBottomSectionsAndExtent) {
  // Starting at 8, the bottom 8 + 20 plus spacing 15 gives 43; the extent is 43 - 8 = 35 high and
  // 12 + 100 = 112 wide.
  TOptionLayoutRun run(8);
  run.Bottom({12, 8, 100, 20}, 15);
  run.Extent({12, 8, 100, 20});
  EXPECT_EQ(run.runningBottom, 43);
  EXPECT_EQ(run.extentHeight, 35);
  EXPECT_EQ(run.extentWidth, 112);
  // A heading starts a taller section; the extent is the tallest section, not the page.
  run.StartSection();
  // This section runs from 43 to 43 + 50 + 5 = 98, so its 55 replaces 35 as the extent height.
  run.Bottom({12, 43, 300, 50}, 5);
  run.Extent({12, 43, 300, 50});
  EXPECT_EQ(run.runningBottom, 98);
  EXPECT_EQ(run.extentHeight, 55);
  EXPECT_EQ(run.extentWidth, 312);
  run.StartSection();
  run.Bottom({12, 98, 10, 10}, 0);
  EXPECT_EQ(run.extentHeight, 55);
}

class BuiltInDefinitions : public ::testing::Test {
protected:
  // Each test gets a dialog with the built-in definitions parsed in; option() returns that
  // dialog's default element for a name.
  void SetUp() override { od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions()); }
  TXMLElement* option(const char* name) { return od.defaultFromName(name); }
  TSarnOptionsDlg od;
};

TEST_F(BuiltInDefinitions, InheritedSpacingAndOwnAttributes) {
  // Through the ends-with rule of the inherited lookup, PAGES' HEADING-VSPACE answers before the root's VSPACE.
  EXPECT_EQ(OptionVSpace(option("InfoLocation_Top")), 15);
  EXPECT_EQ(OptionVSpace(option("TextOnImageShadeScreen")), 20);
  const TOptionPlacementSpec right = OptionPlacementSpec(option("InfoLocation_Right"), kMeasure, ".");
  EXPECT_EQ(right.hPosition, "Next");
  EXPECT_EQ(right.vPosition, "Centre");
  EXPECT_EQ(right.gap, 10);
  // An own VGap is no Gap: "Larger" keeps to its track bar's right end, 42 below its top.
  const TXMLElement* page = TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "Hidden");
  const TXMLElement* largerText = nullptr;
  for (int i = 0; i < page->ElementCount(); ++i)
    if (page->GetElement(i)->GetAttribute("Name") == "TextOnIconFontSizeLarger") largerText = page->GetElement(i);
  ASSERT_NE(largerText, nullptr);
  const TOptionPlacementSpec larger = OptionPlacementSpec(largerText, kMeasure, ".");
  EXPECT_EQ(larger.gap, 0);
  EXPECT_EQ(larger.vGap, 42);
  const TOptionPlacementSpec holder = OptionPlacementSpec(option("InfoLocation"), kMeasure, ".");
  EXPECT_EQ(holder.width, 0);
  EXPECT_EQ(holder.height, 0);
  EXPECT_FALSE(OptionPlacementSpec(option("InfoLocation_Top"), kMeasure, ".").width);
}

TEST(OptionLayout, PictureNameExpansion) {
  const QHash<QString, QString> values{{"InfoLocation", "Top"}, {"Self", "%Self%"}, {"Outer", "%Inner%"},
                                       {"Inner", "Deep"},       {"Pct", "50%"},     {"Ping", "%Pong%"},
                                       {"Pong", "%Ping%"}};
  // Unknown names look up as an empty string, which is why %Unknown% vanishes.
  auto valueOf = [&](const QString& name) { return values.value(name); };
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"iInfo%InfoLocation%", "iInfoTop"},
      {"iPlain", "iPlain"},
      {"i%", "i%"},
      {"i%Pct%x", "i50%x"},
      {"i%Self%", "i%Self%"},
      {"i%Outer%", "iDeep"},
      {"i%Ping%", "i%Ping%"},
      {"i%Unknown%", "i"},
  };
  // Nested names resolve in turn (Outer, Inner, Deep), and a % inside a value starts no new name.
  // A lone % stays, and a name that leads back to itself, directly or through Ping and Pong, comes
  // back as written.
  for (const auto& c : cases)
    EXPECT_EQ(ExpandOptionPictureName(c.name, valueOf), c.expected) << c.name;
  // Distinct names each expanding to the next stop after 32 replacements.
  QHash<QString, QString> chain;
  for (int i = 0; i < 40; ++i)
    chain.insert(QString("n%1").arg(i), QString("%n%1%").arg(i + 1));
  EXPECT_EQ(ExpandOptionPictureName("%n0%", [&](const QString& n) { return chain.value(n); }), "%n32%");
}

} // namespace
