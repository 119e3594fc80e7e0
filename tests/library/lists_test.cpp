// What the library lists show: groups and tiles, captions, colours, the favourites filter and the search modes;
// the fitting of captions, the JPEG header's size, the contrast colours, and the boxes and marks of the tiles.
#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "library/lists/JpegSize.h"
#include "library/lists/ListModel.h"
#include "library/lists/MarkerHints.h"
#include "library/lists/TextFit.h"
#include "library/lists/TileHighlight.h"
#include "uikit/controls/ContrastColor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using State = TSarnImageButtonState;
// Checks the list models built from a small content XML and a user XML: which groups and tiles
// show, with what captions, colours and hints, the favourites filter, the search modes and the
// text panels that take the place of tiles. The fixture points the content store at sections of
// both documents. Build runs a fresh TListModel on a spec from ListSpecOf, with kPanel as the
// plain tile background, and Shown flattens the result into caption:titles text. The tests that
// follow cover text fitting, marker hints, the JPEG frame size, contrast colours and tile
// highlighting. Each calls a plain function with a measure or reader passed in.
constexpr TColor kPanel = 0x101010;

class Lists : public ::testing::Test {
protected:
  // In the content, Open sits in both groups and is marked moved in G2, Close and Both are
  // updates, Side is disabled and Front's DISABLED is "no". The favourites name "close" in lower
  // case, and the tests expect Close to count as a favourite.
  void SetUp() override {
    content.XMLFromString(QStringLiteral(
        "<VELMORA><MOVIES><MOVIE Name=\"Open\" SHORTDISPLAYNAME=\"Op\" DISPLAYNAME=\"Opening\"/>"
        "<MOVIE Name=\"Close\" DISPLAYNAME=\"Closing\" ISUPDATE=\"YES\" DISPLAYUPDATE=\"New\"/>"
        "<MOVIE Name=\"Side\" DISPLAYNAME=\"Side\" DISABLED=\"True\"/><MOVIE Name=\"Front\" DISPLAYNAME=\"Front\" "
        "DISABLED=\"no\"/>"
        "<MOVIE Name=\"Both\" DISPLAYNAME=\"Both\" ISUPDATE=\"YES\"/></MOVIES>"
        "<MOVIEGROUPS><MOVIEGROUP Name=\"G1\" SHORTDISPLAYNAME=\"One\"><MOVIE Name=\"Open\"/><MOVIE Name=\"Close\"/>"
        "<MOVIE Name=\"Side\"/></MOVIEGROUP><MOVIEGROUP Name=\"G2\" DISPLAYNAME=\"Two\" ISSEQUPDATE=\"YES\">"
        "<MOVIE Name=\"Front\"/><MOVIE Name=\"Both\" ISMOVED=\"YES\"/><MOVIE Name=\"Open\" ISMOVED=\"YES\"/>"
        "</MOVIEGROUP></MOVIEGROUPS>"
        "<IMAGES HIDDENTHUMBNAIL=\"hidden.png\"><Image Name=\"Molars\" "
        "FILENAME=\"pictures\\molars.png\"/></IMAGES><IMAGEGROUPS/>"
        "<PRESENTATIONS><PRESENTATION Name=\"P\"><MOVIE Name=\"Open\"/></PRESENTATION></PRESENTATIONS></VELMORA>"));
    user.XMLFromString(
        QStringLiteral("<VELMORA><USERNOTES/><FAVORITES><MOVIE Name=\"close\"/></FAVORITES><ALBUMS>"
                       "<ALBUM FOLDER=\"C:\\Pictures\\Holiday\" SEQ=\"3\"/></ALBUMS><SEQUENCES/></VELMORA>"));
    TXMLElement* v = content.GetElement(0);
    TXMLElement* u = user.GetElement(0);
    store.MoviesXML = v->GetFirstElementByName(cv::MOVIES);
    store.MovieGroupsXML = v->GetFirstElementByName(cv::MOVIEGROUPS);
    store.PredefinedImagesXML = v->GetFirstElementByName(cv::IMAGES);
    store.ImageGroupsXML = v->GetFirstElementByName(cv::IMAGEGROUPS);
    // Both presentation pointers share the one PRESENTATIONS element.
    store.PresentationsXML = store.AllPresentationsXML = v->GetFirstElementByName(cv::PRESENTATIONS);
    // Later tests reach the user document's lists through store.SequencesXML, store.AlbumsXML and
    // store.userNotesXML.
    BindUserLists(store, u);
    store.SearchSummaryXML = &summary;
    // These detached MARKER elements are owned by the fixture, so a test can compare a text
    // panel's group pointer with &noFavorites.
    store.FavoritesFilterOutAllXML = &noFavorites;
    // The base path is prepended to picture file names, as in "/data/pictures\\x-ray.jpg".
    store.basePath = "/data/";
  }
  // A new TListModel on each call reads the store and context as the test has just left them, so
  // changes made between calls show up in the next Build.
  std::vector<TGroupModel> Build(TListKind kind, const QString& mode = "CompressMP") {
    return TListModel(store, context).Build(ListSpecOf(store, kind, mode, false), kPanel);
  }
  // Visible tiles per visible group: "One:Op,Closing|Two:..."
  static QString Shown(const std::vector<TGroupModel>& groups) {
    QStringList out;
    for (const TGroupModel& g : groups) {
      // A visible group with no visible tiles still yields "caption:", so a captionless text panel
      // reads ":".
      if (!g.visible) continue;
      QStringList tiles;
      for (const TTileModel& t : g.tiles)
        if (t.visible) tiles << t.title;
      out << g.caption + ":" + tiles.join(',');
    }
    return out.join('|');
  }
  TTestHost host;
  TContentStore store{host};
  TListContext context;
  TXML content, user;
  TXMLElement summary{nullptr, cv::MARKER}, noFavorites{nullptr, cv::MARKER};
};
} // namespace

TEST_F(Lists, GroupsTilesAndColours) {
  const std::vector<TGroupModel> groups = Build(lkMovies);
  ASSERT_EQ(groups.size(), 2u);
  // Open shows its SHORTDISPLAYNAME "Op", while Close has none and shows its DISPLAYNAME
  // "Closing"; Open appears in both groups.
  EXPECT_EQ(Shown(groups), QString("One:Op,Closing,Side|Two:Front,Both,Op"));
  EXPECT_EQ(groups[0].active, kGroupColors[0]);
  // G2 carries ISSEQUPDATE, so it takes colours 2 and 3 of kGroupColors instead of the ones G1
  // uses.
  EXPECT_EQ(groups[1].active, kGroupColors[2]); // an updated group
  EXPECT_EQ(groups[1].inactive, kGroupColors[3]);
  const TTileModel &open = groups[0].tiles[0], &close = groups[0].tiles[1], &side = groups[0].tiles[2];
  const TTileModel &front = groups[1].tiles[0], &both = groups[1].tiles[1], &moved = groups[1].tiles[2];
  EXPECT_EQ(open.back, kPanel);
  EXPECT_EQ(close.back, kUpdatedTileColor);
  // The hint joins DISPLAYNAME and DISPLAYUPDATE with a CRLF.
  EXPECT_EQ(close.hint, QString("Closing\r\nNew"));
  EXPECT_EQ(both.back, kUpdatedTileColor); // updated beats moved
  EXPECT_FALSE(both.moved);
  // Open's entry in G2 has ISMOVED and no update, so it gets the moved colour even though the same
  // movie in G1 is plain.
  EXPECT_EQ(moved.back, kMovedTileColor);
  EXPECT_TRUE(side.disabled);
  EXPECT_FALSE(front.disabled);
  EXPECT_TRUE(close.favoriteButton && close.favorite);
  EXPECT_FALSE(open.favorite);
  // The user's "NO" takes the mark away.
  store.XMLFromParallel(store.userNotesXML, store.MoviesXML->GetElement(1), true, 0)->SetAttribute(cv::ISUPDATE, "NO");
  // With the user's note saying NO, Close's tile in G1 falls back to the panel colour.
  EXPECT_EQ(Build(lkMovies)[0].tiles[1].back, kPanel);
}

TEST_F(Lists, FavouritesFilter) {
  // sibsDown turns the filter on: only Close stays, and G2 disappears because none of its tiles is
  // a favourite.
  context.favoriteControl = State::sibsDown;
  EXPECT_EQ(Shown(Build(lkMovies)), QString("One:Closing"));
  // No favourite presentation: the favourites text alone.
  const std::vector<TGroupModel> presentations = Build(lkPresentations);
  // The one visible group left is the no-favourites text, with no caption and no tiles.
  EXPECT_EQ(Shown(presentations), QString(":"));
  EXPECT_EQ(presentations.back().textPanel, tpNoFavorites);
  EXPECT_EQ(presentations.back().group, &noFavorites);
  EXPECT_TRUE(presentations.back().markers.isEmpty());
  // The user's presentations take no part in the filter.
  store.SequencesXML->NewElement(cv::SEQUENCE)->SetAttribute(cv::Name, "Mine");
  store.SequencesXML->GetElement(0)->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "Open");
  EXPECT_EQ(Shown(Build(lkSequences)), QString("Mine:Op"));
}

// A group whose text stands in for its tiles shows its caption as the title only when another group follows.
TEST_F(Lists, TextPanelsKeepTheirTitleOnlyBeforeAnotherGroup) {
  context.favoriteControl = State::sibsDown;
  context.searchResults = true;
  context.searchSelect = [](TXMLElement*) { return false; };
  context.searchComment = "Nothing found";
  store.SequencesXML->NewElement(cv::SEQUENCE)->SetAttribute(cv::Name, "Mine");
  store.SequencesXML->GetElement(0)->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "Open");
  store.SequencesXML->NewElement(cv::SEQUENCE)->SetAttribute(cv::Name, "Blank");
  // Each group becomes its textPanel value followed by "+" when its caption stays as the title, so
  // "0+ 1+ 2-" is three groups in which only the last loses its title.
  const auto texts = [](const std::vector<TGroupModel>& groups) {
    QStringList out;
    for (const TGroupModel& g : groups)
      out << QString::number(g.textPanel) + (g.captionTitle ? "+" : "-");
    return out.join(' ');
  };
  // The presentation filtered out, the summary, the favourites text last.
  EXPECT_EQ(texts(Build(lkPresentations)), QString("0+ 1+ 2-"));
  // The blank presentation, last of the user's presentations.
  EXPECT_EQ(texts(Build(lkSequences)), QString("0+ 3-"));
}

TEST_F(Lists, SearchModes) {
  context.searchResults = true;
  context.searchSelect = [](TXMLElement* e) { return e->GetAttribute(cv::Name) == "Close"; };
  // Movies use row search only without compression, presentations keep row search through
  // CompressMP, and sequences get no search at all.
  const struct {
    TListKind kind;
    const char* mode;
    TSearchMode expected;
  } modes[] = {{lkMovies, "CompressNone", smSearchRow},      {lkMovies, "CompressMP", smSearch},
               {lkMovies, "CompressAll", smSearch},          {lkPresentations, "CompressNone", smSearchRow},
               {lkPresentations, "CompressMP", smSearchRow}, {lkPresentations, "CompressAll", smSearch},
               {lkSequences, "CompressAll", smNoSearch}};
  for (const auto& m : modes)
    EXPECT_EQ(ListSpecOf(store, m.kind, m.mode, false).searchMode, m.expected) << m.mode;
  // Row search keeps G1's whole row because Close is in it, while CompressMP leaves only the
  // matching tile.
  EXPECT_EQ(Shown(Build(lkMovies, "CompressNone")), QString("One:Op,Closing,Side"));
  EXPECT_EQ(Shown(Build(lkMovies, "CompressMP")), QString("One:Closing"));
  // A presentation found by its own name, none of its items: its whole row in a row search, only its panel when
  // the matching tiles show alone; a decoy found by its name alone in another list shows nothing there.
  context.searchSelect = [](TXMLElement* e) { return e->GetAttribute(cv::Name) == "P"; };
  EXPECT_EQ(Shown(Build(lkPresentations, "CompressNone")), QString("P:Op"));
  EXPECT_EQ(Shown(Build(lkPresentations, "CompressMP")), QString("P:Op"));
  EXPECT_EQ(Shown(Build(lkPresentations, "CompressAll")), QString("P:"));
  EXPECT_EQ(Shown(Build(lkMovies, "CompressNone")), QString());
  context.searchSelect = [](TXMLElement* e) { return e->GetAttribute(cv::Name) == "Close"; };
  // With a search summary pending it follows the last group.
  context.searchComment = "1 found";
  // The fixture's summary element is the group of this trailing text panel, and its text is the
  // search comment.
  const std::vector<TGroupModel> groups = Build(lkMovies);
  EXPECT_EQ(groups.back().textPanel, tpSearchSummary);
  EXPECT_EQ(groups.back().text, QString("1 found"));
}

TEST_F(Lists, AlbumsAfterEmptyPictureGroups) {
  const TListSpec groups = ListSpecOf(store, lkPictureGroups, "CompressMP", false);
  // ListSpecOf marks the albums spec final and the picture-groups spec not final.
  EXPECT_FALSE(groups.isFinal);
  EXPECT_TRUE(ListSpecOf(store, lkAlbums, "CompressMP", false).isFinal);
  // IMAGEGROUPS is empty in the content, so no group is built.
  EXPECT_TRUE(Build(lkPictureGroups).empty());
  const std::vector<TGroupModel> albums = Build(lkAlbums);
  ASSERT_EQ(albums.size(), 1u);
  // The caption is "#" plus SEQ and the FOLDER path. A hidden album keeps the number and replaces
  // the path with "Folder Hidden", and a DISPLAYNAME replaces the whole caption.
  EXPECT_EQ(albums[0].caption, QString("#3 C:\\Pictures\\Holiday"));
  EXPECT_EQ(albums[0].markers, QStringList({"Deletable", "Hideable"}));
  store.AlbumsXML->GetElement(0)->SetAttribute(cv::Hidden, cv::Y);
  EXPECT_EQ(Build(lkAlbums)[0].caption, QString("#3 Folder Hidden"));
  store.AlbumsXML->GetElement(0)->SetAttribute(cv::DISPLAYNAME, "Trip");
  EXPECT_EQ(Build(lkAlbums)[0].caption, QString("Trip"));
}

// The pictures list (bare tiles) shows an album from its listing as it stands, every picture in its place, those
// without an element yet among them: only a picture with its element can be left out by the favourites filter. A
// search picks among the tiles instead.
TEST_F(Lists, AnAlbumOfBareTilesIsItsListing) {
  QTemporaryDir folder;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    ASSERT_TRUE(QFile(folder.filePath(name)).open(QIODevice::WriteOnly));
  context.albums = &store.Albums();
  TXMLElement* album = store.AlbumsXML->NewElement(cv::ALBUM);
  album->SetAttribute(cv::FOLDER, folder.path());
  // b's element comes from the user file, and b is no favourite.
  TXMLElement* b = album->NewElement(cv::Image);
  b->SetAttribute(cv::FILENAME, QDir(folder.path()).filePath("b.jpg"));
  TListSpec spec = ListSpecOf(store, lkAlbums, "CompressMP", false);
  spec.bareTiles = true;
  for (const State filter : {State::sibsNormal, State::sibsDown}) {
    context.favoriteControl = filter;
    const std::vector<TGroupModel> groups = TListModel(store, context).Build(spec, kPanel);
    // groups[0] is the fixture's own album, whose folder does not exist on this machine.
    ASSERT_EQ(groups.size(), 2u);
    const TGroupModel& shown = groups[1];
    ASSERT_TRUE(shown.listed);
    EXPECT_TRUE(shown.tiles.empty());
    // items follows the folder listing a, b, c; only b has an element, so a and c are null.
    EXPECT_EQ(shown.listed->items, QList<TXMLElement*>({nullptr, b, nullptr}));
    // With the filter on, index 1 (b) is hidden because b is no favourite; a and c, having no
    // element, cannot be hidden.
    EXPECT_EQ(shown.listed->hidden, filter == State::sibsDown ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_TRUE(shown.visible);
    EXPECT_FALSE(groups[0].visible) << "an album whose folder is missing has no pictures";
  }
  context.favoriteControl = State::sibsNormal;
  context.searchComment = "1 found";
  context.searchResults = true;
  context.searchSelect = [b](TXMLElement* e) { return e == b; };
  // A search drops the listing and builds a tile for each of the three pictures, with b's tile
  // visible.
  const std::vector<TGroupModel> searched = TListModel(store, context).Build(spec, kPanel);
  ASSERT_GE(searched.size(), 2u);
  EXPECT_FALSE(searched[1].listed);
  ASSERT_EQ(searched[1].tiles.size(), 3u);
  EXPECT_TRUE(searched[1].tiles[1].visible);
}

TEST_F(Lists, HiddenPictureAndThumbnails) {
  TXMLElement* group = store.ImageGroupsXML->NewElement(cv::IMAGEGROUP);
  group->SetAttribute(cv::Name, "Pics");
  TXMLElement* shown = group->NewElement(cv::Image);
  shown->SetAttribute(cv::FILENAME, "pictures\\x-ray.jpg");
  TXMLElement* molars = group->NewElement(cv::Image);
  molars->SetAttribute(cv::Name, "Molars");
  TXMLElement* hidden = group->NewElement(cv::Image);
  hidden->SetAttribute(cv::Hidden, cv::Y);
  hidden->SetAttribute(cv::DISPLAYNAME, "Secret");
  const std::vector<TGroupModel> groups = Build(lkPictureGroups);
  ASSERT_EQ(groups.size(), 1u);
  // The title is the file name without folder or extension, and the thumbnail is the path under
  // basePath as written.
  EXPECT_EQ(groups[0].tiles[0].title, QString("x-ray"));
  EXPECT_EQ(groups[0].tiles[0].thumbnail, QString("/data/pictures\\x-ray.jpg"));
  // A reference shows its content's picture; the list's HIDDENTHUMBNAIL is no THUMBNAIL of it.
  EXPECT_EQ(groups[0].tiles[1].thumbnail, QString("/data/pictures\\molars.png"));
  // The hidden picture gets a single-space title, the "Hidden Image" hint and the list's
  // HIDDENTHUMBNAIL under basePath.
  EXPECT_EQ(groups[0].tiles[2].title, QString(" "));
  EXPECT_EQ(groups[0].tiles[2].hint, QString("Hidden Image"));
  EXPECT_EQ(groups[0].tiles[2].thumbnail, QString("/data/hidden.png"));
}

TEST(TextFit, LongestPrefixThatFits) {
  // Ten pixels a character, the ellipsis included.
  const auto measure = [](const QString& s) { return int(s.size()) * 10; };
  const QString forty = QString("abcdefghij").repeated(4);
  const QChar e(0x2026);
  // At width 100, nine characters and the ellipsis measure exactly 100; at 95, only eight and the
  // ellipsis (90) fit.
  EXPECT_EQ(ShortenTextFor(forty, 100, measure), forty.left(9) + e);
  EXPECT_EQ(ShortenTextFor(forty, 95, measure), forty.left(8) + e);
  EXPECT_EQ(ShortenTextFor(forty, 400, measure), forty);
  // "a" plus the ellipsis measures 20, more than 15, so the ellipsis alone comes back. For "a" at
  // 5 the ellipsis is returned even though its 10 pixels do not fit.
  EXPECT_EQ(ShortenTextFor("ab", 15, measure), QString(e));
  EXPECT_EQ(ShortenTextFor("a", 5, measure), QString(e));
  // Nothing fits: the search still ends.
  EXPECT_EQ(ShortenTextFor(forty, 0, [](const QString&) { return 1000; }).back(), e);
}

TEST(MarkerHints, PairedWithTheGroupsElementName) {
  // Each entry is a name, a colon and a hint, and the entries are joined by semicolons.
  const QString keyword = "SEQUENCE:Delete Presentation;ALBUM:Remove album;IMAGEGROUP:Time: 5:30";
  const struct {
    const char *element, *hint;
  } cases[] = {
      {"SEQUENCE", "Delete Presentation"},
      {"Album", "Remove album"},    // names without regard to case
      {"IMAGEGROUP", "Time= 5=30"}, // a colon inside a hint
      {"SEQUENCES", ""},            // a longer name is another name
      {"ALBU", ""},                 // and so is a prefix
      {"", ""},
  };
  // The IMAGEGROUP hint comes back with each colon after the name's own colon turned into "=", so
  // "Time: 5:30" becomes "Time= 5=30".
  for (const auto& c : cases)
    EXPECT_EQ(MarkerHintFor(keyword, c.element), QString(c.hint)) << c.element;
  EXPECT_EQ(MarkerHintFor("SEQUENCE", "SEQUENCE"), QString()) << "a name without its hint";
  // An entry without a colon, or one with an empty hint, gives an empty hint.
  EXPECT_EQ(MarkerHintFor("SEQUENCE:;ALBUM:Remove", "SEQUENCE"), QString());
}

TEST(TextFit, CaptionWrapsAtSpacesIntoItsLines) {
  const auto measure = [](const QString& s) { return int(s.size()) * 10; };
  const QChar e(0x2026);
  struct Case {
    const char* text;
    int width, lines;
    QStringList want;
  };
  // At 10 pixels a character and width 100, "How the bite" would be 120, so the break falls after
  // "How the", and "bite works" fills exactly 100. Runs of spaces collapse and spaces at the ends
  // are dropped.
  const Case cases[] = {
      {"How the bite works", 100, 2, {"How the", "bite works"}},
      {"How the bite works", 200, 2, {"How the bite works"}},
      {"  Opening   and closing ", 110, 2, {"Opening and", "closing"}},
      // More text than lines: the last line ends in the ellipsis; one line only is the shortened text.
      {"Straightening teeth with aligners", 100, 2, {QString("Straighte") + e, QString("teeth wit") + e}},
      {"How the bite works", 100, 1, {QString("How the b") + e}},
      {"", 100, 2, {}},
  };
  // In the long case, "Straightening" alone is too wide and is shortened. "teeth with" would fit
  // in 100, but more text follows on the last line, so it too is cut to nine characters plus the
  // ellipsis.
  for (const Case& c : cases)
    EXPECT_EQ(WrapCaption(c.text, c.width, c.lines, measure), c.want) << c.text << " " << c.width;
}

TEST(JpegSize, HeaderSegments) {
  // The reader hands out the bytes at an offset; mid past the end gives a shorter or empty array,
  // which is how truncation reaches the parser.
  auto reader = [](const QByteArray& bytes) { return [bytes](qint64 at, int count) { return bytes.mid(at, count); }; };
  const QByteArray soi("\xFF\xD8", 2), app0("\xFF\xE0\x00\x04\x00\x00", 6);
  const QByteArray sof("\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80", 9); // 640 x 480
  EXPECT_EQ(JpegFrameSize(reader(soi + app0 + sof)), QSize(640, 480));
  EXPECT_EQ(JpegFrameSize(reader(soi + QByteArray("\xFF\xC1\x00\x11\x08\x00\x10\x00\x20", 9))), QSize(32, 16));
  const struct {
    const char* why;
    QByteArray bytes;
  } bad[] = {
      {"length 0", soi + QByteArray("\xFF\xE0\x00\x00", 4) + sof},
      {"length 1", soi + QByteArray("\xFF\xE0\x00\x01", 4) + sof},
      {"past the end", soi + QByteArray("\xFF\xE0\x7F\xFF", 4) + sof},
      {"truncated frame", soi + app0 + sof.left(7)},
      {"not a JPEG", QByteArray("\x89PNG", 4)},
      {"empty", QByteArray()},
  };
  // Every bad header gives a result that converts to false rather than a size.
  for (const auto& b : bad)
    EXPECT_FALSE(JpegFrameSize(reader(b.bytes))) << b.why;
}

TEST(ContrastColor, KnownColours) {
  const struct {
    // plain, bias and white are the expected results of ContrastColor, ContrastColorBias and
    // ContrastColorBiasWhite for each colour.
    TColor color, plain, bias, white;
  } cases[] = {
      {0xFFFFFF, 0x000000, 0x000000, 0x000000},          {0x000000, 0xFFFFFF, 0x57CCFD, 0xFFFFFF},
      {0x0000FF, 0xFFFF00, 0x57CCFD, 0xFFFFFF},          {0xFF0000, 0x57CCFD, 0x57CCFD, 0xFFFFFF},
      {kUpdatedTileColor, 0x57CCFD, 0x57CCFD, 0xFFFFFF},
  };
  TContrastColors colors;
  // The second round answers from memory; the third computes again after the memory was freed.
  for (int round = 0; round < 3; ++round) {
    // Clear empties the memory before round 2, so the recomputed answers must match the remembered
    // ones.
    if (round == 2) colors.Clear();
    for (const auto& c : cases) {
      EXPECT_EQ(colors.ContrastColor(c.color), c.plain) << std::hex << c.color;
      EXPECT_EQ(colors.ContrastColorBias(c.color), c.bias) << std::hex << c.color;
      EXPECT_EQ(colors.ContrastColorBiasWhite(c.color), c.white) << std::hex << c.color;
    }
  }
}

TEST(TileHighlight, BoxOfAList) {
  const struct {
    const char *element, *sequenceTag;
    TListBoxKind want;
  } cases[] = {
      {"SEQUENCE", "SEQUENCE", lbSequences},
      {"PRESENTATION", "SEQUENCE", lbPresentations},
      {"PRESENTATION", "PRESENTATION", lbSequences}, // the presentations stand in for the user's own
      {"PRESENTATIONS", "SEQUENCE", lbPresentations},
      {"MOVIEGROUP", "SEQUENCE", lbMovies},
      {"MOVIES", "SEQUENCE", lbMovies},
      {"IMAGEGROUP", "SEQUENCE", lbPictures},
      {"IMAGES", "SEQUENCE", lbPictures},
      {"ALBUM", "SEQUENCE", lbPictures},
      {"Album", "SEQUENCE", lbNone}, // names compare with case
      {"MOVIE", "SEQUENCE", lbNone},
      {"", "", lbNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListBoxOf(c.element, c.sequenceTag), c.want) << c.element << " / " << c.sequenceTag;
  // ListBoxName gives the scroll box's control name, and null for lbNone.
  EXPECT_STREQ(ListBoxName(lbPictures), "sbPictures");
  EXPECT_EQ(ListBoxName(lbNone), nullptr);
}

TEST(TileHighlight, MarksAndTheirText) {
  // Text colours stand for what they were computed from.
  const auto contrastWhite = [](TColor c) { return c ^ 0xFFFFFF; };
  const TTileTextStyle plain, overlap{true, false}, screen{true, true};
  const struct {
    const char* why;
    TTileState state;
    TTileTextStyle style;
    TColor fill, pen, text;
    bool newScreen;
  } cases[] = {
      {"nothing", {}, plain, kPanel, kPanel, kPanel ^ 0xFFFFFF, false},
      {"current beats updated",
       {true, true, true, false},
       overlap,
       kHighlightTileColor,
       kHighlightTileColor,
       kHighlightTileColor ^ 0xFFFFFF,
       false},
      {"updated beats moved",
       {false, true, true, false},
       plain,
       kUpdatedTileColor,
       clBlack,
       kUpdatedTileColor ^ 0xFFFFFF,
       false},
      {"moved",
       {false, false, true, false},
       overlap,
       kMovedTileColor,
       kMovedTileColor,
       kMovedTileColor ^ 0xFFFFFF,
       false},
      {"screen, updated",
       {false, true, false, false},
       screen,
       kUpdatedTileColor,
       kUpdatedTileColor,
       kUpdatedTileColor ^ 0xFFFFFF,
       true},
      {"screen, moved", {false, false, true, false}, screen, kMovedTileColor, kMovedTileColor, clBlack, false},
      {"screen, current",
       {true, false, false, false},
       screen,
       kHighlightTileColor,
       kHighlightTileColor,
       clBlack,
       false},
  };
  // The pen follows the fill except for an updated tile in plain style, which gets a black pen. In
  // screen style a moved or current tile gets black text instead of the contrast colour, and only
  // the updated one raises newScreen.
  for (const auto& c : cases) {
    const TTileHighlight h = TileHighlight(c.state, c.style, kPanel, contrastWhite);
    EXPECT_EQ(h.fill, c.fill) << c.why;
    EXPECT_EQ(h.pen, c.pen) << c.why;
    EXPECT_EQ(h.text, c.text) << c.why;
    EXPECT_EQ(h.newScreen, c.newScreen) << c.why;
    EXPECT_FALSE(h.searchMarker) << c.why;
  }
  // Only the fourth state flag raises the search marker, and no state in the table sets it.
  EXPECT_TRUE(TileHighlight({false, false, false, true}, plain, kPanel, contrastWhite).searchMarker);
}
