#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLParser.h"
#include "foundation/xml/XMLTextWindow.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// What reading the whole text gives: every line break made CR LF, the last line ended too.
QString joinedLines(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
  return text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// The document read back and written, or the error raised.
QString readWhole(const QString& text) {
  try {
    TXML doc;
    doc.XMLFromString(text);
    return doc.AsString();
  } catch (const Exception& e) {
    return "error: " + e.Message();
  }
}

QString readStream(const QByteArray& bytes) {
  try {
    TMemoryStream stream(bytes);
    TXML doc;
    doc.XMLFromStream(stream);
    return doc.AsString();
  } catch (const Exception& e) {
    return "error: " + e.Message();
  }
}

// UTF-8 read in chunks of that many bytes.
QString readInChunks(const QByteArray& bytes, qsizetype chunk) {
  try {
    TMemoryStream stream(bytes);
    TXMLTextWindow text(stream, INT64_MAX, QString(), chunk);
    TXML doc;
    TXMLParser(text).ParseDocument(&doc);
    return doc.AsString();
  } catch (const Exception& e) {
    return "error: " + e.Message();
  }
}

} // namespace

// Every piece a window can cut (a character of two or four bytes, a CR before its LF, a tag, a quoted
// value with ">" and a reference, a comment, a text value and its end tag, a tag longer than a chunk, an
// error's position and excerpt) reads as it does in one text, wherever the cut falls.
TEST(XMLTextWindow, ChunkEdgesReadAsTheWholeText) {
  const QString longValue(TXMLTextWindow::kChunkBytes + 7, u'v');
  const QString pieces[] = {
      QString::fromUtf8("<B x=\"é😀\">é😀\r\n\rz\n</B>"),
      "<B x=\"a > b &amp; c\" y=\"2\"/><C/>",
      "<!-- a > b --><B>t</B>",
      "<B><C>text</C>\r\n</B>",
      "<B x=\"" + longValue + "\"/><C>" + longValue + "</C>",
      "<B x=\"1\"/>\n<C y=\"2",
      "<B>text</C>",
  };
  // A top-level element without a name that ends where a chunk does.
  for (const QString& text : {QString("<\tx=\"1\"/><B/>"), QString("<\tx/>\n<B/>")})
    for (qsizetype chunk = 4; chunk < 12; ++chunk)
      EXPECT_EQ(readInChunks(text.toUtf8(), chunk), readWhole(joinedLines(text))) << text.toStdString() << chunk;
  for (const QString& piece : pieces) {
    const QString text = "<A>" + piece + "\n</A>";
    for (qsizetype chunk = 4; chunk < 24; ++chunk)
      EXPECT_EQ(readInChunks(text.toUtf8(), chunk), readWhole(joinedLines(text)))
          << piece.left(40).toStdString() << " chunk " << chunk;
    for (int shift = 0; shift < 4; ++shift) {
      // A comment pads the piece out to just before, at or after the first chunk's edge.
      const QString head = "<A>\n<!-- " + QString(TXMLTextWindow::kChunkBytes - 16 - shift, u'x') + " -->";
      const QString padded = head + piece + "\n</A>";
      EXPECT_EQ(readStream(padded.toUtf8()), readWhole(joinedLines(padded)))
          << piece.left(40).toStdString() << " shift " << shift;
    }
  }
}

// Plain ASCII is decoded sixteen bytes at a time: a line break or a character of two or four bytes at any
// place in such a block, and a chunk edge before, within or after it, reads as in one text.
TEST(XMLTextWindow, BreaksAndCharactersAtEveryPlaceOfABlock) {
  const QString breaks[] = {
      "\r\n", "\n", "\r", "\r\r\n", "\n\r", "\rx\n", QString::fromUtf8("é"), QString::fromUtf8("😀\r")};
  for (const QString& piece : breaks)
    for (int place = 0; place < 20; ++place) {
      const QString text = "<A x=\"" + QString(place, u'a') + "\">" + QString(place, u'b') + piece + QString(24, u'c') +
                           piece + "</A>" + piece;
      const QString whole = readWhole(joinedLines(text));
      for (qsizetype chunk : {16, 17, 18, 19, 20, 31, 32, 33})
        EXPECT_EQ(readInChunks(text.toUtf8(), chunk), whole) << "place " << place << " chunk " << chunk;
      EXPECT_EQ(readStream(text.toUtf8()), whole) << "place " << place;
    }
}

// Bytes that are not UTF-8 after the first chunk make the whole text Windows-1252, also for an error
// raised before them, whose excerpt and position then count Windows-1252 characters.
TEST(XMLTextWindow, BytesThatAreNotUtf8ReadAsWindows1252) {
  const QByteArray pad = "<!-- " + QByteArray(TXMLTextWindow::kChunkBytes, 'x') + " -->";
  const QByteArray late = "<A><B x=\"\xC3\xA9\"/>" + pad + "<C>\xE9</C></A>";
  EXPECT_EQ(readStream(late), readWhole(joinedLines(QString::fromLatin1(late))));
  EXPECT_TRUE(readStream(late).contains(QString::fromUtf8("<B x=\"&#195;&#169;\"/>")));
  const QString error = readStream("<A/>\xC3\xA9<B/>" + pad + "\xE9");
  EXPECT_EQ(error, QString::fromUtf8("error: Malformed XML at 5, looking for >: Ã©<B/><!-- xxxxxxxxxxxxx"));
  // A character cut short by the end of the text.
  EXPECT_EQ(readStream("<A>\xC3\xA9</A>\xC3"), readWhole(QString::fromUtf8("<A>Ã©</A>Ã\r\n")));
  EXPECT_EQ(readStream("\xEF\xBB\xBF<A>\xC3\xA9</A>"), readWhole(QString::fromUtf8("<A>é</A>\r\n")));
}

// A stream holds at most the bytes given; a file's limit names the file.
TEST(XMLTextWindow, ByteLimit) {
  const QByteArray bytes = "<A>" + QByteArray(TXMLTextWindow::kChunkBytes * 2, 'x') + "</A>";
  for (const QString& name : {QString(), QString("content.mvi")}) {
    TMemoryStream fits(bytes);
    TXMLTextWindow window(fits, bytes.size(), name);
    while (window.More(window.Size()) >= 0) {
    }
    EXPECT_EQ(window.Base() + window.Size(), bytes.size() + 2); // and the CR LF of the last line
    TMemoryStream over(bytes + "x");
    try {
      TXMLTextWindow tooLong(over, bytes.size(), name);
      while (tooLong.More(tooLong.Size()) >= 0) {
      }
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), QString(name.isEmpty() ? "The XML text is larger than the limit of %1 bytes."
                                                    : "The file \"content.mvi\" is larger than the limit of %1 bytes.")
                                 .arg(bytes.size()));
    }
  }
}
