// Presentation files: export and import of presentations with the user's pictures, hostile files, name clashes.
#include "foundation/base64/Base64.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "library/PresentationFiles.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Encodes a 4×4 image of one colour as PNG bytes in memory, so tests can tell pictures apart by
// content: equal colours give equal bytes.
QByteArray Png(QRgb colour) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Each test gets a fresh temporary folder and an empty SEQUENCES list wired into the store. The
// TPresentationFiles under test copies imported pictures into the "imported" subfolder.
class PresentationFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // The store holds only a raw pointer to this list, so the fixture's unique_ptr owns it.
    list = std::make_unique<TXMLElement>(nullptr, cv::SEQUENCES);
    store.SequencesXML = list.get();
    // The trailing slash lets tests build picture paths as album + "name.png".
    album = tmp.path() + "/album/";
    // Must name the same folder given to files below, or Imported() points elsewhere.
    imported = tmp.path() + "/imported";
    QDir().mkpath(album);
  }
  QString Imported(const QString& name) const { return imported + "/" + name; }
  // A file holding one presentation whose picture is embedded as given.
  QString HostileFile(const QString& fileName, const QString& data) {
    // Every call overwrites the same file. The MOVIE keeps the presentation non-empty, so a
    // dropped picture can be checked without losing the import.
    const QString path = tmp.path() + "/hostile.qvf";
    WriteTextFile(path, "<SEQUENCE Name=\"h\">\r\n<Image FILENAME=\"" + fileName + "\">" + data +
                            "</Image>\r\n<MOVIE Name=\"m\"/>\r\n</SEQUENCE>\r\n");
    return path;
  }
  TXMLElement* Presentation(const QString& name, const QString& picture) {
    TXMLElement* p = list->NewElement(cv::SEQUENCE);
    p->SetAttribute(cv::Name, name);
    p->SetAttribute(cv::DISPLAYNAME, name);
    p->NewElement(cv::Image)->SetAttribute(cv::FILENAME, picture);
    p->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "Bite");
    return p;
  }
  // Mirrors the window's two steps: a Read failure becomes an import with no first presentation,
  // no dropped pictures and the read error; otherwise Import takes ownership of the root.
  TPresentationImport ImportFile(const QString& path) {
    QString error;
    auto root = files.Read(path, error);
    if (!root) return TPresentationImport{nullptr, 0, error};
    return files.Import(std::move(root));
  }

  // Members are built in declaration order, so tmp exists before files' initializer asks for its
  // path.
  QTemporaryDir tmp;
  QString album, imported;
  TContentStore store;
  std::unique_ptr<TXMLElement> list;
  TPresentationFiles files{store, tmp.path() + "/imported"};
};

TEST_F(PresentationFiles, RoundTripCarriesThePictureAndImportingTwiceReusesIt) {
  const QByteArray png = Png(qRgb(200, 10, 10));
  WriteFileAtomic(album + "smile.png", png);
  TXMLElement* source = Presentation("Intro", album + "smile.png");
  QStringList warnings;
  auto exported = files.ExportOne(source, warnings);
  EXPECT_TRUE(warnings.isEmpty());
  const QString path = tmp.path() + "/out.qvf";
  ASSERT_TRUE(files.Write(path, *exported));

  // "Intro" is already in the list as the source, so the import is renamed "Intro (1)". Its
  // embedded picture lands in the imported folder, and the element keeps only the new FILENAME.
  TPresentationImport first = ImportFile(path);
  ASSERT_TRUE(first.error.isEmpty());
  ASSERT_TRUE(first.first);
  EXPECT_EQ(first.first->GetAttribute(cv::Name), "Intro (1)");
  TXMLElement* picture = first.first->GetFirstElementByName(cv::Image);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetAttribute(cv::FILENAME), Imported("smile.png"));
  EXPECT_TRUE(picture->Value().isEmpty());
  EXPECT_EQ(ReadFileBytes(Imported("smile.png"), 1 << 20), png);
  EXPECT_TRUE(first.first->GetFirstElementByName(cv::MOVIE));

  // Identical bytes reuse the existing copy, leaving one file in the folder.
  TPresentationImport second = ImportFile(path);
  ASSERT_TRUE(second.first);
  EXPECT_EQ(second.first->GetAttribute(cv::Name), "Intro (2)");
  EXPECT_EQ(second.first->GetAttribute(cv::DISPLAYNAME), "Intro (2)");
  EXPECT_EQ(second.first->GetFirstElementByName(cv::Image)->GetAttribute(cv::FILENAME), Imported("smile.png"));
  EXPECT_EQ(QDir(imported).entryList(QDir::Files).size(), 1);
}

TEST_F(PresentationFiles, OtherPicturesOfTheSameNameAreNumbered) {
  QDir().mkpath(imported);
  WriteFileAtomic(Imported("photo.png"), Png(qRgb(1, 1, 1)));
  // photo.png already holds colour 1. Colour 2 takes photo_1 and colour 3 photo_2. Colour 2 again
  // matches photo_1's bytes and reuses it.
  const QStringList expected = {"photo_1.png", "photo_2.png", "photo_1.png"};
  const QRgb colours[] = {qRgb(2, 2, 2), qRgb(3, 3, 3), qRgb(2, 2, 2)};
  for (int i = 0; i < 3; ++i) {
    const QString data = QString::fromLatin1(Base64Encode(Png(colours[i])));
    // Only the last part of the Windows path, photo.png, names the copy.
    TPresentationImport result = ImportFile(HostileFile("C:\\Users\\x\\photo.png", data));
    ASSERT_TRUE(result.first) << i;
    EXPECT_EQ(result.first->GetFirstElementByName(cv::Image)->GetAttribute(cv::FILENAME), Imported(expected[i])) << i;
  }
}

TEST_F(PresentationFiles, HostilePicturesAreDroppedAndNothingLeavesTheFolder) {
  const QString png = QString::fromLatin1(Base64Encode(Png(qRgb(9, 9, 9))));
  const struct {
    const char* name;
    QString data;
  } cases[] = {
      {"..\\..\\x.jpg", "not base64 at all!"},
      {"../../x.desktop", png},
      {"/etc/x", png},
      {"x.sh", png},
      {"folder/", png},
      {"..", png},
      {"a/..", png},
      {"bytes.png", QString::fromLatin1(Base64Encode("just some text"))},
      {"foreign.png", ""},
      {"bad.png", png.left(8) + "%%%%" + png.mid(8)},
  };
  for (const auto& c : cases) {
    TPresentationImport result = ImportFile(HostileFile(c.name, c.data));
    ASSERT_TRUE(result.first) << c.name;
    EXPECT_EQ(result.droppedPictures, 1) << c.name;
    EXPECT_FALSE(result.first->GetFirstElementByName(cv::Image)) << c.name;
    EXPECT_TRUE(result.first->GetFirstElementByName(cv::MOVIE)) << c.name;
  }
  // No dropped case may write anything, inside the folder or above it.
  EXPECT_TRUE(QDir(imported).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/x.desktop"));

  // The last part of a path that tries to leave the folder is all that is kept.
  TPresentationImport result = ImportFile(HostileFile("../../escape.png", png));
  // "../../escape.png" is kept as just escape.png inside the imported folder.
  ASSERT_EQ(result.droppedPictures, 0);
  EXPECT_EQ(result.first->GetFirstElementByName(cv::Image)->GetAttribute(cv::FILENAME), Imported("escape.png"));
}

TEST_F(PresentationFiles, UnreadableFilesAndWrongRootsAreRefused) {
  const QString big = tmp.path() + "/big.qvf";
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit is enough to be refused before parsing.
    ASSERT_TRUE(f.resize(kMaxPresentationFileSize + 1));
  }
  QString error;
  EXPECT_FALSE(files.Read(big, error));
  EXPECT_EQ(error, TPresentationFiles::kReadError);
  error.clear();
  EXPECT_FALSE(files.Read(tmp.path() + "/missing.qvf", error));
  EXPECT_EQ(error, TPresentationFiles::kReadError);

  const QString root = tmp.path() + "/root.qvf";
  // The presentation is wrapped in another root element; Import refuses it as incorrect and adds
  // nothing.
  WriteTextFile(root, "<VELMORA><SEQUENCE Name=\"a\"/></VELMORA>\r\n");
  const int before = list->ElementCount();
  EXPECT_EQ(ImportFile(root).error, TPresentationFiles::kIncorrect);
  EXPECT_EQ(list->ElementCount(), before);
}

TEST_F(PresentationFiles, ExportAllNamesEveryPresentationUniquelyOnImport) {
  // Warnings arise for the missing picture of A and the non-picture notes.txt of B; the text's
  // bytes must not appear encoded in the export.
  Presentation("A", album + "missing.png");
  Presentation("B", album + "notes.txt");
  WriteFileAtomic(album + "notes.txt", "secret");
  list->NewElement(cv::SEQUENCE); // the blank one is not exported
  QStringList warnings;
  auto all = files.ExportAll(warnings);
  EXPECT_EQ(all->ElementCount(), 2);
  ASSERT_EQ(warnings.size(), 2);
  EXPECT_TRUE(warnings[0].contains(album + "missing.png"));
  EXPECT_FALSE(all->AsString().contains(QString::fromLatin1(Base64Encode("secret"))));

  // Neither picture travels, so both are counted as dropped on import, while A and B still arrive
  // renamed "(1)".
  TPresentationImport result = files.Import(std::move(all));
  ASSERT_TRUE(result.first);
  EXPECT_EQ(result.first->GetAttribute(cv::Name), "A (1)");
  EXPECT_EQ(result.droppedPictures, 2);
  // The imported presentations follow one another in file order, B right after A.
  TXMLElement* b = list->GetElement(list->IndexOfElement(result.first) + 1);
  EXPECT_EQ(b->GetAttribute(cv::DISPLAYNAME), "B (1)");
  // The short name defaults to the display name and is unique among the short names only.
  EXPECT_EQ(b->GetAttribute(cv::SHORTDISPLAYNAME), "B");
  // The blank presentation stays at the end after an import.
  EXPECT_TRUE(list->GetElement(list->ElementCount() - 1)->GetAttribute(cv::Name).isEmpty());
}

TEST_F(PresentationFiles, ReadsWindows1252Files) {
  const QString path = tmp.path() + "/old.mvx";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The byte 0xE9 is not valid UTF-8, so the name only reads as "Café" if the file is decoded as
  // Windows-1252.
  f.write("<SEQUENCE Name=\"Caf\xe9\"/>\r\n");
  f.close();
  QString error;
  auto root = files.Read(path, error);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetAttribute(cv::Name), QString::fromUtf8("Caf\u00e9"));
}

TEST_F(PresentationFiles, ExportFileNameDropsForbiddenCharacters) {
  TXMLElement p(nullptr, cv::SEQUENCE);
  p.SetAttribute(cv::Name, "n");
  // Slash, colon, dot, asterisk, question mark and the trailing spaces all vanish, leaving
  // "abcde".
  p.SetAttribute(cv::DISPLAYNAME, "a/b:c.d*e?  ");
  EXPECT_EQ(TPresentationFiles::ExportFileName(&p), "abcde");
}
} // namespace
