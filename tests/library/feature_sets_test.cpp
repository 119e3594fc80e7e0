// The feature-set page's grid: the number of columns for an area and a product setting, the rectangles with and
// without filling the gap, one name size for all tiles, the update badge, and selecting a set by either name.
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "library/FeatureSetGrid.h"
#include "library/FeatureSets.h"

#include <gtest/gtest.h>

// Each row gives the set count, the area's width and height, the product setting, and the columns
// expected. The table shows that "2" forces two columns, while "0", "x" and "-1" are treated like
// no setting. A zero height gives one column and a zero width gives one column per set. A setting
// of "5" with two sets gives two columns, and no sets still gives one column.
TEST(FeatureSetGrid, Columns) {
  const struct {
    int count, width, height;
    const char* product;
    int columns;
  } cases[] = {
      {9, 800, 600, "", 3},  {8, 800, 600, "", 3},   {9, 800, 600, "2", 2}, {9, 800, 600, "0", 3},
      {9, 800, 600, "x", 3}, {9, 800, 600, "-1", 3}, {9, 800, 0, "", 1},    {9, 0, 600, "", 9},
      {2, 800, 600, "5", 2}, {1, 800, 600, "", 1},   {0, 800, 600, "", 1},  {16, 800, 600, "", 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FeatureSetColumns(c.count, c.width, c.height, c.product), c.columns)
        << c.count << " in " << c.width << "x" << c.height << " product " << c.product;
}

// The area inside the 5-pixel margins is 300 wide, so each of the 3 columns is 100 apart. Each
// cell starts 2 in from its slot and is 98 wide: cell 0 is at 7, cell 1 at 107, cell 2 at 207.
// With 8 sets, the third row holds only two tiles, which leaves the cell in row 3, column 3 empty.
TEST(FeatureSetGrid, CellsFillTheGap) {
  TFeatureSetGridLayout g;
  g.count = 8;
  g.columns = 3;
  g.client = QRect(0, 0, 310, 310);
  g.margins = QMargins(5, 5, 5, 5);
  g.tilePadding = 2;
  g.fillGap = false;
  const std::vector<QRect> plain = FeatureSetCells(g);
  ASSERT_EQ(plain.size(), 8u);
  EXPECT_EQ(plain[0], QRect(7, 7, 98, 98));
  EXPECT_EQ(plain[4], QRect(107, 107, 98, 98));
  EXPECT_EQ(plain[5], QRect(207, 107, 98, 98));
  // Only the cells that border the free space change. The other cells, such as cell 0, keep their
  // plain rectangle.
  g.fillGap = true;
  const std::vector<QRect> filled = FeatureSetCells(g);
  EXPECT_EQ(filled[0], plain[0]);
  // Above the empty cell of row 3: reaches the bottom and the right edge.
  EXPECT_EQ(filled[5], QRect(207, 107, 96, 198));
  // Last row, middle column: reaches the bottom; last column of row 1: the right edge.
  EXPECT_EQ(filled[7], QRect(107, 207, 98, 98));
  EXPECT_EQ(filled[2], QRect(207, 7, 96, 98));
  // In down-then-across order, the columns fill first: set 1 is in column 1, row 2, and set 3
  // starts column 2. Set 7 is now the one above the empty cell, so it takes the stretched
  // rectangle that set 5 had before.
  g.acrossThenDown = false;
  const std::vector<QRect> down = FeatureSetCells(g);
  EXPECT_EQ(down[1], QRect(7, 107, 98, 98));
  EXPECT_EQ(down[3], QRect(107, 7, 98, 98));
  EXPECT_EQ(down[7], QRect(207, 107, 96, 198));
}

// With a client of zero height, every cell has a height of 0 rather than a negative one.
TEST(FeatureSetGrid, ZeroHeightGivesEmptyCells) {
  TFeatureSetGridLayout g;
  g.count = 4;
  g.columns = 2;
  g.client = QRect(0, 0, 200, 0);
  g.margins = QMargins(5, 5, 5, 5);
  for (const QRect& r : FeatureSetCells(g))
    EXPECT_EQ(r.height(), 0);
}

// The callback records the size each tile is fitted from. Tile 2 cuts the size from 24 to 14, and
// the pass then starts again from tile 0 at 14. That is why tile 3 is never tried at 24 and there
// are seven calls in all.
TEST(FeatureSetGrid, OneFontSize) {
  // Tile 2 needs 14: tiles 0 and 1 are fitted again at 14, and the size never drops below the minimum.
  std::vector<int> starts;
  const int size = CommonFeatureSetFontSize(4, [&starts](int index, int start) {
    starts.push_back(start);
    return index == 2 ? std::min(start, 14) : start;
  });
  EXPECT_EQ(size, 14);
  EXPECT_EQ(starts, std::vector<int>({24, 24, 24, 14, 14, 14, 14}));
  // A callback that returns -5 for every tile is clamped up to the minimum size.
  EXPECT_EQ(CommonFeatureSetFontSize(3, [](int, int) { return -5; }), kMinFeatureSetFontSize);
}

// Zero, empty and non-numeric counts show no badge, counts 1 to 9 show as they are, and anything
// from 10 up shows "9+".
TEST(FeatureSetGrid, UpdateBadge) {
  const struct {
    const char *updates, *badge;
  } cases[] = {{"0", ""}, {"", ""}, {"x", ""}, {"1", "1"}, {"9", "9"}, {"10", "9+"}, {"12", "9+"}};
  for (const auto& c : cases)
    EXPECT_EQ(FeatureSetUpdateBadge(QString::fromLatin1(c.updates)), QString::fromLatin1(c.badge)) << c.updates;
}

// Scaled to the tile's width, 400x300 becomes 200x150, which covers the 100-high tile and is
// placed at the top. 400x100 would be only 50 high at that width, so it is scaled to the tile's
// height instead: it becomes 400 wide and sits at (200-400)/2 = -100. An empty picture gives an
// empty rectangle.
TEST(FeatureSetGrid, PictureCoversTheTile) {
  const struct {
    QSize picture, tile;
    QRect at;
  } cases[] = {
      {{400, 300}, {200, 100}, {0, 0, 200, 150}},    // tall enough at the tile's width
      {{400, 100}, {200, 100}, {-100, 0, 400, 100}}, // short: as tall as the tile, centred across
      {{200, 100}, {200, 100}, {0, 0, 200, 100}},
      {{0, 0}, {200, 100}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FeatureSetPictureRect(c.picture, c.tile), c.at) << c.picture.width() << "x" << c.picture.height();
}

// Across row 15, the left and right edge pixels are fully opaque. Pixel kGlowWidth-1 from the left
// edge keeps 255/kGlowWidth of the alpha, and from pixel kGlowWidth inward the glow is gone. The
// bottom edge fades in the same way.
TEST(FeatureSetGrid, GlowFadesFromTheEdges) {
  const QImage glow = FeatureSetGlow(QSize(40, 30));
  ASSERT_EQ(glow.size(), QSize(40, 30));
  EXPECT_EQ(glow.pixelColor(0, 15), QColor(253, 204, 87, 255));
  EXPECT_EQ(glow.pixelColor(39, 15).alpha(), 255);
  EXPECT_EQ(glow.pixelColor(kGlowWidth - 1, 15).alpha(), 255 / kGlowWidth);
  EXPECT_EQ(glow.pixelColor(kGlowWidth, 15).alpha(), 0);
  EXPECT_EQ(glow.pixelColor(20, 29 - kGlowWidth).alpha(), 0);
  EXPECT_EQ(glow.pixelColor(20, 29 - kGlowWidth + 1).alpha(), 255 / kGlowWidth);
}

namespace {
class FeatureSetSelection : public ::testing::Test {
protected:
  void SetUp() override {
    store.mainXML = std::make_unique<TXML>();
    store.mainXML->XMLFromString(QStringLiteral(
        "<VELMORA><PRESENTATIONS><PRESENTATION Name=\"P1\"/><PRESENTATION Name=\"P2\"/></PRESENTATIONS>"
        "<FEATURES><FEATURE Name=\"A\" DISPLAYNAME=\"Set A\"><PRESENTATION Name=\"P1\"/><PRESENTATION Name=\"P2\"/>"
        "<PRESENTATION Name=\"PX\"/></FEATURE>"
        "<FEATURE Name=\"B\" DISPLAYNAME=\"Set B\"><PRESENTATION Name=\"P2\"/></FEATURE></FEATURES></VELMORA>"));
    // The user notes give set B the SEQUENCE P2, which is what the test at 306 expects as B's
    // information presentation.
    notes.XMLFromString(QStringLiteral("<USERNOTES><FEATURE Name=\"B\" SEQUENCE=\"P2\"/></USERNOTES>"));
    TXMLElement* root = store.mainXML->GetFirstElementByName(cv::VELMORA);
    store.AllPresentationsXML = root->GetFirstElementByName(cv::PRESENTATIONS);
    store.FeaturesXML = root->GetFirstElementByName(cv::FEATURES);
    store.userNotesXML = notes.GetFirstElementByName(QStringLiteral("USERNOTES"));
    // p1 and p2 are the shared elements in AllPresentationsXML that the sets' references are
    // compared against.
    p1 = store.AllPresentationsXML->GetElement(0);
    p2 = store.AllPresentationsXML->GetElement(1);
  }
  TXMLElement* Set(int i) { return store.FeaturesXML->GetElement(i); }
  TContentStore store;
  TXML notes;
  TXMLElement *p1 = nullptr, *p2 = nullptr;
};
} // namespace

TEST_F(FeatureSetSelection, ByNameOrShownName) {
  const struct {
    const char* wanted;
    int previous; // -1: none
    int selected;
  } cases[] = {
      {"A", -1, 0}, {"Set B", -1, 1}, {"B", 0, 1}, {"set b", 1, 1}, {"a", 0, 0}, {"nope", -1, 0}, {"", 1, 1},
  };
  // The table shows that Name and DISPLAYNAME both match, without regard to case. An unknown name
  // with no previous set falls back to set 0, and an empty name keeps the previous set.
  for (const auto& c : cases) {
    const TFeatureSetChoice choice =
        SelectFeatureSet(store, QString::fromLatin1(c.wanted), c.previous < 0 ? nullptr : Set(c.previous));
    EXPECT_EQ(choice.set, Set(c.selected)) << c.wanted;
    // Selecting a set also points the store's PresentationsXML at that set.
    EXPECT_EQ(store.PresentationsXML, Set(c.selected)) << c.wanted;
  }
  EXPECT_EQ(FeatureSetNames(store), QStringList({"Set A", "Set B"}));
}

// After A is selected, its P1 and P2 entries are the very elements from AllPresentationsXML. PX
// has no presentation to match, so it stays as A's own child.
TEST_F(FeatureSetSelection, ReferencesBecomeSharedPresentations) {
  TFeatureSetChoice choice = SelectFeatureSet(store, QStringLiteral("A"), nullptr);
  TXMLElement* set = Set(0);
  ASSERT_EQ(set->ElementCount(), 3);
  EXPECT_EQ(set->GetElement(0), p1);
  EXPECT_EQ(set->GetElement(1), p2);
  TXMLElement* bare = set->GetElement(2);
  EXPECT_EQ(bare->Owner(), set);
  EXPECT_EQ(choice.infoPresentation, p1);
  // Twice: nothing shared is freed or replaced, the bare reference stays.
  choice = SelectFeatureSet(store, QStringLiteral("A"), set);
  EXPECT_EQ(set->GetElement(0), p1);
  EXPECT_EQ(set->GetElement(2), bare);
  // Selecting the set again leaves the shared p1 owned by AllPresentationsXML.
  EXPECT_EQ(p1->Owner(), store.AllPresentationsXML);
  // The user notes name the information presentation.
  EXPECT_EQ(SelectFeatureSet(store, QStringLiteral("B"), nullptr).infoPresentation, p2);
}

// PresentationsXML is set to p1 beforehand so that the fallback to AllPresentationsXML can be
// seen.
TEST_F(FeatureSetSelection, NoSets) {
  store.FeaturesXML->ClearElements();
  store.PresentationsXML = p1;
  EXPECT_EQ(SelectFeatureSet(store, QStringLiteral("A"), nullptr).set, nullptr);
  EXPECT_EQ(store.PresentationsXML, store.AllPresentationsXML) << "the presentations list keeps its presentations";
  EXPECT_TRUE(FeatureSetNames(store).isEmpty());
}
