// Albums: a folder's pictures listed in slices, the watch that tells when a folder changed, and adding and
// removing albums.
#include "tests/platform/UiTestEnvironment.h"

#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {
class Albums : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // A slice ends early once it has taken its time, which on a busy machine may come before a small folder's
    // few files are listed: the tests count entries, not time.
    albums.slice.MaxMillis = 1 << 30;
    user.XMLFromString(QStringLiteral("<VELMORA><FAVORITES/><ALBUMS><ALBUM FOLDER=\"C:\\Old\" SEQ=\"3\"/></ALBUMS>"
                                      "</VELMORA>"));
    store.FavoritesXML = user.GetElement(0)->GetFirstElementByName(cv::FAVORITES);
    store.AlbumsXML = user.GetElement(0)->GetFirstElementByName(cv::ALBUMS);
  }
  QString Folder(const QString& name) {
    QDir(tmp.path()).mkpath(name);
    return tmp.filePath(name);
  }
  static void Touch(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir tmp;
  TTestHost host;
  TContentStore store{host};
  TAlbums& albums = store.Albums();
  TXML user;
};
} // namespace

// The listing gives the names in the order shown; a picture gets its element, a child of the album, as it is first
// asked for, and keeps it.
TEST_F(Albums, PicturesOfAFolder) {
  const QString folder = Folder("pics");
  for (const char* name : {"b.JPG", "a.png", "c.jpeg", "d.bmp", "notes.txt", "e.gif"})
    Touch(folder + "/" + name);
  QDir(folder).mkdir("sub.jpg");
  TXMLElement* album = albums.AddAlbum(folder);
  ASSERT_TRUE(album);
  EXPECT_EQ(album->GetAttribute(cv::SEQ), QString("4"));
  EXPECT_EQ(albums.PictureCount(album), -1); // not listed yet
  bool complete = false;
  const QList<TXMLElement*> listed = albums.Pictures(album, complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(listed, QList<TXMLElement*>(4, nullptr));
  EXPECT_EQ(album->ElementCount(), 0);
  ASSERT_EQ(albums.PictureCount(album), 4);
  QStringList names;
  for (int i = 0; i < 4; ++i)
    names << albums.Picture(album, i)->GetAttribute(cv::DISPLAYNAME);
  EXPECT_EQ(names.join(','), QString("a.png,b.JPG,c.jpeg,d.bmp"));
  TXMLElement* b = albums.Picture(album, 1);
  EXPECT_EQ(b->Owner(), album);
  EXPECT_EQ(b->GetAttribute(cv::SHORTDISPLAYNAME), QString("b"));
  EXPECT_EQ(b->GetAttribute(cv::FILENAME), folder + "/b.JPG");
  EXPECT_TRUE(store.isFavorite(b));
  EXPECT_EQ(albums.PictureIndex(album, b), 1);
  EXPECT_EQ(albums.Picture(album, 4), nullptr);
  EXPECT_EQ(albums.Picture(album, -1), nullptr);
  // Listing again gives the elements made.
  const QList<TXMLElement*> again = albums.Pictures(album, complete);
  EXPECT_EQ(again[1], b);
  EXPECT_EQ(album->ElementCount(), 4);
  EXPECT_TRUE(albums.Watching());
}

// A large folder is listed without an element or a favourite for any picture; a picture asked for gets both, and
// only it. The store's lists take an album's pictures from the listing, in the order shown.
TEST_F(Albums, PicturesGetTheirElementsAsTheyAreAskedFor) {
  const QString folder = Folder("lazy");
  for (const char* name : {"IMG_2001.jpg", "scan_01.png", "IMG_2007.jpg", "IMG_2019.jpg"})
    Touch(folder + "/" + name);
  TXMLElement* album = store.AlbumsXML->NewElement(cv::ALBUM);
  album->SetAttribute(cv::FOLDER, folder);
  EXPECT_EQ(store.ListItemCount(album), 0); // not listed yet: its children, none
  bool complete = false;
  albums.Pictures(album, complete);
  ASSERT_TRUE(complete);
  EXPECT_EQ(album->ElementCount(), 0);
  EXPECT_EQ(store.FavoritesXML->ElementCount(), 0);
  ASSERT_EQ(store.ListItemCount(album), 4);
  TXMLElement* first = store.ListItemAt(album, 0);
  EXPECT_EQ(first->GetAttribute(cv::DISPLAYNAME), QString("IMG_2001.jpg"));
  EXPECT_EQ(album->ElementCount(), 1);
  EXPECT_EQ(store.FavoritesXML->ElementCount(), 1);
  EXPECT_EQ(store.ListItemAt(album, 0), first);
  EXPECT_EQ(album->ElementCount(), 1);
  // The next item is the next name, not the next file the folder listed.
  EXPECT_EQ(store.ListItemAt(album, 1)->GetAttribute(cv::DISPLAYNAME), QString("IMG_2007.jpg"));
  EXPECT_EQ(store.ListItemIndex(album, first), 0);
  EXPECT_EQ(store.ListItemAt(album, 4), nullptr);
  // Everything listed gets its element, for a search that looks at them all.
  albums.MakeListedPictures();
  EXPECT_EQ(album->ElementCount(), 4);
  EXPECT_EQ(store.FavoritesXML->ElementCount(), 4);
  // A picture of another album of the same folder is none of this one's.
  TXMLElement* twin = store.AlbumsXML->NewElement(cv::ALBUM);
  twin->SetAttribute(cv::FOLDER, folder);
  EXPECT_EQ(store.ListItemIndex(twin, first), -1);
  EXPECT_EQ(store.ListItemAt(twin, 0)->Owner(), twin);
  // A list that is no album: its children.
  TXMLElement* list = store.AlbumsXML->NewElement(cv::SEQUENCE);
  TXMLElement* only = list->NewElement(cv::Image);
  EXPECT_EQ(store.ListItemCount(list), 1);
  EXPECT_EQ(store.ListItemAt(list, 0), only);
  EXPECT_EQ(store.ListItemIndex(list, only), 0);
  EXPECT_EQ(store.ListItemIndex(list, first), -1);
}

TEST_F(Albums, SameFolderTwiceAndAFileRefused) {
  const QString folder = Folder("pics");
  Touch(folder + "/a.png");
  TXMLElement* album = albums.AddAlbum(folder);
  EXPECT_EQ(store.FavoritesXML->ElementCount(), 1);
  Touch(folder + "/b.png");
  EXPECT_EQ(albums.AddAlbum(folder), album);
  EXPECT_EQ(store.AlbumsXML->ElementCount(), 2);
  EXPECT_EQ(store.FavoritesXML->ElementCount(), 2); // the new picture only
  EXPECT_EQ(albums.AddAlbum(folder + "/a.png"), nullptr);
  EXPECT_EQ(albums.AddAlbum(tmp.filePath("missing")), nullptr);
  EXPECT_EQ(store.AlbumsXML->ElementCount(), 2);
}

TEST_F(Albums, LargeFolderInSlices) {
  const QString folder = Folder("many");
  for (int i = 0; i < 8000; ++i)
    Touch(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 4, 10, QChar('0')));
  albums.slice = {1000, 1 << 30};
  TXMLElement* album = albums.AddAlbum(folder);
  bool complete = true;
  // Each slice lists twice as many as the one before, so that showing the album after every slice costs, all
  // together, a few times showing it once.
  EXPECT_EQ(albums.Pictures(album, complete).size(), 1000);
  EXPECT_FALSE(complete);
  albums.rebuild = false; // the watch that began asked for one
  for (int listed : {3000, 7000}) {
    EXPECT_EQ(albums.Pictures(album, complete).size(), listed);
    EXPECT_FALSE(complete);
    EXPECT_FALSE(albums.rebuild);
  }
  const QList<TXMLElement*> all = albums.Pictures(album, complete);
  EXPECT_TRUE(complete);
  EXPECT_TRUE(albums.rebuild); // the completed listing asks for a rebuild
  ASSERT_EQ(all.size(), 8000);
  EXPECT_EQ(albums.Picture(album, 0)->GetAttribute(cv::DISPLAYNAME), QString("p0000.jpg"));
  EXPECT_EQ(albums.Picture(album, 7999)->GetAttribute(cv::DISPLAYNAME), QString("p7999.jpg"));
}

// Listed in slices, the pictures are in the order of their names (without regard to case) after every slice, not
// only once the folder is done; a picture given its element in an early slice keeps it wherever later names put it.
TEST_F(Albums, EverySliceInNameOrder) {
  const QString folder = Folder("mixed");
  const QStringList names = {"e.jpg", "B.jpg", "d.jpg", "a.jpg", "F.jpg", "c.jpg", "G.jpg"};
  for (const QString& name : names)
    Touch(folder + "/" + name);
  albums.slice = {2, 1 << 30};
  TXMLElement* album = albums.AddAlbum(folder);
  bool complete = false;
  QHash<TXMLElement*, QString> made;
  for (int turn = 0; turn < 5 && !complete; ++turn) {
    const qsizetype count = albums.Pictures(album, complete).size();
    QStringList shown;
    for (int i = 0; i < count; ++i) {
      TXMLElement* picture = albums.Picture(album, i);
      shown << picture->GetAttribute(cv::DISPLAYNAME);
      if (made.contains(picture)) {
        EXPECT_EQ(made[picture], shown.last()) << "turn " << turn;
      }
      made.insert(picture, shown.last());
    }
    QStringList byName = shown;
    byName.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shown, byName) << "turn " << turn;
  }
  ASSERT_TRUE(complete);
  EXPECT_EQ(albums.PictureCount(album), names.size());
  EXPECT_EQ(album->ElementCount(), names.size()); // each picture made once
}

// The pictures are the album's own children, each made once: one the user file brought is found again in whichever
// slice lists its file; one whose element went is made again as it is asked for, the others kept; another album of
// the same folder has children of its own.
TEST_F(Albums, EachPictureIsTheAlbumsOwnChildMadeOnce) {
  const QString folder = Folder("kept");
  for (int i = 0; i < 6; ++i)
    Touch(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i));
  TXMLElement* album = store.AlbumsXML->NewElement(cv::ALBUM);
  album->SetAttribute(cv::FOLDER, folder);
  // All but the first come from the user file: whatever order the folder lists them in, most come in later slices.
  std::vector<TXMLElement*> fromFile(6, nullptr);
  for (int i = 1; i < 6; ++i) {
    fromFile[size_t(i)] = album->NewElement(cv::Image);
    fromFile[size_t(i)]->SetAttribute(cv::FILENAME, QStringLiteral("%1/p%2.jpg").arg(folder).arg(i));
  }
  albums.slice = {2, 1 << 30};
  bool complete = false;
  QList<TXMLElement*> listed;
  for (int turn = 0; turn < 5 && !complete; ++turn)
    listed = albums.Pictures(album, complete);
  ASSERT_TRUE(complete);
  ASSERT_EQ(listed.size(), 6);
  EXPECT_EQ(listed[0], nullptr);
  for (int i = 1; i < 6; ++i)
    EXPECT_EQ(listed[i], fromFile[size_t(i)]) << i;
  QList<TXMLElement*> pictures;
  for (int i = 0; i < 6; ++i) {
    pictures << albums.Picture(album, i);
    EXPECT_EQ(pictures[i]->Owner(), album) << i;
    EXPECT_EQ(pictures[i]->GetAttribute(cv::FILENAME), QStringLiteral("%1/p%2.jpg").arg(folder).arg(i)) << i;
  }
  EXPECT_EQ(album->ElementCount(), 6);

  store.Removals().Delete(pictures[2]);
  EXPECT_EQ(albums.Pictures(album, complete)[2], nullptr);
  for (int i : {0, 1, 3, 4, 5})
    EXPECT_EQ(albums.Picture(album, i), pictures[i]) << i;
  TXMLElement* again = albums.Picture(album, 2);
  EXPECT_EQ(again->GetAttribute(cv::FILENAME), folder + "/p2.jpg");
  EXPECT_EQ(again->Owner(), album);
  EXPECT_EQ(album->ElementCount(), 6);

  TXMLElement* twin = store.AlbumsXML->NewElement(cv::ALBUM);
  twin->SetAttribute(cv::FOLDER, folder);
  EXPECT_EQ(albums.Pictures(twin, complete).size(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(albums.Picture(twin, i)->Owner(), twin) << i;
}

TEST_F(Albums, WatchedFolderTellsOfANewFile) {
  const QString folder = Folder("watched"), other = Folder("other");
  Touch(folder + "/a.png");
  TXMLElement* album = albums.AddAlbum(folder);
  bool complete = false;
  EXPECT_EQ(albums.Pictures(album, complete).size(), 1);
  albums.WatchAlbumFolder(folder); // a second time: still one watch
  albums.WatchAlbumFolder(other);
  EXPECT_EQ(albums.CheckWatchAlbumFolder(), QString());
  Touch(folder + "/b.png");
  QString changed;
  EXPECT_TRUE(ProcessUntil([&] {
    if (changed.isEmpty()) changed = albums.CheckWatchAlbumFolder();
    return !changed.isEmpty();
  }));
  EXPECT_EQ(changed, folder);
  EXPECT_EQ(albums.Pictures(album, complete).size(), 2);
  // Ending one watch leaves the other; a refused folder is not watched.
  albums.EndWatchAlbumFolders(folder);
  EXPECT_TRUE(albums.Watching());
  QStringList logged;
  albums.Log = [&](const QString& text) { logged << text; };
  albums.WatchAlbumFolder(tmp.filePath("missing"));
  EXPECT_EQ(logged.size(), 1);
  albums.EndWatchAlbumFolders(QString());
  EXPECT_FALSE(albums.Watching());
}

TEST_F(Albums, RemovingKeepsTheFiles) {
  const QString folder = Folder("pics");
  Touch(folder + "/a.png");
  TXMLElement* album = albums.AddAlbum(folder);
  bool complete = false;
  albums.Pictures(album, complete);
  ASSERT_TRUE(albums.Watching());
  albums.RemoveAlbum(album);
  EXPECT_EQ(store.AlbumsXML->ElementCount(), 1);
  EXPECT_EQ(store.FavoritesXML->ElementCount(), 0);
  EXPECT_TRUE(QFile::exists(folder + "/a.png"));
  EXPECT_FALSE(albums.Watching());
}
