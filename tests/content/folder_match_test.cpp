// Folders match by whole folder names: C:\Pics holds C:\Pics\Sub\x.jpg, never C:\Pics2\y.jpg; and masked
// session entries come back exactly, line breaks included.
#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/FolderMatch.h"
#include "content/HiddenEntries.h"

#include <gtest/gtest.h>

// IsInFolder holds for the folder and any folder below it; IsDirectlyInFolder holds for the folder
// itself only. Both ignore case and accept a trailing separator. A path equal to the folder is not
// in it, and an empty folder holds nothing.
TEST(FolderMatch, WholeFolderNames) {
  const struct {
    const char *file, *folder;
    bool in, directly;
  } cases[] = {
      {"C:\\Pics\\x.jpg", "C:\\Pics", true, true},
      {"C:\\Pics\\x.jpg", "C:\\Pics\\", true, true},
      {"c:\\pics\\X.JPG", "C:\\Pics", true, true},
      {"C:\\Pics\\Sub\\x.jpg", "C:\\Pics", true, false},
      {"C:\\Pics2\\y.jpg", "C:\\Pics", false, false},
      {"C:\\Pics", "C:\\Pics", false, false},
      {"C:\\Pics\\", "C:\\Pics", false, false},
      {"/home/u/Pics/a.png", "/home/u/Pics", true, true},
      {"/home/u/Pics/a.png", "/home/u/Pic", false, false},
      {"C:\\Pics\\x.jpg", "", false, false},
  };
  // Every case checks both functions, each with its own message.
  for (const auto& c : cases) {
    EXPECT_EQ(IsInFolder(c.file, c.folder), c.in) << c.file << " in " << c.folder;
    EXPECT_EQ(IsDirectlyInFolder(c.file, c.folder), c.directly) << c.file << " directly in " << c.folder;
  }
}

namespace {
// The IMAGES element in the content names placeholder.png in its Hidden attribute. In the user
// file, the favourites, the presentation and the recording each hold one picture directly in
// C:\Pics, one in C:\Pics\Sub and one in C:\Pics2. The recording opens with its session marker, so
// all three pictures belong to the current session.
class FolderMatchTree : public ::testing::Test {
protected:
  void SetUp() override {
    content.XMLFromString(QStringLiteral("<VELMORA><IMAGES Hidden=\"placeholder.png\"/></VELMORA>"));
    user.XMLFromString(QStringLiteral(
        "<VELMORA><FAVORITES><Image Name=\"C:\\Pics\\a.jpg\"/><Image Name=\"C:\\Pics\\Sub\\s.jpg\"/>"
        "<Image Name=\"C:\\Pics2\\b.jpg\"/><MOVIE Name=\"Open\"/></FAVORITES>"
        "<SEQUENCES><SEQUENCE Name=\"S\"><Image FILENAME=\"C:\\Pics\\a.jpg\"/><Image "
        "FILENAME=\"C:\\Pics\\Sub\\s.jpg\"/>"
        "<Image FILENAME=\"C:\\Pics2\\b.jpg\"/></SEQUENCE></SEQUENCES>"
        "<ALBUMS><ALBUM FOLDER=\"C:\\Pics\" SEQ=\"1\"/><ALBUM FOLDER=\"C:\\Pics2\" SEQ=\"2\"/></ALBUMS>"
        "<RECORDING><SESSIONMARKER/><Image FILENAME=\"C:\\Pics\\a.jpg\"/><Image FILENAME=\"C:\\Pics\\Sub\\s.jpg\"/>"
        "<Image FILENAME=\"C:\\Pics2\\b.jpg\"/></RECORDING></VELMORA>"));
    TXMLElement* u = user.GetElement(0);
    store.PredefinedImagesXML = content.GetElement(0)->GetFirstElementByName(cv::IMAGES);
    BindUserLists(store, u);
  }
  TTestHost host;
  TContentStore store{host};
  TAlbums& albums = store.Albums();
  TXML content, user;
};
} // namespace

TEST_F(FolderMatchTree, HidingMatchesWholeNames) {
  // Only the C:\Pics album is marked; the C:\Pics2 album does not match, although its folder name
  // begins the same way.
  store.SetImageHidden(true, "C:\\Pics");
  EXPECT_EQ(store.AlbumsXML->GetElement(0)->GetAttribute(cv::Hidden), cv::Y);
  EXPECT_FALSE(store.AlbumsXML->GetElement(1)->hasAttribute(cv::Hidden));
  // Presentation pictures: the folder itself only.
  TXMLElement* s = store.SequencesXML->GetElement(0);
  EXPECT_EQ(s->GetElement(0)->GetAttribute(cv::Hidden), cv::Y);
  EXPECT_FALSE(s->GetElement(1)->hasAttribute(cv::Hidden));
  EXPECT_FALSE(s->GetElement(2)->hasAttribute(cv::Hidden));
  // Session entries: the folder and below it.
  TXMLElement* rec = store.SessionRecordXML;
  EXPECT_TRUE(IsMaskedSessionEntry(rec->GetElement(1)));
  EXPECT_TRUE(IsMaskedSessionEntry(rec->GetElement(2)));
  EXPECT_FALSE(IsMaskedSessionEntry(rec->GetElement(3)));
}

TEST_F(FolderMatchTree, DisplayImageOfAHiddenAlbum) {
  store.AlbumsXML->GetElement(0)->SetAttribute(cv::Hidden, cv::Y);
  TXMLElement* s = store.SequencesXML->GetElement(0);
  // A picture under a hidden album's folder, directly or below it, shows the placeholder named by
  // the IMAGES element; any other picture shows its FILENAME.
  EXPECT_EQ(albums.GetDisplayImage(s->GetElement(0)), QString("placeholder.png"));
  EXPECT_EQ(albums.GetDisplayImage(s->GetElement(1)), QString("placeholder.png")); // below the folder
  EXPECT_EQ(albums.GetDisplayImage(s->GetElement(2)), QString("C:\\Pics2\\b.jpg"));
  // The innermost album decides.
  TXMLElement* sub = store.AlbumsXML->NewElement(cv::ALBUM);
  sub->SetAttribute(cv::FOLDER, "C:\\Pics\\Sub");
  // With C:\Pics\Sub added as an album, not hidden, it is the one that holds s.jpg, so s.jpg shows
  // itself again.
  EXPECT_EQ(albums.AlbumOfFile("C:\\Pics\\Sub\\s.jpg"), sub);
  EXPECT_EQ(albums.GetDisplayImage(s->GetElement(1)), QString("C:\\Pics\\Sub\\s.jpg"));
}

TEST_F(FolderMatchTree, RemovingAnAlbumDropsItsFavoritesOnly) {
  // Removing the C:\Pics album drops the favourites for a.jpg and for Sub\s.jpg, which lies below
  // that folder; the C:\Pics2 picture and the movie stay.
  albums.RemoveAlbum(store.AlbumsXML->GetElement(0));
  EXPECT_EQ(store.AlbumsXML->ElementCount(), 1);
  EXPECT_EQ(store.AlbumsXML->GetElement(0)->GetAttribute(cv::FOLDER), QString("C:\\Pics2"));
  EXPECT_EQ(Names(store.FavoritesXML), QString("C:\\Pics2\\b.jpg,Open"));
}

TEST(HiddenEntries, MaskingKeepsLineBreaks) {
  TXMLElement entry(nullptr, cv::Image);
  entry.SetAttribute(cv::Name, "x");
  entry.SetAttribute(cv::FILENAME, "C:\\Pics\\x.jpg");
  entry.SetAttribute(cv::NOTES, "first line\r\nsecond line\nthird");
  entry.SetAttribute(cv::DISPLAYNAME, "a=b");
  entry.SetAttribute(cv::TIMESTAMP, "7");
  const QString before = entry.Attributes().Text();
  // The NOTES value holds both CRLF and LF breaks, and DISPLAYNAME holds an '='. Masking replaces
  // FILENAME, while UnmaskedAttribute still reads each original value exactly.
  MaskHiddenSessionEntry(&entry);
  EXPECT_EQ(entry.GetAttribute(cv::FILENAME), QString("A hidden image was shown"));
  EXPECT_EQ(UnmaskedAttribute(&entry, cv::NOTES), QString("first line\r\nsecond line\nthird"));
  EXPECT_EQ(UnmaskedAttribute(&entry, cv::FILENAME), QString("C:\\Pics\\x.jpg"));
  UnmaskHiddenSessionEntry(&entry);
  // After unmasking, the whole attribute text matches what it was before masking.
  EXPECT_EQ(entry.Attributes().Text(), before);
  EXPECT_EQ(entry.GetAttribute(cv::NOTES), QString("first line\r\nsecond line\nthird"));
  // An entry kept by an earlier version (no line breaks, no marks) reads unchanged.
  TXMLElement old(nullptr, cv::Image);
  old.SetAttribute(cv::UNHIDDEN, "Name=y\r\nFILENAME=C:\\Pics\\y.jpg");
  UnmaskHiddenSessionEntry(&old);
  // Name and FILENAME come back from the two CRLF-separated lines of UNHIDDEN.
  EXPECT_EQ(old.GetAttribute(cv::FILENAME), QString("C:\\Pics\\y.jpg"));
  EXPECT_EQ(old.GetAttribute(cv::Name), QString("y"));
}
