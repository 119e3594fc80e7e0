/*
 * Checks the RTF codec in both directions: RtfToDocument reads RTF text into a QTextDocument,
 * DocumentToRtf writes one back, and RtfToPlainText returns the text alone. Table-driven cases
 * read a snippet and check its plain text and formats. They then write it, read it again and run
 * the same checks, and finally require the writer's output to be a fixed point. Further tests
 * cover a hand-built document with values RTF cannot hold exactly, rich texts from the options
 * XML, fixture files, and malformed or oversized input that must end within the reader's limits.
 */
#include "UiTestEnvironment.h"

#include "platform/rtf/RtfCodec.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextList>
#include <QXmlStreamReader>
#include <functional>

namespace {

// The format of the character at Pos.
QTextCharFormat CharAt(QTextDocument& Doc, int Pos) {
  // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
  // goes one past Pos; CharAt(d, 0) therefore reads the first character.
  QTextCursor c(&Doc);
  c.setPosition(Pos + 1);
  return c.charFormat();
}

QTextBlock BlockAt(QTextDocument& Doc, int Index) {
  return Doc.findBlockByNumber(Index);
}

// Written once, read back and written again: the same text.
void ExpectFixedPoint(const QTextDocument& Doc) {
  // The first written form is the reference, not the source RTF, since the writer may normalize
  // what it reads; only the second write must equal it.
  const QString written = DocumentToRtf(Doc);
  QTextDocument again;
  RtfToDocument(written, again);
  EXPECT_EQ(DocumentToRtf(again), written);
}

// One table row: Rtf is the input and Text the plain text expected after reading. Check may be
// null; when set it inspects formats and runs on both the first and the re-read document.
struct TCase {
  const char* Name;
  QString Rtf;
  QString Text;
  std::function<void(QTextDocument&)> Check;
};

// Colour index 1 is red and index 2 blue; the entry before the first semicolon is empty, and the
// cases expect index 0 to leave no brush set.
const QString kRed = QStringLiteral("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}");

} // namespace

// Each attribute alone and mixed, read, then written and read again with the same result.
TEST(RtfCodec, AttributesSurviveTheRoundTrip) {
  const std::vector<TCase> cases = {
      {"bold", "{\\rtf1 a{\\b b}c}", "abc",
       [](QTextDocument& d) {
         EXPECT_EQ(CharAt(d, 1).fontWeight(), QFont::Bold);
         EXPECT_NE(CharAt(d, 2).fontWeight(), QFont::Bold);
       }},
      {"italic off by zero", "{\\rtf1\\i a\\i0 b}", "ab",
       [](QTextDocument& d) {
         EXPECT_TRUE(CharAt(d, 0).fontItalic());
         EXPECT_FALSE(CharAt(d, 1).fontItalic());
       }},
      {"underline kinds", "{\\rtf1\\uldb a\\ulnone b\\ul c\\ul0 d}", "abcd",
       [](QTextDocument& d) {
         EXPECT_TRUE(CharAt(d, 0).fontUnderline());
         EXPECT_FALSE(CharAt(d, 1).fontUnderline());
         EXPECT_TRUE(CharAt(d, 2).fontUnderline());
         EXPECT_FALSE(CharAt(d, 3).fontUnderline());
       }},
      {"strike", "{\\rtf1 {\\strike s}t}", "st",
       [](QTextDocument& d) {
         EXPECT_TRUE(CharAt(d, 0).fontStrikeOut());
         EXPECT_FALSE(CharAt(d, 1).fontStrikeOut());
       }},
      {"font and size", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\froman Times New Roman;}}\\f1\\fs30 x\\f0\\fs20 y}", "xy",
       [](QTextDocument& d) {
         EXPECT_EQ(CharAt(d, 0).fontFamilies().toStringList(), QStringList{"Times New Roman"});
         // Sizes are in half points: \fs30 gives 15 points and \fs20 gives 10.
         EXPECT_EQ(CharAt(d, 0).fontPointSize(), 15);
         EXPECT_EQ(CharAt(d, 1).fontFamilies().toStringList(), QStringList{"Arial"});
         EXPECT_EQ(CharAt(d, 1).fontPointSize(), 10);
       }},
      {"colour and highlight", "{\\rtf1" + kRed + "\\cf1 r\\cf0\\highlight2 h\\highlight0 n}", "rhn",
       [](QTextDocument& d) {
         EXPECT_EQ(CharAt(d, 0).foreground().color(), QColor(255, 0, 0));
         EXPECT_EQ(CharAt(d, 0).background().style(), Qt::NoBrush);
         EXPECT_EQ(CharAt(d, 1).background().color(), QColor(0, 0, 255));
         EXPECT_EQ(CharAt(d, 1).foreground().style(), Qt::NoBrush);
         EXPECT_EQ(CharAt(d, 2).background().style(), Qt::NoBrush);
       }},
      {"mixed, then plain", "{\\rtf1" + kRed + "\\b\\i\\ul\\strike\\cf1\\fs40 m\\plain p}", "mp",
       [](QTextDocument& d) {
         const QTextCharFormat m = CharAt(d, 0), p = CharAt(d, 1);
         EXPECT_TRUE(m.fontWeight() == QFont::Bold && m.fontItalic() && m.fontUnderline() && m.fontStrikeOut());
         EXPECT_EQ(m.fontPointSize(), 20);
         EXPECT_EQ(m.foreground().color(), QColor(255, 0, 0));
         EXPECT_FALSE(p.fontWeight() == QFont::Bold || p.fontItalic() || p.fontUnderline() || p.fontStrikeOut());
         EXPECT_EQ(p.foreground().style(), Qt::NoBrush);
         // \plain resets every character attribute; a point size of 0 means no size is set.
         EXPECT_EQ(p.fontPointSize(), 0);
       }},
      {"paragraph settings",
       "{\\rtf1\\pard\\qc c\\par\\pard\\qr r\\par\\pard\\qj\\li720\\ri360\\fi-240\\sb120\\sa60 j\\par\\pard l\\par}",
       "c\nr\nj\nl",
       [](QTextDocument& d) {
         EXPECT_EQ(BlockAt(d, 0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
         EXPECT_EQ(BlockAt(d, 1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
         const QTextBlockFormat j = BlockAt(d, 2).blockFormat();
         EXPECT_EQ(j.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
         // Paragraph lengths arrive in twips and come out in pixels at 15 twips each: \li720 is
         // 48, \ri360 is 24, \fi-240 is -16, \sb120 is 8 and \sa60 is 4.
         EXPECT_EQ(j.leftMargin(), 48);
         EXPECT_EQ(j.rightMargin(), 24);
         EXPECT_EQ(j.textIndent(), -16);
         EXPECT_EQ(j.topMargin(), 8);
         EXPECT_EQ(j.bottomMargin(), 4);
         EXPECT_EQ(BlockAt(d, 3).blockFormat().leftMargin(), 0);
       }},
      {"line, tab and symbols", "{\\rtf1 a\\line b\\tab c\\bullet\\emdash\\endash\\lquote\\rdblquote\\~\\{\\}\\\\}",
       QString("a\nb\tc") + QChar(0x2022) + QChar(0x2014) + QChar(0x2013) + QChar(0x2018) + QChar(0x201D) + " {}\\",
       [](QTextDocument& d) { EXPECT_EQ(d.blockCount(), 1); }},
      {"link", "{\\rtf1 go {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/x?a=1\"}}{\\fldrslt{\\ul here}}} now}",
       "go here now",
       [](QTextDocument& d) {
         // Only the field result is shown, so characters 3 to 6 spell here and carry the href from
         // fldinst, while the spaces on either side are not anchors.
         EXPECT_FALSE(CharAt(d, 2).isAnchor());
         EXPECT_TRUE(CharAt(d, 3).isAnchor());
         EXPECT_EQ(CharAt(d, 3).anchorHref(), "https://example.org/x?a=1");
         EXPECT_TRUE(CharAt(d, 6).fontUnderline());
         EXPECT_FALSE(CharAt(d, 7).isAnchor());
       }},
      {"bullets by pntext and by listtext",
       "{\\rtf1\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}one\\par{\\pntext\\'b7\\tab}two\\par"
       "\\pard mid\\par\\pard\\ls1{\\listtext\\pard\\plain \\'b7\\tab}three\\par}",
       "one\ntwo\nmid\nthree",
       [](QTextDocument& d) {
         // The pntext paragraph and the one after it share one list, the \pard paragraph mid
         // leaves it, and \ls1 with listtext starts a list again; the bullet characters themselves
         // are not kept as text.
         ASSERT_NE(BlockAt(d, 0).textList(), nullptr);
         EXPECT_EQ(BlockAt(d, 0).textList(), BlockAt(d, 1).textList());
         EXPECT_EQ(BlockAt(d, 2).textList(), nullptr);
         EXPECT_NE(BlockAt(d, 3).textList(), nullptr);
       }},
      {"code page 1252", "{\\rtf1\\ansi Caf\\'e9 \\'80}", QString("Caf") + QChar(0xE9) + " " + QChar(0x20AC), nullptr},
      {"code page 1251 by ansicpg", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'e8}", QString(QChar(0x41F)) + QChar(0x438),
       nullptr},
      {"code page by the font's charset",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1\\'cf\\f0\\'cf}",
       QString(QChar(0x41F)) + QChar(0xCF), nullptr},
      {"uc0", "{\\rtf1\\uc0\\u233 x}", QString(QChar(0xE9)) + "x", nullptr},
      {"uc1 skips one fallback", "{\\rtf1\\uc1\\u233?x\\u8364\\'80y}", QString(QChar(0xE9)) + "x" + QChar(0x20AC) + "y",
       nullptr},
      {"uc2 in a group ends with it", "{\\rtf1{\\uc2\\u233 ab}\\u233?c}", QString(QChar(0xE9)) + QChar(0xE9) + "c",
       nullptr},
      {"surrogate pair", "{\\rtf1\\u-10179?\\u-8704?!}", QString::fromUcs4(U"\U0001F600!"), nullptr},
      {"not rtf is plain text", "just {text}\\par", "just {text}\\par", nullptr},
  };
  // SCOPED_TRACE labels every failure with the case name, since all cases share one test body.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTextDocument doc;
    RtfToDocument(c.Rtf, doc);
    EXPECT_EQ(doc.toPlainText(), c.Text);
    if (c.Check) c.Check(doc);
    QTextDocument again;
    // The text and the Check must hold again after writing and reading, so nothing that was read
    // is lost on the way out.
    RtfToDocument(DocumentToRtf(doc), again);
    EXPECT_EQ(again.toPlainText(), c.Text);
    if (c.Check) c.Check(again);
    ExpectFixedPoint(doc);
  }
}

// A document made by editing, with what the written form cannot keep as it is: the writer's output
// still reads back to itself.
TEST(RtfCodec, WriterIsAFixedPoint) {
  // The document holds a family name with spaces and a semicolon, a fractional size, a colour with
  // alpha, and an href with quotes, backslash and braces. It also holds lone surrogates, object
  // replacement characters, a negative and a huge margin, a line separator and a list. Whatever
  // the writer makes of these, its output must read back to the same output.
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat odd;
  odd.setFontFamilies(QStringList{"  Semi;colon Sans  "});
  odd.setFontPointSize(10.3);
  odd.setForeground(QColor(10, 20, 30, 40));
  odd.setAnchor(true);
  odd.setAnchorHref("https://example.org/\"quoted\"\\{x}");
  c.insertText("odd", odd);
  c.insertText(QString("lone") + QChar(0xD800) + "high" + QChar(0xFFFC) + "obj" + QChar(0xDC00), QTextCharFormat());
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText(QString(QChar(0xFFFC)), bold); // nothing but a dropped character between two equal runs
  c.insertText("x", QTextCharFormat());
  QTextBlockFormat indented;
  indented.setLeftMargin(-3.3);
  indented.setTopMargin(1e12);
  c.insertBlock(indented);
  c.insertText(QString::fromUcs4(U"\U0001F600\tend") + QChar(0x2028) + "line");
  c.createList(QTextListFormat::ListDecimal);
  c.insertBlock();
  c.insertText("second item");
  ExpectFixedPoint(doc);
  // A default document and one made from an empty string write the same text.
  EXPECT_EQ(DocumentToRtf(QTextDocument()), DocumentToRtf(QTextDocument(QString())));
  ExpectFixedPoint(QTextDocument());
}

namespace {

// The TITLE attribute of one rich-text element of the options description.
QString OptionsRtf(const QString& Name) {
  // EXPECT_TRUE lets the function go on if the file does not open; the reader then reaches its end
  // at once, and the failure below reports its error.
  QFile f(VELMORA_SOURCE_DIR "/resources/options/VelmoraOptions.xml");
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  // Read as XML: the title's quotes and brackets are escaped there.
  QXmlStreamReader xml(&f);
  // The first start element whose NAME equals Name wins; its TITLE comes back already unescaped by
  // the XML reader.
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().value("NAME") == Name)
      return xml.attributes().value("TITLE").toString();
  ADD_FAILURE() << "no " << Name.toStdString() << ": " << xml.errorString().toStdString();
  return QString();
}

} // namespace

TEST(RtfCodec, ReadsTheOptionsTexts) {
  QTextDocument language;
  RtfToDocument(OptionsRtf("LanguageDesc"), language);
  const QString text = language.toPlainText();
  EXPECT_TRUE(text.startsWith("The translations of Velmora are made with a translation tool."));
  EXPECT_TRUE(text.endsWith("please tell us at translations@velmora.example. Thank you!"));
  EXPECT_EQ(language.blockCount(), 3);
  // The anchor is checked at the first character of the address, and two characters before it the
  // text is plain.
  const int at = static_cast<int>(text.indexOf("translations@"));
  EXPECT_EQ(CharAt(language, at).anchorHref(), "mailto:translations@velmora.example");
  EXPECT_TRUE(CharAt(language, at).fontUnderline());
  EXPECT_EQ(CharAt(language, at).fontFamilies().toStringList(), QStringList{"Arial"});
  EXPECT_EQ(CharAt(language, at).fontPointSize(), 11);
  EXPECT_FALSE(CharAt(language, at - 2).isAnchor());
  ExpectFixedPoint(language);

  // The text splits into five paragraphs; the second starts with a bullet and a tab, and the fifth
  // is empty.
  const QString tracking = RtfToPlainText(OptionsRtf("TrackingDesc"));
  const QStringList lines = tracking.split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[1], QString(QChar(0x2022)) + "\tthe buttons you click,");
  QTextDocument doc;
  RtfToDocument(OptionsRtf("TrackingDesc"), doc);
  EXPECT_EQ(BlockAt(doc, 0).blockFormat().leftMargin(), 0);
  // Bullet paragraphs indent by 24 pixels with a first line of -16, while the paragraphs before
  // and after have no indent.
  EXPECT_EQ(BlockAt(doc, 1).blockFormat().leftMargin(), 24);
  EXPECT_EQ(BlockAt(doc, 3).blockFormat().textIndent(), -16);
  EXPECT_EQ(BlockAt(doc, 4).blockFormat().leftMargin(), 0);
  EXPECT_EQ(lines[4], "");
  ExpectFixedPoint(doc);
  // A bullet's tab takes its text to the hanging indent, where the paragraph's wrapped lines stand too.
  doc.setTextWidth(300);
  ASSERT_GT(doc.size().height(), 0); // laid out
  const QTextBlock photos = BlockAt(doc, 3);
  QTextLayout* layout = photos.layout();
  ASSERT_GE(layout->lineCount(), 2);
  // cursorToX(2) is the x after the bullet and its tab on the first line, and the wrapped second
  // line must start at that same x.
  EXPECT_EQ(layout->lineAt(0).cursorToX(2), layout->lineAt(1).x());
}

// Small files of the kinds word processors write (hand-made after their output).
TEST(RtfCodec, ReadsWordProcessorFiles) {
  // The lambda reads a fixture as Latin-1, one character per byte, and checks its fixed point; an
  // ASSERT_TRUE inside ends only the lambda, so the checks after it still run.
  auto read = [](const char* Name, QTextDocument& Doc) {
    QFile f(QString(VELMORA_SOURCE_DIR "/tests/fixtures/rtf/") + Name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    RtfToDocument(QString::fromLatin1(f.readAll()), Doc);
    ExpectFixedPoint(Doc);
  };
  {
    QTextDocument d;
    read("editor-bullets.rtf", d);
    EXPECT_EQ(d.toPlainText(), QString("Caf") + QChar(0xE9) + " bold and red\nfirst\nsecond\ncentred");
    // Position 5 is the b of bold and 14 the r of red, with é at position 3.
    EXPECT_EQ(CharAt(d, 5).fontWeight(), QFont::Bold);
    EXPECT_EQ(CharAt(d, 5).fontFamilies().toStringList(), QStringList{"Calibri"});
    EXPECT_EQ(CharAt(d, 14).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(BlockAt(d, 0).textList(), nullptr);
    ASSERT_NE(BlockAt(d, 1).textList(), nullptr);
    EXPECT_EQ(BlockAt(d, 1).textList(), BlockAt(d, 2).textList());
    EXPECT_EQ(BlockAt(d, 1).blockFormat().leftMargin(), 48);
    EXPECT_EQ(BlockAt(d, 3).textList(), nullptr);
    EXPECT_EQ(BlockAt(d, 3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }
  {
    QTextDocument d;
    read("processor-lists.rtf", d);
    EXPECT_EQ(d.toPlainText(), QString("Price: 10") + QChar(0x20AC) + " (approx.)\none\ntwo\nSee the site.");
    EXPECT_EQ(CharAt(d, 0).fontWeight(), QFont::Bold);
    // Position 12 is the a of approx., counting the euro sign at 9 as one character.
    EXPECT_TRUE(CharAt(d, 12).fontItalic());
    EXPECT_EQ(BlockAt(d, 0).textList(), nullptr);
    EXPECT_NE(BlockAt(d, 1).textList(), nullptr);
    EXPECT_NE(BlockAt(d, 2).textList(), nullptr);
    const int link = static_cast<int>(d.toPlainText().indexOf("the site"));
    EXPECT_EQ(CharAt(d, link).anchorHref(), "https://www.example.org/a?b=1");
    EXPECT_EQ(CharAt(d, link).foreground().color(), QColor(5, 99, 193));
    // link - 1 is the space before the link text and link + 8 the character after its eight
    // letters; neither belongs to the anchor.
    EXPECT_FALSE(CharAt(d, link - 1).isAnchor());
    EXPECT_FALSE(CharAt(d, link + 8).isAnchor());
  }
  {
    QTextDocument d;
    read("cyrillic.rtf", d);
    EXPECT_EQ(d.toPlainText(), QString::fromUtf8("Привет, мир!\nŠůé"));
  }
}

// Outside input: every case ends, raises nothing, and keeps what lies within the limits.
TEST(RtfCodec, HostileInput) {
  // With the outer group, deep nests 256 levels and deeper 257, the first depth past the limit.
  const QString deep = QString("{").repeated(255), deeper = QString("{").repeated(256);
  const std::vector<TCase> cases = {
      {"100,000 open groups", "{\\rtf1 a" + QString("{").repeated(100000) + "b", "a", nullptr},
      {"depth 256 is read", "{\\rtf1 a" + deep + "in" + QString("}").repeated(255) + "c}", "ainc", nullptr},
      {"depth 257 is passed over", "{\\rtf1 a" + deeper + "in" + QString("}").repeated(256) + "c}", "ac", nullptr},
      {"unicode below the range", "{\\rtf1\\u-70000?x}", QString(QChar(0xFFFD)) + "x", nullptr},
      {"unicode beyond 32 bits", "{\\rtf1\\u99999999999999?x}", QString(QChar(0xFFFD)) + "x", nullptr},
      {"unicode at the bottom", "{\\rtf1\\u-32768?x}", QString(QChar(0x8000)) + "x", nullptr},
      {"lone surrogates", "{\\rtf1\\u-10179?x\\u-8704?}", QString(QChar(0xFFFD)) + "x" + QChar(0xFFFD), nullptr},
      {"huge bin", "{\\rtf1 a\\bin999999999 bc}", "a", nullptr},
      {"bin of three", "{\\rtf1 a\\bin3 }}}b}", "ab", nullptr},
      {"unclosed", "{\\rtf1 {\\b bold", "bold",
       [](QTextDocument& d) { EXPECT_EQ(CharAt(d, 0).fontWeight(), QFont::Bold); }},
      {"colour and font beyond the tables", "{\\rtf1{\\fonttbl{\\f0 Arial;}}" + kRed + "\\cf99\\f99 x\\cf-1 y}", "xy",
       [](QTextDocument& d) {
         // A colour or font index beyond its table, or a negative one, leaves the attribute unset
         // instead of failing.
         EXPECT_EQ(CharAt(d, 0).foreground().style(), Qt::NoBrush);
         EXPECT_TRUE(CharAt(d, 0).fontFamilies().toStringList().isEmpty());
         EXPECT_EQ(CharAt(d, 1).foreground().style(), Qt::NoBrush);
       }},
      {"sizes", "{\\rtf1\\fs0 a\\fs-5 b\\fs99999999999 c\\fs3276 d}", "abcd",
       [](QTextDocument& d) {
         // \fs0 and a negative size leave no size set, and anything above \fs3276, which is 1638
         // points, is held at that.
         EXPECT_EQ(CharAt(d, 0).fontPointSize(), 0);
         EXPECT_EQ(CharAt(d, 1).fontPointSize(), 0);
         EXPECT_EQ(CharAt(d, 2).fontPointSize(), 1638);
         EXPECT_EQ(CharAt(d, 3).fontPointSize(), 1638);
       }},
      {"indents beyond a page", "{\\rtf1\\li99999999999 a\\par\\pard\\li-31680 b\\par}", "a\nb",
       [](QTextDocument& d) {
         // Indents are held to ±31680 twips, which at 15 twips a pixel is ±2112.
         EXPECT_EQ(BlockAt(d, 0).blockFormat().leftMargin(), 2112);
         EXPECT_EQ(BlockAt(d, 1).blockFormat().leftMargin(), -2112);
       }},
      {"destinations passed over",
       "{\\rtf1 a{\\*\\unknown x}{\\pict\\pngblip 89504e47}{\\info{\\title t}}{\\*\\fldinst y}b}c", "ab", nullptr},
      {"control characters and frame marks", "{\\rtf1 a\\u0?\\u8233?\\u65532?\\u-560?b}", "ab", nullptr},
      {"a control word too long", "{\\rtf1 a\\" + QString("b").repeated(100) + " c}", "ac", nullptr},
      {"a lone backslash at the end", "{\\rtf1 a\\", "a", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTextDocument doc;
    // Reading must raise no exception, and whatever it kept must still write and read back to
    // itself.
    EXPECT_NO_THROW(RtfToDocument(c.Rtf, doc));
    EXPECT_EQ(doc.toPlainText(), c.Text);
    if (c.Check) c.Check(doc);
    ExpectFixedPoint(doc);
  }
}
