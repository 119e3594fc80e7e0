#include "foundation/xml/XMLModel.h"
#include "library/NameTable.h"

#include <gtest/gtest.h>

// Names are exact (a decoy differs in case or one character); the kind is not; the first child of a name
// wins; a list long enough to share hash slots finds every name.
TEST(NameTable, FindsTheFirstChildOfAKindByName) {
  TXMLElement list(nullptr, "MOVIES");
  auto add = [&](const QString& kind, const QString& name) {
    TXMLElement* e = list.NewElement(kind);
    if (!name.isEmpty()) e->SetAttribute("Name", name);
    return e;
  };
  TXMLElement* other = add("Image", "Shared");
  TXMLElement* shared = add("movie", "Shared");
  add("MOVIE", "Shared");
  TXMLElement* decoy = add("MOVIE", "shared");
  TXMLElement* unnamed = add("MOVIE", "");
  std::vector<TXMLElement*> many;
  for (int i = 0; i < 3000; ++i)
    many.push_back(add("MOVIE", QString("Movie%1").arg(i)));

  const TNameTable movies(list, "MOVIE");
  EXPECT_EQ(movies.Find(u"Shared"), shared);
  EXPECT_EQ(movies.Find(u"shared"), decoy);
  EXPECT_EQ(movies.Find(u""), unnamed);
  EXPECT_EQ(movies.Find(u"Movie3000"), nullptr);
  EXPECT_EQ(movies.Find(u"Movie1x"), nullptr);
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(movies.Find(QString("Movie%1").arg(i)), many[i]) << i;
  EXPECT_EQ(TNameTable(list, "image").Find(u"Shared"), other);
  EXPECT_EQ(TNameTable(list, "Image").Find(u"Movie1"), nullptr);
}
