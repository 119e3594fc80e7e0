#include "foundation/xml/XMLModel.h"
#include "content/NameTable.h"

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
  // In the list's order (each after the one before), backwards, and by leaps.
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(movies.Find(QString("Movie%1").arg(i)), many[i]) << i;
  for (int i = 2999; i >= 0; --i)
    ASSERT_EQ(movies.Find(QString("Movie%1").arg(i)), many[i]) << i;
  for (int step : {2, 4, 5, 7})
    for (int i = 0; i < 3000; ++i)
      ASSERT_EQ(movies.Find(QString("Movie%1").arg(i * step % 3000)), many[i * step % 3000]) << step << " " << i;
  // After the decoy comes the unnamed one, after the last name nothing: the names are still looked up.
  EXPECT_EQ(movies.Find(u"shared"), decoy);
  EXPECT_EQ(movies.Find(u"Shared"), shared);
  EXPECT_EQ(movies.Find(u"Movie2999"), many[2999]);
  EXPECT_EQ(movies.Find(u"Movie0"), many[0]);
  EXPECT_EQ(movies.Find(u"Movie0"), many[0]);
  EXPECT_EQ(TNameTable(list, "image").Find(u"Shared"), other);
  EXPECT_EQ(TNameTable(list, "Image").Find(u"Movie1"), nullptr);
}

// The walk that makes the table shows every child, of any kind, in order. A child appended later is found once added,
// also past the room the table was made with; one of another kind, or of a Name found already, changes nothing.
TEST(NameTable, ShowsEveryChildAndTakesChildrenAddedLater) {
  TXMLElement list(nullptr, "MOVIES");
  auto add = [&](const QString& kind, const QString& name) {
    TXMLElement* e = list.NewElement(kind);
    e->SetAttribute("Name", name);
    return e;
  };
  TXMLElement* first = add("MOVIE", "A");
  TXMLElement* picture = add("Image", "P");
  std::vector<TXMLElement*> seen;
  TNameTable movies(list, "MOVIE", [&](TXMLElement* child) { seen.push_back(child); });
  EXPECT_EQ(seen, (std::vector<TXMLElement*>{first, picture}));

  TXMLElement* sameName = add("MOVIE", "A");
  movies.Add(sameName);
  EXPECT_EQ(movies.Find(u"A"), first);
  movies.Add(add("Image", "Q"));
  EXPECT_EQ(movies.Find(u"Q"), nullptr);
  std::vector<TXMLElement*> added;
  for (int i = 0; i < 100; ++i) {
    added.push_back(add("movie", QString("Added%1").arg(i)));
    movies.Add(added.back());
  }
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(movies.Find(QString("Added%1").arg(i)), added[i]) << i;
  EXPECT_EQ(movies.Find(u"A"), first);
  EXPECT_EQ(movies.Find(u"Added100"), nullptr);
}
