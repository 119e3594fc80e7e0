// The tiles of the albums page: the picture groups of the content first, then the user's albums, each with its
// title and preview; and the columns of tiles that fit a width.
#include "tests/content/ContentTestHost.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "foundation/xml/XMLModel.h"
#include "library/lists/AlbumTiles.h"

#include <gtest/gtest.h>

namespace {
class AlbumsPage : public ::testing::Test {
protected:
  void SetUp() override {
    user.XMLFromString(QStringLiteral("<VELMORA><ALBUMS><ALBUM FOLDER=\"C:\\Old\" SEQ=\"3\"/></ALBUMS></VELMORA>"));
    store.AlbumsXML = user.GetElement(0)->GetFirstElementByName(cv::ALBUMS);
  }
  TTestHost host;
  TContentStore store{host};
  TXML user;
};
} // namespace

TEST_F(AlbumsPage, Tiles) {
  TXML content;
  content.XMLFromString(QStringLiteral(
      "<IMAGEGROUPS><IMAGEGROUP DISPLAYNAME=\"Teeth\"><Image FILENAME=\"a.jpg\"/><Image THUMBNAIL=\"t.png\"/>"
      "</IMAGEGROUP><IMAGEGROUP Name=\"Plain\"><Image FILENAME=\"b.jpg\" THUMBNAIL=\"bt.png\"/></IMAGEGROUP>"
      "<NOTE/></IMAGEGROUPS>"));
  store.ImageGroupsXML = content.GetElement(0);
  TXMLElement* named = store.AlbumsXML->NewElement(cv::ALBUM);
  named->SetAttribute(cv::FOLDER, "/pics/Holiday/");
  named->SetAttribute(cv::SHORTDISPLAYNAME, "Summer");
  named->SetAttribute(cv::DISPLAYNAME, "Summer at the sea");
  TXMLElement* hidden = store.AlbumsXML->NewElement(cv::ALBUM);
  hidden->SetAttribute(cv::FOLDER, "/pics/Private");
  hidden->SetAttribute(cv::Hidden, cv::Y);
  const std::vector<TAlbumTileModel> tiles = AlbumTiles(store);
  ASSERT_EQ(tiles.size(), 5u);
  struct Want {
    const char *title, *preview;
    bool album, hidden, folder;
  };
  const Want want[] = {
      {"Teeth", "a.jpg", false, false, false},         // the first picture's file: it has no thumbnail
      {"Plain", "bt.png", false, false, false},        // the first picture's thumbnail
      {"Old", "C:\\Old", true, false, true},           // no name: the folder's last part
      {"Summer", "/pics/Holiday/", true, false, true}, // the short name first
      {"Private", "", true, true, false},              // hidden: the placeholder picture (none here)
  };
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i].title, QString(want[i].title)) << i;
    EXPECT_EQ(tiles[i].preview, QString(want[i].preview)) << i;
    EXPECT_EQ(tiles[i].album, want[i].album) << i;
    EXPECT_EQ(tiles[i].hidden, want[i].hidden) << i;
    EXPECT_EQ(tiles[i].folderPreview, want[i].folder) << i;
    EXPECT_EQ(tiles[i].hint, want[i].album ? tiles[i].element->GetAttribute(cv::FOLDER) : QString()) << i;
  }
}

TEST(AlbumLayout, ColumnsThatFit) {
  // Thumbnails of 90: pictures 120 wide, a tile 166 by 148, a column 167 wide and a row 149 tall.
  struct Case {
    int available, count, columns, width, height;
  };
  const Case cases[] = {
      {166, 3, 0, 0, 0},                             // not one column
      {167, 3, 1, 4 + 167 + 1, 6 + 4 * 149 + 1},     // one column: a row each, and one more
      {600, 7, 3, 4 + 3 * 167 + 1, 6 + 3 * 149 + 1}, // three columns
  };
  for (const Case& c : cases) {
    const TAlbumLayout l = AlbumLayout(90, c.available, c.count, QPoint(4, 6));
    EXPECT_EQ(l.picture, QSize(120, 90));
    EXPECT_EQ(l.preview, QRect(30, 30, 120, 90));
    EXPECT_EQ(l.tile, QSize(166, 148));
    EXPECT_EQ(l.columns, c.columns) << c.available;
    if (c.columns) {
      EXPECT_EQ(l.flow, QSize(c.width, c.height)) << c.available;
    }
  }
}
