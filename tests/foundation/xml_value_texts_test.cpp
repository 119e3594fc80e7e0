#include "foundation/xml/XMLValueTexts.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const void* chunkOf(QString s) {
  return s.data_ptr().d_ptr();
}

bool nullEnded(const QString& s) {
  return s.utf16()[s.size()] == u'\0';
}

} // namespace

// Values fill a chunk up to its last unit, the terminating null included; the one that does not fit starts the
// next chunk. A value up to a quarter of the largest chunk is written into one, a longer one gets room of its own.
TEST(XMLValueTexts, ChunkEdgesAndLongValues) {
  const qsizetype step = TXMLValueTexts::kFirstChunkUnits / 4; // a value of step - 1 characters and its null
  const int perChunk = 4;
  for (const auto& [last, sameChunk] : {std::pair{step - 1, true}, std::pair{step, false}}) {
    TXMLValueTexts texts;
    std::vector<QString> values;
    for (int i = 0; i < perChunk; ++i)
      values.push_back(texts.Make(QString(i + 1 < perChunk ? step - 1 : last, QChar(u'a' + i % 26)), false));
    EXPECT_EQ(chunkOf(values.back()) == chunkOf(values.front()), sameChunk) << last;
    for (int i = 0; i < perChunk; ++i) {
      EXPECT_EQ(values[i], QString(i + 1 < perChunk ? step - 1 : last, QChar(u'a' + i % 26)));
      EXPECT_TRUE(nullEnded(values[i]));
    }
  }
  for (const auto& [size, shared] :
       {std::pair{TXMLValueTexts::kLongestShared, true}, std::pair{TXMLValueTexts::kLongestShared + 1, false}}) {
    TXMLValueTexts texts;
    const QString longValue = texts.Make(QString(size, u'L'), false);
    const QString after = texts.Make(u"after", false);
    EXPECT_EQ(longValue, QString(size, u'L'));
    EXPECT_EQ(after, "after");
    EXPECT_EQ(chunkOf(longValue) == chunkOf(after), shared) << size;
  }
}

// Each value reads as a string of its own: unescaped where asked, ended by a null, unchanged by what is done to
// its neighbours in the chunk, alive for as long as any string holds it, and changed in its place once it is
// the last.
TEST(XMLValueTexts, ValuesAreStringsOfTheirOwn) {
  std::optional<QString> last;
  {
    std::optional<TXMLValueTexts> texts(std::in_place);
    QString escaped = texts->Make(u"a&amp;b&#x41;&lt;", true);
    EXPECT_THROW(texts->Make(u"x&foo;", true), Exception);
    QString plain = texts->Make(u"plain &amp; kept", false);
    QString next = texts->Make(u"next", false);
    EXPECT_EQ(escaped, "a&bA<");
    EXPECT_EQ(plain, "plain &amp; kept");
    EXPECT_EQ(next, "next");
    for (const QString* s : {&escaped, &plain, &next})
      EXPECT_TRUE(nullEnded(*s));
    ASSERT_EQ(chunkOf(escaped), chunkOf(next));

    QString copy = plain;
    copy.append(u"!");
    escaped[0] = u'Z';
    EXPECT_EQ(plain, "plain &amp; kept");
    EXPECT_EQ(next, "next");
    EXPECT_EQ(copy, "plain &amp; kept!");
    EXPECT_EQ(escaped, "Z&bA<");

    last = next;
    texts.reset();
  }
  // Every other holder of the chunk has let go: the one left holds it alone and changes it in place.
  EXPECT_TRUE(last->isDetached());
  const QChar* before = last->constData();
  last->append(u" and more");
  EXPECT_EQ(*last, "next and more");
  EXPECT_EQ(last->constData(), before);
}
