// The search box's wildcards find what the user means and nothing else, a hostile text costs no more than its
// length times the keyword's, and the walk covers every list and every album while a worker sees only texts.
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "library/search/SearchHistory.h"
#include "library/search/SearchPattern.h"
#include "library/search/SearchResults.h"
#include "library/search/SearchRunner.h"
#include "library/search/SearchSummary.h"
#include "library/search/SearchWalk.h"
#include "platform/rtl/Threads.h"
#include "uikit/controls/DropdownMarkup.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <thread>

// Matching is unanchored and ignores letter case, as "o?en" in "Reopened" shows. A single "*" or
// "?" is a wildcard, and a doubled one stands for that character itself: "a**b" finds "a*b" but
// not "axb". Brackets, parentheses and backslashes carry no regular-expression meaning. An empty
// pattern finds any non-empty text, and an empty text is never found, even by "*".
TEST(SearchPattern, Wildcards) {
  const struct {
    const char *pattern, *text;
    bool match;
  } cases[] = {
      {"ope*", "Opening", true},
      {"ope*", "open bite", true},
      {"ope*", "op", false},
      {"o?en", "open", true},
      {"o?en", "oen", false},
      {"o?en", "Reopened", true},
      {"a**b", "a*b", true},
      {"a**b", "axb", false},
      {"a??b", "a?b", true},
      {"a??b", "axb", false},
      {"[", "left [side]", true},
      {"[", "left side", false},
      {"(.*)", "anything", false},
      {"(.*)", "x(.*)y", true},
      {"\\d", "d1", false},
      {"", "anything", true},
      {"", "", false},
      {"*", "x", true},
      {"*", "", false},
      {"b*e", "open bite", true},
      {"b*x", "open bite", false},
      {"*bite", "open bite", true},
      {"\xc3\x84rger", "\xc3\xa4RGER", true},
  };
  // Both sides are built from UTF-8, so the last case compares text outside ASCII rather than raw
  // bytes.
  for (const auto& c : cases)
    EXPECT_EQ(TSearchPattern(QString::fromUtf8(c.pattern)).Matches(QString::fromUtf8(c.text)), c.match)
        << c.pattern << " ~ " << c.text;
}

// A pattern longer than kMaxSearchPatternLength is cut to that length before it is matched.
TEST(SearchPattern, LengthLimit) {
  const QString keyword = QString(kMaxSearchPatternLength, u'k');
  // At the limit the whole text counts; beyond it the rest is cut off, so one more character changes nothing.
  EXPECT_TRUE(TSearchPattern(keyword).Matches(keyword));
  // The extra 'k' is cut off, which leaves a keyword of the full limit. A text one character
  // shorter cannot hold it, so this is a miss.
  EXPECT_FALSE(TSearchPattern(keyword + u'k').Matches(keyword.left(kMaxSearchPatternLength - 1)));
  // The trailing 'x' falls beyond the limit and is dropped, so the pattern is the full-length
  // keyword and finds itself.
  EXPECT_TRUE(TSearchPattern(keyword + u'x').Matches(keyword));
}

// The miss text makes a matcher try many starting points and wildcard spans before it can fail at
// the end.
TEST(SearchPattern, HostileTextsAgainstALongMissEnd) {
  const QString miss = QString(5000, u'a') + u'b';
  // Thirty stars are fifteen doubled stars, that is, fifteen literal '*' characters, so they find
  // a text of exactly fifteen stars.
  EXPECT_TRUE(TSearchPattern(QString(30, u'*')).Matches(QString(15, u'*')));
  // The same pattern needs literal stars, and the text of 'a's has none.
  EXPECT_FALSE(TSearchPattern(QString(30, u'*')).Matches(miss));
  // Fifteen wildcards followed by 'c' against 5000 'a's is the case where a backtracking matcher
  // would try a vast number of splits. The answer must still be a miss.
  EXPECT_FALSE(TSearchPattern(QStringLiteral("a*").repeated(15) + u'c').Matches(miss));
  // With 'b' at the end the pattern reaches the text's final character, so it is a hit.
  EXPECT_TRUE(TSearchPattern(QStringLiteral("a*").repeated(15) + u'b').Matches(miss));
}

namespace {
// The content tree holds three searched lists and one list, NOTSEARCHED, whose movie carries a
// matching keyword as a decoy. The albums tree is walked separately.
class SearchWalkTree : public ::testing::Test {
protected:
  void SetUp() override {
    content.XMLFromString(QStringLiteral(
        "<VELMORA>"
        "<MOVIES><MOVIE Name=\"m1\" SEARCH=\"Opening;open bite\"/><MOVIE Name=\"m2\" SEARCH=\"closing\"/></MOVIES>"
        "<IMAGES SEARCH=\"%Name%\"><Image Name=\"smile.png\"/><Image Name=\"x\" SEARCH=\"%LOCALE% teeth\"/></IMAGES>"
        "<PRESENTATIONS><PRESENTATION Name=\"p1\" FOLDER=\"f\" SEARCH=\"%\\FOLDER%;%\\MISSING%;50%\"/>"
        "</PRESENTATIONS>"
        "<NOTSEARCHED><MOVIE Name=\"decoy\" SEARCH=\"Opening\"/></NOTSEARCHED>"
        "</VELMORA>"));
    // The list's SEARCH attribute is the template for each item that has none of its own. The
    // album pictures therefore come out as their name followed by ';'.
    albums.XMLFromString(QStringLiteral("<ALBUMS SEARCH=\"%Name%;\">"
                                        "<ALBUM Name=\"a1\"><Image Name=\"first.jpg\"/></ALBUM>"
                                        "<ALBUM Name=\"a2\"><Image Name=\"second opening.jpg\"/></ALBUM>"
                                        "</ALBUMS>"));
  }
  // Names are collected in the elements' order, so the tests compare walk and match order as well
  // as content.
  QStringList Names(const std::vector<TXMLElement*>& elements) {
    QStringList names;
    for (const TXMLElement* e : elements)
      names << e->GetAttribute(QStringLiteral("Name"));
    return names;
  }
  TXML content, albums;
};
} // namespace

// The walk yields items only, in document order. It skips the decoy of NOTSEARCHED and the list
// elements themselves. From an albums root it yields the pictures inside each album, not the
// albums.
TEST_F(SearchWalkTree, WalksEveryListAndEveryAlbum) {
  EXPECT_EQ(Names(SearchableElements(&content)), QStringList({"m1", "m2", "smile.png", "x", "p1"}));
  TXMLElement* albumsRoot = albums.GetFirstElementByName(QStringLiteral("ALBUMS"));
  EXPECT_EQ(Names(SearchableElements(albumsRoot)), QStringList({"first.jpg", "second opening.jpg"}));
}

// The second argument to SnapshotSearch is the value that %LOCALE% expands to.
TEST_F(SearchWalkTree, ExpandsMacros) {
  const TSearchSnapshot snapshot =
      SnapshotSearch({&content, albums.GetFirstElementByName(QStringLiteral("ALBUMS"))}, QStringLiteral("de"));
  QStringList texts;
  for (const TSearchEntry& e : snapshot)
    texts << e.text;
  // Traced through the macros: "%Name%" gives the item's name. "x" uses its own SEARCH, so it
  // gives "de teeth". "%\FOLDER%" gives a backslash plus the folder "f". "%\MISSING%" gives
  // nothing. The lone '%' in "50%" is kept. m1's text has no macros and passes unchanged.
  EXPECT_EQ(texts, QStringList({"Opening;open bite", "closing", "smile.png", "de teeth", "\\f;;50%", "first.jpg;",
                                "second opening.jpg;"}));
  // An element with no document or parent is enough here, because expansion reads only its
  // attributes.
  TXMLElement lines(nullptr, QStringLiteral("Image"));
  lines.SetAttribute(QStringLiteral("SEARCH"), QStringLiteral("upper\rlower"));
  // A carriage return inside keywords becomes a space.
  EXPECT_EQ(ExpandSearchKeywords(&lines, QString()), QStringLiteral("upper lower"));
}

// Matching runs on the snapshot's texts and returns the elements they came from.
TEST_F(SearchWalkTree, MatchesTextsAndStops) {
  const TSearchSnapshot snapshot =
      SnapshotSearch({&content, albums.GetFirstElementByName(QStringLiteral("ALBUMS"))}, QStringLiteral("de"));
  bool stop = false;
  const auto stopped = [&stop] { return stop; };
  EXPECT_EQ(Names(MatchSearch(TSearchPattern(QStringLiteral("open*")), snapshot, stopped)),
            QStringList({"m1", "second opening.jpg"}));
  stop = true;
  // Once the stop predicate reports true, no hits are returned at all.
  EXPECT_TRUE(MatchSearch(TSearchPattern(QStringLiteral("open*")), snapshot, stopped).empty());
}

namespace {
// Presentation P1 holds "M1" with a different letter case from movie m1. P3 holds m2, which is not
// a hit. Feature a groups P1 and P2, feature b groups P3.
class SearchSummaryTree : public ::testing::Test {
protected:
  void SetUp() override {
    content.XMLFromString(
        QStringLiteral("<VELMORA>"
                       "<MOVIES><MOVIE Name=\"nil\"/><MOVIE Name=\"m1\"/><MOVIE Name=\"m2\"/></MOVIES>"
                       "<IMAGES><Image Name=\"smile.png\"/></IMAGES>"
                       "<PRESENTATIONS><PRESENTATION Name=\"P1\"><MOVIE Name=\"M1\"/></PRESENTATION>"
                       "<PRESENTATION Name=\"P2\"><Image Name=\"smile.png\"/></PRESENTATION>"
                       "<PRESENTATION Name=\"P3\"><MOVIE Name=\"m2\"/></PRESENTATION></PRESENTATIONS>"
                       "<FEATURES><FEATURE Name=\"a\" DISPLAYNAME=\"Set_A\"><PRESENTATION Name=\"P1\"/>"
                       "<PRESENTATION Name=\"P2\"/></FEATURE>"
                       "<FEATURE Name=\"b\" DISPLAYNAME=\"b\"><PRESENTATION Name=\"P3\"/></FEATURE></FEATURES>"
                       "</VELMORA>"));
    root = content.GetFirstElementByName(QStringLiteral("VELMORA"));
    movies = root->GetFirstElementByName(QStringLiteral("MOVIES"));
    in.nilMovie = movies->GetElement(0);
    in.hits = {in.nilMovie, movies->GetElement(1),
               root->GetFirstElementByName(QStringLiteral("IMAGES"))->GetElement(0)};
    in.presentations = root->GetFirstElementByName(QStringLiteral("PRESENTATIONS"));
    in.features = root->GetFirstElementByName(QStringLiteral("FEATURES"));
    // In both templates %0, %1 and %2 are the animation, picture and presentation counts. In the
    // favourites template %3 to %5 are the matching counts left out as non-favourites.
    in.summaryTemplate = QStringLiteral("%0:d a, %1:d p, %2:d s");
    in.favoritesTemplate = QStringLiteral("%0:d (%3:d) a, %1:d (%4:d) p, %2:d (%5:d) s");
    in.featureLabel = QStringLiteral("Sets");
    // Only the picture smile.png and presentation P2 are favourites.
    in.isFavorite = [](TXMLElement* e) {
      const QString name = e->GetAttribute(QStringLiteral("Name"));
      return name == QLatin1String("smile.png") || name == QLatin1String("P2");
    };
    // Translation is the identity here, so the expected lines show the untranslated words.
    in.xlate = [](const QString& s) { return s; };
    in.displayName = [](TXMLElement* e) { return e->GetAttribute(QStringLiteral("DISPLAYNAME")); };
  }
  // BuildSearchSummary writes each feature's count into its FOUND attribute, and this reads it
  // back.
  QString Found(int set) { return in.features->GetElement(set)->GetAttribute(QStringLiteral("FOUND")); }
  TXML content;
  TXMLElement *root = nullptr, *movies = nullptr;
  TSearchSummaryInput in;
};
} // namespace

TEST_F(SearchSummaryTree, CountsAndLines) {
  // "Set_A" contains the underscore that the line markup uses as a delimiter, so the expected link
  // carries the escaped name.
  const QString setA = MarkupEscape(QStringLiteral("Set_A"));
  const struct {
    bool favoritesOnly;
    const char* summary;
    QStringList lines;
    const char *foundA, *foundB;
  } cases[] = {
      {false,
       "1 a, 1 p, 2 s",
       {"_R1_ _L__!Animations_Animations_", "_R1_ _L__!Pictures_Pictures_",
        "_R2_ _L__!Sets_Sets_ with:", "_R _ _L__R2_ _i_in _!" + setA + "_" + setA + "_", "_R _ _L__R0_ _i_in b"},
       "2",
       "0"},
      {true,
       "0 (1) a, 1 (0) p, 1 (1) s",
       {"_R0_ _L_Animations", "_R1_ _L__!Pictures_Pictures_",
        "_R1_ _L__!Sets_Sets_ with:", "_R _ _L__R1_ _i_in _!" + setA + "_" + setA + "_", "_R _ _L__R0_ _i_in b",
        "To see more matches, _!FavOff_turn favorites off_ "},
       "1",
       "0"},
  };
  // Without favourites the counts are: m1 only, because the nil movie is never counted; smile.png;
  // and P1 (its "M1" matches m1 despite the case) plus P2. Feature a then holds 2 and b holds 0.
  // With favourites, m1 and P1 move into the parenthesised non-favourite counts.
  for (const auto& c : cases) {
    in.favoritesOnly = c.favoritesOnly;
    const TSearchSummary s = BuildSearchSummary(in);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.summary, QString::fromLatin1(c.summary));
    EXPECT_EQ(s.lines, c.lines) << s.lines.join(u'|').toStdString();
    EXPECT_EQ(Found(0), QString::fromLatin1(c.foundA));
    EXPECT_EQ(Found(1), QString::fromLatin1(c.foundB));
  }
  in.favoritesOnly = false;
  // The comment names every panel that holds a hit.
  EXPECT_EQ(BuildSearchSummary(in).comment,
            QStringLiteral("Results found in the Animations/Pictures/Presentations panel"));
  // With only the picture as a hit, the Animations panel drops out. Presentations stays, because
  // P2 holds smile.png.
  in.hits = {root->GetFirstElementByName(QStringLiteral("IMAGES"))->GetElement(0)};
  EXPECT_EQ(BuildSearchSummary(in).comment, QStringLiteral("Results found in the Pictures/Presentations panel"));
}

// The lines lead to the animations and pictures lists: a hit that no group of them holds (an item left out of every
// group) has no tile there and is not counted; the presentations holding it still are. An album's pictures are
// listed with their album.
TEST_F(SearchSummaryTree, AnItemNoListShowsIsNotCounted) {
  // The group names "M1" as a MOVIE, which refers to movie m1. It also holds an "Image" named m2,
  // which does not refer to movie m2.
  TXML lists;
  lists.XMLFromString(
      QStringLiteral("<L><MOVIEGROUPS><MOVIEGROUP Name=\"g\"><MOVIE Name=\"M1\"/><Image Name=\"m2\"/>"
                     "</MOVIEGROUP></MOVIEGROUPS><ALBUM Name=\"a\"><Image Name=\"x.jpg\"/></ALBUM></L>"));
  const TXMLElement* l = lists.GetFirstElementByName(QStringLiteral("L"));
  TXMLElement* albumPicture = l->GetFirstElementByName(QStringLiteral("ALBUM"))->GetElement(0);
  in.hits = {in.nilMovie, movies->GetElement(1), movies->GetElement(2),
             root->GetFirstElementByName(QStringLiteral("IMAGES"))->GetElement(0), albumPicture};
  // ListedItems gets the groups and a null second list, yet the album's picture is still counted.
  in.listed = ListedItems({l->GetFirstElementByName(QStringLiteral("MOVIEGROUPS")), nullptr});
  // m1 is listed (its group's member names it in another case); m2 and smile.png are not (a member of another
  // element name, no group at all); the album's picture is.
  const TSearchSummary s = BuildSearchSummary(in);
  // Counted here are m1 alone among the animations, the album picture alone among the pictures,
  // and all three presentations: P1, P2 and P3.
  EXPECT_EQ(s.summary, QStringLiteral("1 a, 1 p, 3 s")) << "the presentations holding m2 and smile.png counted";

  // Favourites hide every hit: the comment names the panels that hold them as non-favourites.
  in.listed = nullptr;
  in.hits = {movies->GetElement(1)};
  in.favoritesOnly = true;
  // Presentations is named too, because P1 holds m1.
  EXPECT_EQ(BuildSearchSummary(in).comment,
            QStringLiteral("Results found as non-favorites in the Animations/Presentations panel"));
}

// The nil movie is the only hit, and it never counts, so nothing is found.
TEST_F(SearchSummaryTree, NothingFound) {
  in.hits = {in.nilMovie};
  const TSearchSummary s = BuildSearchSummary(in);
  EXPECT_FALSE(s.found);
  EXPECT_EQ(s.summary, QStringLiteral("Sorry, no results matched your search"));
  EXPECT_TRUE(s.comment.endsWith(QStringLiteral("Email us with details: support@velmora.example")));
  EXPECT_TRUE(s.lines.isEmpty());
  // The feature's FOUND attribute is still written, as "0", when nothing is found.
  EXPECT_EQ(Found(0), QStringLiteral("0"));
}

// A link resolves to a fixed panel or toggle and leaves the name empty. Otherwise it is taken as a
// feature set whose name is the link unescaped. The label passed in ("Sets") leads to the
// presentations.
TEST(SearchSummary, Links) {
  const auto xlate = [](const QString& s) { return s; };
  const struct {
    QString link;
    TSummaryLink target;
    const char* name;
  } cases[] = {
      {"Animations", TSummaryLink::Animations, ""},
      {"Pictures", TSummaryLink::Pictures, ""},
      {"Presentations", TSummaryLink::Presentations, ""},
      {"Sets", TSummaryLink::Presentations, ""},
      {"FavOff", TSummaryLink::FavoritesOff, ""},
      {"FavOn", TSummaryLink::FavoritesOn, ""},
      {MarkupEscape("Set_A"), TSummaryLink::FeatureSet, "Set_A"},
      {"animations", TSummaryLink::FeatureSet, "animations"},
  };
  for (const auto& c : cases) {
    QString name;
    EXPECT_EQ(SummaryLinkTarget(c.link, QStringLiteral("Sets"), xlate, name), c.target) << c.link.toStdString();
    EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.link.toStdString();
  }
}

namespace {
class SearchRunnerTree : public ::testing::Test {
protected:
  void SetUp() override {
    store.mainXML = std::make_unique<TXML>();
    store.mainXML->XMLFromString(QStringLiteral("<VELMORA><MOVIES><MOVIE Name=\"m1\" SEARCH=\"Opening\"/>"
                                                "<MOVIE Name=\"m2\" SEARCH=\"closing\"/></MOVIES></VELMORA>"));
    albums.XMLFromString(QStringLiteral("<ALBUMS SEARCH=\"%Name%;\">"
                                        "<ALBUM Name=\"a1\"><Image Name=\"opening1.jpg\"/></ALBUM>"
                                        "<ALBUM Name=\"a2\"><Image Name=\"opening2.jpg\"/></ALBUM></ALBUMS>"));
    store.AlbumsXML = albums.GetFirstElementByName(QStringLiteral("ALBUMS"));
    // Each delivery is recorded as "text:names", with the names in hit order.
    runner.OnComplete = [this](const QString& text, const std::vector<TXMLElement*>& hits) {
      QStringList names;
      for (const TXMLElement* e : hits)
        names << e->GetAttribute(QStringLiteral("Name"));
      delivered << text + u':' + names.join(u',');
    };
  }
  // Runs the main thread's calls until a search delivered or the runner went idle (bounded).
  void WaitForDelivery() {
    QDeadlineTimer deadline(30000);
    while (runner.Running() && !deadline.hasExpired()) {
      // The runner's delivery runs among the main thread's queued calls, so the loop keeps running
      // them until the runner goes idle.
      CheckSynchronize();
      std::this_thread::yield();
    }
    // The runner must have gone idle before the 30-second deadline.
    ASSERT_FALSE(runner.Running());
  }
  TContentStore store;
  TXML albums;
  TSearchRunner runner{store};
  QStringList delivered;
};
} // namespace

// The second Start replaces the first search, so "clos*" never delivers. Movies come before album
// pictures in the hits.
TEST_F(SearchRunnerTree, OnlyTheLastSearchIsDelivered) {
  runner.Start(QStringLiteral("clos*"), QString());
  runner.Start(QStringLiteral("open*"), QString());
  WaitForDelivery();
  EXPECT_EQ(delivered, QStringList({"open*:m1,opening1.jpg,opening2.jpg"}));
}

TEST_F(SearchRunnerTree, HitsOfAFreedAlbumAreDropped) {
  runner.Start(QStringLiteral("open*"), QString());
  // The album goes while the worker may still be matching: the hits taken before are stale.
  TAlbums(store).RemoveAlbum(store.AlbumsXML->GetElement(1));
  WaitForDelivery();
  EXPECT_EQ(delivered, QStringList({"open*:m1,opening1.jpg"}));
}

TEST_F(SearchRunnerTree, StoppedSearchDeliversNothing) {
  runner.Start(QStringLiteral("open*"), QString());
  // Stop leaves the runner idle at once, with no waiting.
  runner.Stop();
  EXPECT_FALSE(runner.Running());
  // Running every queued main-thread call proves that no late delivery was still pending.
  while (CheckSynchronize()) {
  }
  EXPECT_TRUE(delivered.isEmpty());
}

// Entries are joined with ';' and a ';' inside an entry is doubled. The round trip must give back
// each entry unchanged, including an empty list.
TEST(SearchHistory, RoundTripKeepsSemicolonsAndTheLimit) {
  const QStringList cases[] = {
      {"open bite", "a;b", "ends;", "x;;y"},
      {"one"},
      {},
  };
  for (const QStringList& entries : cases)
    EXPECT_EQ(DecodeSearchHistory(EncodeSearchHistory(entries)), entries) << entries.join(u'|').toStdString();
  EXPECT_EQ(EncodeSearchHistory({"a;b", "c"}), QStringLiteral("a;;b;c"));
  // "x;;y" decodes to "x;y". The trailing separator adds no empty entry.
  EXPECT_EQ(DecodeSearchHistory(QStringLiteral("x;;y;z;")), QStringList({"x;y", "z"}));
  // The leading ';' ends an empty entry, which is dropped. Then "a;;" gives "a;", and the last ';'
  // separates.
  EXPECT_EQ(DecodeSearchHistory(QStringLiteral(";a;;;")), QStringList({"a;"})) << "empty entries are dropped";
  QStringList many;
  // One entry more than the limit is written, to check which end is cut.
  for (int i = 0; i < kSearchHistoryLimit + 1; ++i)
    many << QStringLiteral("term %1").arg(i);
  const QStringList kept = DecodeSearchHistory(EncodeSearchHistory(many));
  ASSERT_EQ(kept.size(), kSearchHistoryLimit);
  // The first kSearchHistoryLimit entries are kept, and the last one added is dropped.
  EXPECT_EQ(kept.last(), QStringLiteral("term %1").arg(kSearchHistoryLimit - 1));
  EXPECT_EQ(DecodeSearchHistory(many.join(u';')).size(), kSearchHistoryLimit) << "a longer stored text is cut";
}

// A hit selects itself and each group entry that names it. The group's "M1" matches m1 despite its
// letter case.
TEST(SearchResults, ItemsAndTheReferencesToThem) {
  TContentStore store;
  store.mainXML = std::make_unique<TXML>();
  store.mainXML->XMLFromString(QStringLiteral(
      "<VELMORA><MOVIES><MOVIE Name=\"m1\"/><MOVIE Name=\"m2\"/></MOVIES>"
      "<MOVIEGROUPS><MOVIEGROUP Name=\"g\"><MOVIE Name=\"M1\"/><MOVIE Name=\"m2\"/><MOVIE Name=\"gone\"/>"
      "</MOVIEGROUP></MOVIEGROUPS></VELMORA>"));
  TXMLElement* root = store.mainXML->GetFirstElementByName(QStringLiteral("VELMORA"));
  store.MoviesXML = root->GetFirstElementByName(QStringLiteral("MOVIES"));
  TXMLElement* group = root->GetFirstElementByName(QStringLiteral("MOVIEGROUPS"))->GetElement(0);
  TXML albums;
  albums.XMLFromString(
      QStringLiteral("<ALBUMS><ALBUM><Image Name=\"a.jpg\"/><Image Name=\"b.jpg\"/></ALBUM></ALBUMS>"));
  TXMLElement* album = albums.GetFirstElementByName(QStringLiteral("ALBUMS"))->GetElement(0);
  TXMLElement* m1 = store.MoviesXML->GetElement(0);

  TSearchResults results;
  // Before Set there are no hits, so nothing is selected.
  EXPECT_FALSE(results.Selects(store, m1)) << "no search, no hits";
  results.Set({m1, album->GetElement(0)});
  const struct {
    TXMLElement* item;
    bool selected;
  } cases[] = {
      {m1, true},
      {store.MoviesXML->GetElement(1), false},
      {group->GetElement(0), true}, // a group's reference to the hit
      {group->GetElement(1), false},
      {group->GetElement(2), false}, // names no content item
      {album->GetElement(0), true},
      {album->GetElement(1), false},
      {nullptr, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(results.Selects(store, cases[i].item), cases[i].selected) << i;
  // After Clear the results are inactive, and an item that was a hit is no longer selected.
  results.Clear();
  EXPECT_FALSE(results.Active());
  EXPECT_FALSE(results.Selects(store, m1));
}
