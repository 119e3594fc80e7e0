#include "foundation/xml/XMLEscape.h"
#include "foundation/xml/XMLInternedNames.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include "tests/platform/TempHome.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString parseError(const QString& text) {
  TXML doc;
  try {
    doc.XMLFromString(text);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

QString roundTrip(const QString& text) {
  TXML doc;
  doc.XMLFromString(text);
  return doc.AsString();
}

// The text read as a file's bytes are, then written back.
QString fileRoundTrip(const QString& text) {
  TMemoryStream file(text.toUtf8());
  TXML doc;
  doc.XMLFromStream(file);
  return doc.AsString();
}

} // namespace

TEST(XMLEscape, Table) {
  const std::pair<QString, QString> cases[] = {
      {"plain", "plain"},
      {" lead", "&#32;lead"},
      {"\tlead", "&#9;lead"},
      {"\nlead", "&#10;lead"},
      {"in side\tx\r\ny", "in side\tx\r\ny"},
      {"a\rb\nc\n\rd\r\n", "a&#13;b&#10;c&#10;&#13;d\r\n"},
      {"\r\nx\r\r\ny", "&#13;&#10;x&#13;\r\ny"},
      {"a<b", "a&lt;b"},
      {"<>&'\"", "&lt;&gt;&amp;&apos;&quot;"},
      {QString::fromUtf8("é"), "&#233;"},
      {QString(QChar(0xA0)) + QChar(0xB0), "&#160;&#176;"},
      {QString("a") + QChar(1) + "b", "a&#1;b"},
      {QString::fromUtf8("😀"), "&#55357;&#56832;"},
      {QString("a") + QChar(0x7F), QString("a") + QChar(0x7F)}, // 127 stays; everything above is a number
      {QString("a") + QChar(0x80), "a&#128;"},
      {QString(QChar(0x7F)) + QChar(0x80), QString(QChar(0x7F)) + "&#128;"},
  };
  for (const auto& [raw, escaped] : cases) {
    EXPECT_EQ(XMLEscape(raw), escaped) << raw.toStdString();
    EXPECT_EQ(XMLUnescape(escaped), raw) << escaped.toStdString();
  }
}

TEST(XMLUnescape, ReferencesAndErrors) {
  const std::pair<QString, QString> cases[] = {
      {"&#x41;", "A"},
      {"&#65;", "A"},
      {"&#x4a;&#x4A;", "JJ"},
      {"&LT;", "<"},
      {"&Amp;amp;", "&amp;"},
      {"&nbsp;", QString(QChar(0xA0))},
      {"&deg;", QString(QChar(0xB0))},
      {"&#128512;", QString::fromUtf8("😀")},
      {"&#x10FFFF;", QString::fromUcs4(U"\U0010FFFF")},
      {"&#x0010FFFF;", QString::fromUcs4(U"\U0010FFFF")}, // eight digits with leading zeros
      {"no refs", "no refs"},
      {"&lt;abcdefghijklmnop&gt;qrstuvwxy&#33;", "<abcdefghijklmnop>qrstuvwxy!"},
      // Every length of text after a reference, moved down over itself.
      {"&lt;a&lt;ab&lt;abc&lt;abcd&lt;abcde&lt;abcdef&lt;abcdefg&lt;abcdefgh&lt;abcdefghi",
       "<a<ab<abc<abcd<abcde<abcdef<abcdefg<abcdefgh<abcdefghi"},
      {"&QUOT;&Apos;&NBSP;&DeG;&gT;", QString("\"'") + QChar(0xA0) + QChar(0xB0) + ">"},
  };
  for (const auto& [text, want] : cases)
    EXPECT_EQ(XMLUnescape(text), want) << text.toStdString();

  const std::pair<QString, QString> errors[] = {
      {"&foo;", "Escape code error: foo"},
      {"a&b", "Escape sequence error:b"},
      {"&#X41;", "Escape code error: #X41"},
      {"&#;", "Escape code error: #"},
      {"&#x110000;", "Escape code error: #x110000"},
      {"&;", "Escape code error: "},
      {"&ltx;", "Escape code error: ltx"},
      {"&g7;", "Escape code error: g7"},
      {"&l\u00e9;", QString::fromUtf8("Escape code error: l\u00e9")},
      // Too long for a code point: refused, never wrapped round to "A".
      {"&#x100000041;", "Escape code error: #x100000041"},
      {"&#4294967361;", "Escape code error: #4294967361"},
      {"&#xFFFFFFFF;", "Escape code error: #xFFFFFFFF"},
      {"&#x123456789;", "Escape code error: #x123456789"},
  };
  for (const auto& [text, message] : errors) {
    try {
      XMLUnescape(text);
      ADD_FAILURE() << "no error for " << text.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST(XMLParser, ErrorMessagesWithPositions) {
  const std::pair<QString, QString> cases[] = {
      {"   ", "Malformed XML (expecting < at position 4) []"},
      {"x<A/>", "Malformed XML (expecting < at position 1) [x<A/>]"},
      {"<?xml version=\"1.0\"", "Malformed XML (expecting > at position 1 in tag ?xml) [<?xml version=\"1.0\"]"},
      {"<A>text</a>", "Missing end-element: </A>"},
      {"<A><B>t</B><C>open", "Missing end-element: </C>"},
      {"<A><B/>;;<C/></A>", "Malformed XML at 9, looking for >: ;<C/></A>"},
      {"<A/>junk", "Malformed XML at 5, looking for >: junk"},
      {"<A/>\r\n<B Name=\"n1\" x=\"2", "Illformed XML at 7: in Element B[n1] (<B Name=\"n1\" x=\"2)"},
      {"<A x=\"&foo;\"/>", "Escape code error: foo"},
      {"<A x=\"1\" y=\"&#x123456789;\"/>", "Escape code error: #x123456789"},
      {"<A>a&b</A>", "Escape sequence error:b"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_EQ(parseError(text), message) << text.toStdString();
}

TEST(XMLParser, DepthIsCapped) {
  const QString fine = QString("<a>").repeated(999) + "<b/>" + QString("</a>").repeated(999);
  TXML doc;
  doc.XMLFromString(fine);
  int depth = 0;
  for (TXMLElementHolder* h = &doc; h->ElementCount(); h = h->GetElement(0))
    ++depth;
  EXPECT_EQ(depth, 1000);
  EXPECT_EQ(parseError(QString("<a>").repeated(1000) + "<b/>"),
            "Malformed XML (elements nested deeper than 1000 levels at position 3001) [<b/>]");
}

// The reader's lenient rules, shown by what a text reads as when written back.
TEST(XMLParser, QuirksReadAsWrittenBack) {
  const QString h = "<?xml version=\"1.0\"?>\r\n";
  const std::pair<QString, QString> cases[] = {
      {"<A x=\"1\"/>", h + "<A x=\"1\"/>\r\n"},
      {"<A><B>t</B><C/></A>", h + "<A>\r\n<B>t</B>\r\n<C/>\r\n</A>\r\n"},
      {"<A/><B/>", h + "<A/>\r\n<B/>\r\n"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!-- c -->\r\n<A>\r\n  <B/>\r\n  <!-- last -->\r\n</A>",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<A>\r\n<B/>\r\n</A>\r\n"},
      {"<!-- a > b --><A/><!-- x > y --><B/><!-- end > -->", h + "<A/>\r\n<B/>\r\n"},
      {"<A><B/><!-- a > b --><C/></A>", h + "<A>\r\n<B/>\r\n<C/>\r\n</A>\r\n"},
      {"<A>x<B>y</B></A>", h + "<A>x&lt;B&gt;y&lt;/B&gt;</A>\r\n"},
      {"<A><B/>;<C/></A>", h + "<A>\r\n<B/>\r\n<C/>\r\n</A>\r\n"},
      {"<A>  v </A>", h + "<A>v </A>\r\n"},
      {"<A b=1/>", h + "<A b=\"1/\"/>\r\n"},
      {"<A x=\"a b\" y='c' z/>", h + "<A x=\"a b\" y=\"&apos;c&apos;\"/>\r\n"},
      {"<A x=\"1\" X=\"2\"/>", h + "<A x=\"1\" X=\"1\"/>\r\n"},
      {"<A x=\"&lt;&#65;&#x42;\" \"q=r\" />", h + "<A x=\"&lt;AB\" q=\"r\"/>\r\n"},
      {"<A x=\"1\"\r\n\ty=\"2\"></A>", h + "<A x=\"1\" y=\"2\"/>\r\n"},
      {"<!DOCTYPE Foo SYSTEM \"Foo.dtd\"><Foo/>", h + "<!DOCTYPE Foo SYSTEM \"Foo.dtd\">\r\n<Foo/>\r\n"},
      {"<A>&#32;lead</A>", h + "<A>&#32;lead</A>\r\n"},
      {"<A x=\"&#127;&#128;\">&#127;&#128;</A>", h + "<A x=\"\x7F&#128;\">\x7F&#128;</A>\r\n"},
      {"<A x=\"&#x80;\" y=\"a&amp;b\"/>", h + "<A x=\"&#128;\" y=\"a&amp;b\"/>\r\n"},
  };
  for (const auto& [text, written] : cases)
    EXPECT_EQ(roundTrip(text), written) << text.toStdString();
}

// A text cut short, or a comment or element never closed, is refused with the place where it ends, read as a
// text or as a file's bytes: what reads is the whole text.
TEST(XMLParser, TextsCutShortAreRefused) {
  const std::pair<QString, QString> cases[] = {
      {"<A><!-- open", "Malformed XML (expecting > at position 4 in tag !--) [<!-- open]"},
      {"<A><!-- a > b</A>", "Malformed XML (expecting > at position 4 in tag !--) [<!-- a > b</A>]"},
      {"<A><B/><!--", "Malformed XML (expecting > at position 8 in tag !--) [<!--]"},
      {"<A/><!-- after > the root", "Malformed XML (expecting > at position 5 in tag !--) [<!-- after > the root]"},
      {"<?xml version=\"1.0\"?><!-- x > y", "Malformed XML (expecting > at position 22 in tag !--) [<!-- x > y]"},
      {"<!-- x", "Malformed XML (expecting > at position 1 in tag !--) [<!-- x]"},
      {"<A><B/>", "Malformed XML (expecting < at position 8) []"},
      {"<A><B/>;", "Malformed XML (expecting < at position 9) []"},
      {"<A><B><C/></B>", "Malformed XML (expecting < at position 15) []"},
      {"<A><B/><!-- c --> ", "Malformed XML (expecting < at position 19) []"},
      {"<A><B/></A", "Malformed XML (invalid name \"/A\" at position 9) [/A]"},
      {"<A><B x=\"1", "Illformed XML at 4: in Element B[] (<B x=\"1)"},
      {"<A><B>", "Malformed XML (expecting < at position 7) []"},
      {"<A><B>\r\n ", "Malformed XML (expecting < at position 10) []"},
      {"<A><B>te", "Missing end-element: </B>"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(parseError(text), message) << text.toStdString();
    // A file's last line is ended for reading, which moves the end: the same error, its place aside.
    TMemoryStream file(text.toUtf8());
    const auto kind = [](const QString& m) { return m.left(m.indexOf(QRegularExpression("[0-9]"))); };
    try {
      TXML().XMLFromStream(file);
      ADD_FAILURE() << "read as a file: " << text.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(kind(e.Message()), kind(message)) << text.toStdString();
    }
  }
}

// A user file as the program writes it (the demo's user defaults), cut anywhere before its root ends, is refused;
// cut after the header alone it is the empty document the writer writes for none, and cut after the root's end
// it is the whole file.
TEST(XMLParser, EveryPrefixOfAUserFileCutBeforeItsEndIsRefused) {
  TXML content;
  content.XMLFromFile(VELMORA_SOURCE_DIR "/demo/Velmora.mvi");
  TXMLElement* defaults = content.GetElement(0)->GetFirstElementByName("USERDEFAULT");
  ASSERT_NE(defaults, nullptr);
  TXML user;
  TXMLElement* root = defaults->Clone();
  root->SetName("VELMORA");
  user.AddElement(root);
  const QString written = user.AsString();
  const qsizetype headerEnd = written.indexOf("\r\n"), rootEnd = written.lastIndexOf("</VELMORA>") + 10;
  ASSERT_GT(rootEnd, 500);
  for (qsizetype k = 1; k < written.size(); ++k) {
    const QString prefix = written.left(k);
    for (const bool asFile : {false, true}) {
      TXML doc;
      QString error;
      try {
        if (asFile) {
          TMemoryStream file(prefix.toUtf8());
          doc.XMLFromStream(file);
        } else
          doc.XMLFromString(prefix);
      } catch (const Exception& e) {
        error = e.Message();
      }
      if (k >= rootEnd)
        EXPECT_EQ(doc.AsString(), written) << k;
      else if (k >= headerEnd && prefix.trimmed() == written.left(headerEnd))
        EXPECT_EQ(doc.ElementCount(), 0) << k;
      else
        EXPECT_TRUE(error.startsWith("Malformed XML (") || error.startsWith("Illformed XML at "))
            << "cut at " << k << (asFile ? " as a file" : "") << ": " << (error.isEmpty() ? "read" : qPrintable(error));
    }
  }
}

// A tag is read many characters at a time where the text has them: its quotes, blanks, "=", "&" and ">"
// read the same wherever they fall among those characters, which a first value of every length moves.
TEST(XMLParser, TagQuirksReadTheSameAtEveryOffset) {
  const std::pair<QString, QString> cases[] = {
      {" x=\"a b\" y='c' z/>", " x=\"a b\" y=\"&apos;c&apos;\"/>"},
      {" x=\"&lt;&#65;&#x42;\" \"q=r\" />", " x=\"&lt;AB\" q=\"r\"/>"},
      {" x=\"1\"\r\n\ty=\"2\"></A>", " x=\"1\" y=\"2\"/>"},
      {" b=1/>", " b=\"1/\"/>"},
      {" k=\"v>w\"  m=\"=x\" n=a&amp;b=c/>", " k=\"v&gt;w\" m=\"=x\" n=\"a&amp;b=c/\"/>"},
      {" long=\"" + QString(70, u'v') + " &amp; " + QString(40, u'w') + "\"/>",
       " long=\"" + QString(70, u'v') + " &amp; " + QString(40, u'w') + "\"/>"},
  };
  const QString h = "<?xml version=\"1.0\"?>\r\n";
  for (const auto& [tag, written] : cases)
    for (int pad = 0; pad <= 40; ++pad) {
      const QString first = "<A p=\"" + QString(pad, u'x') + "\"";
      EXPECT_EQ(roundTrip("<R>" + first + tag + "<Z/>" + QString(40, u' ') + "</R>"),
                h + "<R>\r\n" + first + written + "\r\n<Z/>\r\n</R>\r\n")
          << tag.toStdString() << " after " << pad;
    }
}

// Names that the writer could not write back as they were read, as the fuzzer found them: the whole text is
// refused rather than read into a tree that saves as a file nothing reads.
TEST(XMLParser, NamesTheWriterCannotWriteBackAreRefused) {
  const std::pair<QString, QString> cases[] = {
      {"< \"=\"/>", "Malformed XML (invalid name \"\" at position 2) [ \"=\"/>]"},
      {"<VELMORA><SEQUENCES><\r\"=\"L/>", "Malformed XML (invalid name \"\" at position 22) [\r\"=\"L/>]"},
      {"<>", "Malformed XML (invalid name \"\" at position 2) [>]"},
      {QString::fromLatin1("<A\0/>", 5), "Malformed XML (invalid name \"" + QString::fromLatin1("A\0", 2) +
                                             "\" at position 2) [" + QString::fromLatin1("A\0/>", 4) + "]"},
      {QString("<A") + QChar(0xD800) + "/>", "Malformed XML (invalid name \"A" + QString(QChar(0xD800)) +
                                                 "\" at position 2) [A" + QString(QChar(0xD800)) + "/>]"},
      {"<A><B/></C></A>", "Malformed XML (invalid name \"/C\" at position 9) [/C></A>]"},
      {"<A><?x/></A>", "Malformed XML (invalid name \"?x\" at position 5) [?x/></A>]"},
      {"<A/><!x/>", "Malformed XML (invalid name \"!x\" at position 6) [!x/>]"},
      {"<A \"x\"=\"1\"/>", "Malformed XML (invalid name \"\"x\"\" at position 4) [\"x\"=\"1\"/>]"},
      {"<A ok=\"1\" =\"1\"/>", "Malformed XML (invalid name \"\" at position 11) [=\"1\"/>]"},
      {"<A a&amp;b=\"1\"/>", "Malformed XML (invalid name \"a&b\" at position 4) [a&amp;b=\"1\"/>]"},
      {"<A a/b=\"1\"/>", "Malformed XML (invalid name \"a/b\" at position 4) [a/b=\"1\"/>]"},
      {"<!DOCTYPE \"a>b\"><A/>", "Malformed XML (invalid name \"a>b\" at position 11) [\"a>b\"><A/>]"},
      // A quote in an element's name pairs with one further on: the message quotes the name as it reads.
      {"<R>\r\n<bad\"name x=\"1\"/></R>",
       "Malformed XML (invalid name \"bad\"name\" at position 7) [bad\"name x=\"1\"/></R>]"},
      {"<R><MOVIE\" Name=\"x\" FILENAME=\"y\"/><Image Name=\"z\"/></R>",
       "Malformed XML (invalid name \"MOVIE\"\" at position 5) [MOVIE\" Name=\"x\" FILENAME]"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_EQ(parseError(text), message) << text.toStdString();
}

// Attribute names are looked at up to eight characters at once, and the long way where one may not be plain: either
// way a name reads as it does by itself, or is refused, whatever its length, whatever follows its "=", and at the
// end of the text.
TEST(XMLParser, AttributeNamesReadTheSameAtAnyLength) {
  const QString h = "<?xml version=\"1.0\"?>\r\n";
  auto refused = [](const QString& name, const QString& rest) {
    return "Malformed XML (invalid name \"" + name + "\" at position 4) [" + (name + rest).left(24) + "]";
  };
  const std::pair<QString, QString> cases[] = {
      {"<A abcdefg=\"1\"/>", h + "<A abcdefg=\"1\"/>\r\n"},
      {"<A abcdefgh=\"1\"/>", h + "<A abcdefgh=\"1\"/>\r\n"},
      {"<A abcdefghi=\"1\"/>", h + "<A abcdefghi=\"1\"/>\r\n"},
      {"<A abcdefgh=\"/>\"/>", h + "<A abcdefgh=\"/&gt;\"/>\r\n"},
      {"<A a=\"/\"/>", h + "<A a=\"/\"/>\r\n"},
      {"<A a=1/>", h + "<A a=\"1/\"/>\r\n"},
      {QString::fromUtf8("<A \xC3\xA9t\xC3\xA9=\"1\"/>"), h + QString::fromUtf8("<A \xC3\xA9t\xC3\xA9=\"1\"/>\r\n")},
      {"<A a\x7F=\"1\"/>", h + "<A a\x7F=\"1\"/>\r\n"},
      {"<A a&#61;b=\"c\"/>", h + "<A a=\"b=c\"/>\r\n"},
      {"<A abcdefg/=\"1\"/>", refused("abcdefg/", "=\"1\"/>")},
      {"<A abcdefgh/=\"1\"/>", refused("abcdefgh/", "=\"1\"/>")},
      {"<A ab&amp;=\"1\"/>", refused("ab&", "amp;=\"1\"/>")},
      {"<A !x=\"1\"/>", refused("!x", "=\"1\"/>")},
      {"<A a\x01"
       "b=\"1\"/>",
       refused("a\x01"
               "b",
               "=\"1\"/>")},
  };
  for (const auto& [text, result] : cases) {
    EXPECT_EQ(parseError(text) == "(no error)" ? roundTrip(text) : parseError(text), result) << text.toStdString();
    if (!result.startsWith("Malformed")) {
      EXPECT_EQ(fileRoundTrip(text), result) << text.toStdString();
    }
  }
}

// Whatever is read is written so that its file reads back the same: writing again changes nothing. Among
// these the names the diff markers, other languages and other planes give, and lone line breaks.
TEST(XMLParser, WrittenTextReadsBackUnchanged) {
  const QString texts[] = {
      "",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      "<?xml version=\"1.0\"?><!DOCTYPE Opts SYSTEM \"Opts.dtd\"><!-- only a comment -->",
      "<L><@@xA/><@@+E/><@@</><velmora:SEEK_E y=\"1\"/></L>",
      "<L><@@=B Name=\"b\" @@-x=\"1\" velmora:DELE_Color=\"2\"/></L>",
      QString::fromUtf8("<R><été a.b=\"&#0;\"/><𝄞 x=\"\" y=\"a=b\"/></R>"),
      "<A a&#61;b=\"c\" \"q=r\" z=1/>",
      "<A>x<B>y</B></A><C> <D/></C>",
      "<A x=\"a&#10;b&#13;\">&#13;&#10;c&#13;d</A>",
  };
  for (const QString& text : texts) {
    const QString once = roundTrip(text);
    EXPECT_EQ(fileRoundTrip(once), once) << text.toStdString();
  }
  EXPECT_EQ(roundTrip(""), "<?xml version=\"1.0\"?>\r\n");
}

// What the program itself names wrongly is not written at all: the writer raises and nothing is written.
TEST(XMLWriter, RefusesNamesTheReaderWouldNotReadBack) {
  const struct {
    const char *element, *attribute, *docType;
  } cases[] = {
      {"", "x", ""},    {"A B", "x", ""}, {"!A", "x", ""}, {"A/", "x", ""},
      {"A", "x y", ""}, {"A", "a&b", ""}, {"A", "", ""},   {"A", "x", "a b"},
  };
  for (const auto& c : cases) {
    TXML doc;
    doc.SetDocType(c.docType);
    TXMLElement* e = doc.NewElement(c.element);
    e->SetAttribute(c.attribute, "1");
    const QString bad = *c.docType ? c.docType : !IsWritableXMLName(QString(c.element)) ? c.element : c.attribute;
    try {
      doc.AsString();
      ADD_FAILURE() << "written: " << c.element << " " << c.attribute << " " << c.docType;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Cannot write XML: invalid name \"" + bad + "\"");
    }
  }
}

TEST(XMLParser, EmptyTextGivesEmptyDocumentAndKeepsProlog) {
  TXML doc;
  doc.XMLFromString("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE \"Opts\"><A/>");
  EXPECT_EQ(doc.DocType(), "Opts");
  doc.XMLFromString("");
  EXPECT_EQ(doc.ElementCount(), 0);
  EXPECT_EQ(doc.Header(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  EXPECT_EQ(doc.DocType(), "Opts");
}

TEST(XMLParser, ElementFromStringKeepsValueUnlessTextGivesOne) {
  TXMLElement e(nullptr, "OLD");
  e.SetValue("kept");
  e.SetAttribute("gone", "1");
  e.NewElement("GONE");
  e.XMLFromString("<NEW a=\"1\"><C/></NEW>");
  EXPECT_EQ(e.Name(), "NEW");
  EXPECT_EQ(e.Value(), "kept");
  EXPECT_EQ(e.Attributes().Text(), "a=1\r\n");
  ASSERT_EQ(e.ElementCount(), 1);
  EXPECT_EQ(e.GetElement(0)->Name(), "C");
  EXPECT_EQ(e.GetElement(0)->Owner(), &e);
  e.XMLFromString("<NEW>text</NEW>");
  EXPECT_EQ(e.Value(), "text");
}

// Attributes read from a text behave as those added one by one: looked up, listed, compared, cloned,
// changed and written the same.
TEST(XMLParser, ReadAttributesBehaveAsAddedOnes) {
  TXML doc;
  doc.XMLFromString("<A Name=\"n\" x=\"&lt;1\" X=\"2\" \"q=r\" flag b=3/>");
  TXMLElement* read = doc.GetElement(0);
  TXMLElement added(nullptr, "A");
  for (const char* line : {"Name=n", "x=<1", "X=2", "q=r", "b=3/"})
    added.Attributes().Add(line);
  EXPECT_TRUE(TXMLElementHolder::IdenticalElements(read, &added, true));
  EXPECT_EQ(read->AsString(), added.AsString());
  EXPECT_EQ(read->GetAttribute("X"), "<1");
  EXPECT_TRUE(read->hasAttribute("Q"));
  EXPECT_FALSE(read->hasAttribute("flag"));
  EXPECT_EQ(read->priorityAttributeName(), "Name");
  EXPECT_EQ(read->AsBriefString(), "A: Name=n; x=<1; X=2; q=r; b=3/");

  std::unique_ptr<TXMLElement> copy(read->Clone());
  read->SetAttribute("x", "9"); // the first of the two
  EXPECT_EQ(read->Attributes().Text(), "Name=n\r\nx=9\r\nX=2\r\nq=r\r\nb=3/\r\n");
  EXPECT_FALSE(TXMLElementHolder::IdenticalElements(read, &added, false));
  EXPECT_EQ(copy->GetAttribute("x"), "<1");
  EXPECT_EQ(copy->Attributes().Count(), 5);

  // A reference that fails leaves the lines read before it.
  TXMLElement failed;
  EXPECT_THROW(failed.XMLFromString("<A a=\"1\" b=\"&foo;\" c=\"3\"/>"), Exception);
  EXPECT_EQ(failed.Attributes().Text(), "a=1\r\n");
}

// Elements read from a text are freed one by one, and those taken out of their document outlive it, as
// do clones, which share the attribute text read (also one too long for a block of the reader's pool), and
// values taken from it.
TEST(XMLParser, ReadElementsOutliveTheirDocument) {
  std::unique_ptr<TXMLElement> first, last, clone, longClone;
  TXML other;
  const QString longValue(40000, u'w');
  QString value;
  {
    TXML doc;
    doc.XMLFromString("<L>" + QString("<E x=\"1\"><V>v</V></E>").repeated(3000) + "<W a=\"" + longValue + "\" b=\"" +
                      longValue + "\"/></L>");
    TXMLElement* list = doc.GetElement(0);
    value = list->GetElement(5)->GetElement(0)->Value();
    longClone.reset(list->GetElement(3000)->Clone());
    list->DeleteElement(list->GetElement(3000));
    clone.reset(list->GetElement(2)->Clone());
    ASSERT_EQ(list->ElementCount(), 3000);
    list->DeleteElement(list->GetElement(1));
    first.reset(list->GetElement(0));
    list->RemoveElement(first.get());
    last.reset(list->GetElement(list->ElementCount() - 1));
    list->RemoveElement(last.get());
    TXMLElement* middle = list->GetElement(1500);
    list->RemoveElement(middle);
    other.AddElement(middle);
    // A list of children read grows past its room.
    for (int k = 0; k < 6; ++k)
      list->GetElement(7)->NewElement("N");
  }
  for (const TXMLElement* e : {first.get(), last.get(), other.GetElement(0), clone.get()})
    EXPECT_EQ(e->AsString(), "<E x=\"1\">\r\n<V>v</V>\r\n</E>\r\n");
  EXPECT_EQ(value, "v");
  EXPECT_EQ(longClone->AttributeCount(), 2);
  EXPECT_EQ(longClone->GetAttribute("b"), longValue);
}

// Names read are kept once for the process: the same name gives the same text, a name differing in one
// character or its case its own; past the longest kept length or the number kept, a name is a plain copy.
TEST(XMLParser, InternedNames) {
  const QString movie = InternedXMLName(u"MOVIE");
  EXPECT_EQ(movie, "MOVIE");
  EXPECT_EQ(InternedXMLName(u"MOVIE").constData(), movie.constData());
  for (const QString decoy : {"MOVIf", "movie", "MOVIES"}) {
    EXPECT_EQ(InternedXMLName(decoy), decoy);
    EXPECT_NE(InternedXMLName(decoy).constData(), movie.constData());
  }
  const QString longest(kLongestInternedName, u'n'), tooLong(kLongestInternedName + 1, u'n');
  EXPECT_EQ(InternedXMLName(longest).constData(), InternedXMLName(longest).constData());
  EXPECT_NE(InternedXMLName(tooLong).constData(), InternedXMLName(tooLong).constData());
  EXPECT_EQ(InternedXMLName(tooLong), tooLong);

  // Other tests of this program may have kept names already: new ones are kept until the table is full.
  int kept = 0;
  for (int k = 0; k <= kMostInternedNames; ++k) {
    const QString name = "name" + QString::number(k);
    if (InternedXMLName(name).constData() != InternedXMLName(name).constData()) break;
    ++kept;
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, kMostInternedNames);
  const QString last = "name" + QString::number(kept);
  EXPECT_EQ(InternedXMLName(last), last);
  EXPECT_EQ(InternedXMLName(u"MOVIE").constData(), movie.constData());
}

// Whether a text read had an element name holding the diff prefix: anywhere in the name (a short marker before it
// still leaves it to strip after a merge), however late, but not in an attribute's name, a value or a reference.
TEST(XMLParser, ReadMarkedNamesTellsElementNamesOnly) {
  const QString plain = "<A x=\"1\">" + QString("<B y=\"&amp;\">t</B>").repeated(100);
  const std::pair<QString, bool> cases[] = {
      {plain + "</A>", false},
      {"<?xml version=\"1.0\"?>", false},
      {plain + "<C><velmora:PLUS_B/></C></A>", true},
      {plain + "<C><@@-velmora:B/></C></A>", true},
      {plain + "<C><xvelmora:B/></C></A>", true},
      {plain + "<C><velmoraB/><Velmora:B/></C></A>", false},
      {plain + "<C velmora:x=\"1\" z=\"&lt;velmora:B/&gt;\">velmora:B &amp; <!-- <velmora:B/> --></C></A>", false},
  };
  for (const auto& [text, marked] : cases) {
    TXML doc;
    doc.XMLFromString(text);
    EXPECT_EQ(doc.ReadMarkedNames(), marked) << text.toStdString();
    // The next text read tells its own.
    TMemoryStream file(QByteArray("<A/>"));
    doc.XMLFromStream(file);
    EXPECT_FALSE(doc.ReadMarkedNames());
  }
  // A text that does not read may have held any name.
  TXML broken;
  EXPECT_THROW(broken.XMLFromString("<A><B>"), Exception);
  EXPECT_TRUE(broken.ReadMarkedNames());
}

// The check of a text without its tree raises exactly where reading it does, deep among children and late.
TEST(XMLParser, CheckWithoutTreeRaisesAsReading) {
  const QString lead = "<A>" + QString("<B y=\"&amp;\"><C>t &lt;</C></B>").repeated(50);
  const QString cases[] = {
      lead + "</A>",
      lead + "<B><C x=\"&foo;\"/></B></A>",
      lead + "<B><C>a&b</C></B></A>",
      // Attributes deep down: a bad reference in a name or a value, a name that is not one (a blank in a wholly
      // quoted item, a reference that leaves a quote), a good reference in a name, and a tag the text ends in.
      lead + "<B><C x=\"1\" y=\"a &#xZZ; b\"/></B></A>",
      lead + "<B><C n&bad;=\"1\"/></B></A>",
      lead + "<B><C \"a b=1\"/></B></A>",
      lead + "<B><C a&quot;b=\"1\"/></B></A>",
      lead + "<B><C a&#66;c=\"1\" \"d=&lt;\"/></B></A>",
      lead + "<B><C Name=\"n&amp;1\" x=\"1",
      lead + "<B><C a b=\"1\"/><D>open</B></A>",
      lead + "<B><C/>;;<D/></B></A>",
      lead + "<B><C/><D/>",
      QString("<a>").repeated(999) + "<b/>" + QString("</a>").repeated(999),
      QString("<a>").repeated(1000) + "<b/>",
      "<A/><B><C/></B>junk",
  };
  auto outcome = [](const QString& text, bool check) {
    TMemoryStream file(text.toUtf8());
    try {
      if (check)
        TXML::CheckXMLStream(file);
      else
        TXML().XMLFromStream(file);
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString("(no error)");
  };
  for (const QString& text : cases)
    EXPECT_EQ(outcome(text, true), outcome(text, false)) << text.left(80).toStdString();
  EXPECT_EQ(outcome(cases[0], true), "(no error)");
  EXPECT_NE(outcome(cases[1], true), "(no error)");
}
