/*
 * Tests LayoutVCompressed and TSarnLabel::PaintTo. LayoutVCompressed takes text, a width, a
 * compression value, an alignment and font metrics, and returns positioned lines plus the layout's
 * overall Width and Height. Every expected width is measured with the same metrics the layout
 * receives, so the checks do not depend on the font's actual sizes. The painting test draws a
 * label onto a red bitmap and looks for its ink and its background colour.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnLabel.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// A fixed family and pixel size give every test identical metrics, so the expected widths computed
// here match the ones inside the layout.
QFontMetrics Metrics() {
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  return QFontMetrics(font);
}

// Reduces a layout to its line texts so a whole layout compares against one list.
QStringList Texts(const TVCompressLayout& layout) {
  QStringList out;
  for (const TVCompressLine& line : layout.Lines) out << line.Text;
  return out;
}

} // namespace

TEST(SarnLabel, VCompressMovesLinesTogetherOrApart) {
  const QFontMetrics m = Metrics();
  const int h = m.height();
  // A positive v pulls lines together and a negative one spreads them apart. For v = 3 the first
  // line sits at Y -3, the second at -3 + h - 3, and the height is -3 + 2(h - 3); each line steps
  // by h - v.
  for (int v : {3, -2}) {
    // A width of 1000 is wide enough that only the "\r\n" splits the text.
    const TVCompressLayout layout = LayoutVCompressed("First\r\nSecond", 1000, v, TAlignment::taLeftJustify, m);
    ASSERT_EQ(Texts(layout), (QStringList{"First", "Second"})) << v;
    EXPECT_EQ(layout.Lines[0].Y, -v);
    EXPECT_EQ(layout.Lines[1].Y, -v + h - v);
    EXPECT_EQ(layout.Height, -v + 2 * (h - v));
    EXPECT_EQ(layout.Width, std::max(m.horizontalAdvance("First"), m.horizontalAdvance("Second")));
  }
}

TEST(SarnLabel, VCompressBreaksAfterPunctuationOrInsideAWord) {
  const QFontMetrics m = Metrics();
  // The second word does not fit: the line breaks after the comma's blank, and the next line starts
  // with the word.
  const int commaWidth = m.horizontalAdvance("alpha, be");
  EXPECT_EQ(Texts(LayoutVCompressed("alpha, beta", commaWidth, 1, TAlignment::taLeftJustify, m)),
            (QStringList{"alpha, ", "beta"}));
  EXPECT_EQ(Texts(LayoutVCompressed("alpha,beta", m.horizontalAdvance("alpha,be"), 1, TAlignment::taLeftJustify, m)),
            (QStringList{"alpha,", "beta"}));
  // One word wider than the rectangle breaks at the last character that fits and carries on.
  const int width = m.horizontalAdvance("abcd") + 1;
  const TVCompressLayout word = LayoutVCompressed("abcdefghijkl", width, 1, TAlignment::taLeftJustify, m);
  ASSERT_GE(word.Lines.size(), 2);
  // Joining the lines must give back the text, so no character is dropped or repeated at a break.
  EXPECT_EQ(Texts(word).join(""), "abcdefghijkl");
  for (const TVCompressLine& line : word.Lines) EXPECT_LE(line.Width, width);
}

TEST(SarnLabel, VCompressAlwaysAdvancesAndAligns) {
  const QFontMetrics m = Metrics();
  // Narrower than one character: one character a line, and the layout ends.
  EXPECT_EQ(Texts(LayoutVCompressed("Wide", 0, 2, TAlignment::taLeftJustify, m)),
            (QStringList{"W", "i", "d", "e"}));
  const TVCompressLayout right = LayoutVCompressed("ab", 100, 2, TAlignment::taRightJustify, m);
  // Right alignment puts X at the width less the line's width.
  EXPECT_EQ(right.Lines[0].X, 100 - m.horizontalAdvance("ab"));
  const TVCompressLayout centre = LayoutVCompressed("ab", 101, 2, TAlignment::taCenter, m);
  // Centring uses integer halving: an odd slack of 101 minus the text width rounds down.
  EXPECT_EQ(centre.Lines[0].X, (101 - m.horizontalAdvance("ab")) / 2);
  EXPECT_TRUE(LayoutVCompressed("", 100, 2, TAlignment::taLeftJustify, m).Lines.isEmpty());
}

TEST(SarnLabel, PaintToDrawsOntoAnotherCanvas) {
  TSarnLabel label(nullptr);
  label.SetAutoSize(false);
  label.SetBounds(0, 0, 80, 40);
  label.SetColor(clBlack);
  label.Font()->SetColor(clWhite);
  label.SetCaption("Hi there");
  label.SetVCompress(2);
  TBitmap bitmap(80, 40);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(QRect(0, 0, 80, 40));
  label.PaintTo(bitmap.Canvas());
  const QImage image = bitmap.Image();
  // Scans for any white pixel and stops at the first one found.
  bool ink = false;
  for (int y = 0; y < 40 && !ink; ++y)
    for (int x = 0; x < 80 && !ink; ++x) ink = (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_TRUE(ink);
  // The bottom-right corner lies outside the text, so it must hold the label's black fill rather
  // than the bitmap's red.
  EXPECT_EQ(image.pixel(79, 39) & 0xFFFFFF, 0x000000u); // filled with the label's colour
}
