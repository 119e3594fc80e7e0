/*
 * Tests text layout, measurement and drawing on a 300×120 bitmap canvas set to a monospaced
 * 13-pixel font. The fixture's helpers read the canvas's font metrics on each call, so every
 * expected break, width and height comes from the same metrics the code under test uses. Line
 * breaks and ellipses are checked through LayoutText, measured rectangles through DrawText with
 * DT_CALCRECT, and placement through the pixels left after a real draw.
 */
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/TextLayout.h"
#include "tests/platform/graphics_helper.h"

#include <gtest/gtest.h>

namespace {

// A monospaced font, so the expected breaks are plain to see; every width is still measured.
class DrawTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    bitmap.SetSize(300, 120);
    canvas = bitmap.Canvas();
    canvas->Font()->SetName("DejaVu Sans Mono");
    canvas->Font()->SetHeight(-13);
  }
  // Asked of the canvas each time, so widths follow the font set in SetUp rather than a copy taken
  // earlier.
  QFontMetrics Metrics() const { return bitmap.Canvas()->FontMetrics(); }
  int W(const QString& s) const { return Metrics().horizontalAdvance(s); }
  // Keeps only each laid-out line's text, dropping its width and accelerator position.
  QStringList Lines(const QString& text, int width, unsigned format) const {
    QStringList out;
    for (const auto& line : LayoutText(text, width, format, Metrics()).Lines) out << line.Text;
    return out;
  }

  // Mutable so the const helpers above can reach the canvas through the bitmap.
  mutable TBitmap bitmap;
  TCanvas* canvas = nullptr;
};

} // namespace

TEST_F(DrawTextTest, WordBreakFillsEachLineAndKeepsLongWordsWhole) {
  // At exactly W("aaaa bbbb") two words and their space fit, so the break falls at the second
  // space.
  EXPECT_EQ(Lines("aaaa bbbb cccc dddd", W("aaaa bbbb"), DT_WORDBREAK), (QStringList{"aaaa bbbb", "cccc dddd"}));
  // One pixel less: only one word fits a line.
  EXPECT_EQ(Lines("aaaa bbbb cccc", W("aaaa bbbb") - 1, DT_WORDBREAK), (QStringList{"aaaa", "bbbb", "cccc"}));
  // A twelve-character word in a four-character width is not split; it takes a line of its own.
  EXPECT_EQ(Lines("aaaaaaaaaaaa bb", W("aaaa"), DT_WORDBREAK), (QStringList{"aaaaaaaaaaaa", "bb"}));
  EXPECT_EQ(Lines("one\r\ntwo\nthree", 1000, DT_WORDBREAK), (QStringList{"one", "two", "three"}));
  // With DT_SINGLELINE the CR and the LF each become a space, hence two spaces.
  EXPECT_EQ(Lines("one\r\ntwo", 1000, DT_SINGLELINE), (QStringList{"one  two"}));
}

TEST_F(DrawTextTest, CalcRectMeasuresTheBrokenText) {
  // Height 0 goes in; five words at two per line make 3 lines, so the bottom becomes 5 + 3 line
  // heights while left, top and width stay.
  QRect r(10, 5, W("aaaa bbbb"), 0);
  const int height = canvas->DrawText("aaaa bbbb cccc dddd eeee", r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(height, 3 * Metrics().height());
  EXPECT_EQ(r, QRect(10, 5, W("aaaa bbbb"), 3 * Metrics().height()));

  QRect wide(0, 0, W("aaaa"), 0); // a word wider than the rectangle widens it
  canvas->DrawText("aaaaaaaaaaaa bb", wide, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(wide.width(), W("aaaaaaaaaaaa"));

  QRect single(0, 0, 1000, 0);
  // The '&' is a prefix and is not measured: the width is that of "Open file".
  canvas->DrawText("&Open file", single, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(single.size(), QSize(W("Open file"), Metrics().height()));
}

TEST_F(DrawTextTest, EllipsesShortenLinesThatDoNotFit) {
  // Second case: one pixel short of "abcde..." drops to "abcd...". Path cases keep the start and
  // the file name; when even that is too wide, the name itself is cut. Last case: after word
  // breaking, only the overlong word's line gets the ellipsis.
  const struct {
    QString text;
    int width;
    unsigned format;
    QString want;
  } cases[] = {
      {"abcdefghij", W("abcd..."), DT_END_ELLIPSIS, "abcd..."},
      {"abcdefghij", W("abcde...") - 1, DT_END_ELLIPSIS, "abcd..."},
      {"abcdefghij", W("abcdefghij"), DT_END_ELLIPSIS, "abcdefghij"},
      {"C:\\folder\\sub\\file.txt", W("C:\\fol...\\file.txt"), DT_PATH_ELLIPSIS, "C:\\fol...\\file.txt"},
      {"C:\\folder\\file.txt", W("...\\fi..."), DT_PATH_ELLIPSIS, "...\\fi..."},
      {"aaaa bbbbbbbbbbbb", W("aaaa bbbb"), DT_WORDBREAK | DT_END_ELLIPSIS, "aaaa|bbbbbb..."},
  };
  for (const auto& c : cases) {
    const TTextLayout layout = LayoutText(c.text, c.width, c.format, Metrics());
    QStringList lines;
    for (const auto& line : layout.Lines) {
      lines << line.Text;
      EXPECT_LE(line.Width, c.width) << c.text.toStdString();
    }
    EXPECT_EQ(lines.join('|'), c.want);
  }
}

TEST_F(DrawTextTest, PrefixesAndTabs) {
  const TTextLayout prefixed = LayoutText("&Open && save", 1000, DT_SINGLELINE, Metrics());
  EXPECT_EQ(prefixed.Lines[0].Text, "Open & save");
  EXPECT_EQ(prefixed.Lines[0].AccelIndex, 0);
  // "Sa&ve" lays out as "Save", so the accelerator is the 'v' at index 2.
  EXPECT_EQ(LayoutText("Sa&ve", 1000, DT_SINGLELINE, Metrics()).Lines[0].AccelIndex, 2);
  EXPECT_EQ(LayoutText("Sa&ve", 1000, DT_SINGLELINE | DT_HIDEPREFIX, Metrics()).Lines[0].AccelIndex, -1);
  EXPECT_EQ(LayoutText("&Open", 1000, DT_SINGLELINE | DT_NOPREFIX, Metrics()).Lines[0].Text, "&Open");

  // A tab stop is 8 average character widths; "ab" is shorter than one, so 'c' starts at the first
  // stop and 'd' at the second.
  const int tab = 8 * Metrics().averageCharWidth();
  EXPECT_EQ(TextLineWidth("ab\tc", DT_EXPANDTABS, Metrics()), tab + W("c"));
  EXPECT_EQ(TextLineWidth("ab\tc\td", DT_EXPANDTABS, Metrics()), 2 * tab + W("d"));
}

TEST_F(DrawTextTest, CharactersThatFit) {
  // Two and a half characters of room fit 2: a partly fitting character does not count.
  EXPECT_EQ(canvas->TextFitCount("aaaaaa", W("aa") + W("a") / 2), 2);
  EXPECT_EQ(canvas->TextFitCount("aaaaaa", W("aaaaaa")), 6);
  EXPECT_EQ(canvas->TextFitCount("aaaaaa", 0), 0);
  EXPECT_EQ(canvas->TextExtent("abc"), QSize(W("abc"), Metrics().height()));
}

TEST_F(DrawTextTest, DrawingPlacesTextByAlignment) {
  // Clears the whole bitmap white, draws black "Hg" with a clear brush, and returns only the
  // pixels inside r.
  auto inkAfter = [&](unsigned format, QRect r) {
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(QRect(0, 0, 300, 120));
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clBlack);
    canvas->DrawText("Hg", r, format);
    return bitmap.Image().copy(r);
  };
  int first, last;
  const QRect box(20, 10, 200, 100);
  const QImage centred = inkAfter(DT_SINGLELINE | DT_VCENTER | DT_CENTER, box);
  ASSERT_GT(InkRows(centred, first, last), 0);
  // Centred top is (100 - h) / 2; for h = 15 that is 42, so ink must lie in rows 42 to 56.
  const int top = (box.height() - Metrics().height()) / 2;
  EXPECT_GE(first, top);
  EXPECT_LT(last, top + Metrics().height());

  const QImage bottom = inkAfter(DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, box);
  ASSERT_GT(InkRows(bottom, first, last), 0);
  EXPECT_GE(first, box.height() - Metrics().height());
  // Right alignment: nothing left of where the text starts.
  const int textLeft = box.width() - W("Hg");
  for (int y = 0; y < bottom.height(); ++y)
    for (int x = 0; x < textLeft - 1; ++x) ASSERT_EQ(bottom.pixel(x, y), bottom.pixel(0, 0)) << x << "," << y;

  // A zero-height rectangle copies to nothing, so the whole bitmap is checked for ink instead.
  inkAfter(DT_SINGLELINE, QRect(20, 10, 200, 0)); // clipped to an empty rectangle: nothing shows
  EXPECT_EQ(InkRows(bitmap.Image(), first, last), 0);
}
