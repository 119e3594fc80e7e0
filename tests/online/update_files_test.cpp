// Update files: dates, names, saving, server fields and the confinement of their paths.
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Unit tests of the update-file helpers: parsing DATE texts, reading FILESIZE, building file stems
// and root names, reading and saving update XML, checking server fields, and confining
// destinations. Each test calls the helpers directly, on literals or on files in a temporary
// folder. The UpdatePaths fixture builds a program folder, a data folder with a subfolder, and
// symbolic links from the data folder out to a sibling folder. These links let escapes through
// links be tried.
TEST(UpdateFiles, DatesParseByFixedPositionsWithDefaults) {
  // Fields are read by position: four digits of year, then two each. A missing or unreadable field
  // keeps its default, so "2026xx14" keeps month 1 yet still reads day 14, and an empty text gives
  // 1 January 2000.
  struct {
    const char* text;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"20261214103045", 2026, 12, 14, 10, 30, 45},
      {"20261214", 2026, 12, 14, 0, 0, 0},
      {"2026", 2026, 1, 1, 0, 0, 0},
      {"", 2000, 1, 1, 0, 0, 0},
      {"2026xx14", 2026, 1, 14, 0, 0, 0},
      {"20261231235959", 2026, 12, 31, 23, 59, 59},
  };
  for (const auto& c : cases) {
    const TDateTime expected = EncodeDate(c.year, c.month, c.day) + EncodeTime(c.hour, c.minute, c.second, 0);
    EXPECT_DOUBLE_EQ(ParseUpdateDate(QString::fromLatin1(c.text)), expected) << c.text;
  }
  // Fields that are present but out of range throw EConvertError instead of defaulting: month 13,
  // 30 February, hour 24, minute 60 and second 60.
  for (const char* bad : {"20261314", "20260230", "20261214240000", "20261214006000", "20261214000060"})
    EXPECT_THROW(ParseUpdateDate(QString::fromLatin1(bad)), EConvertError) << bad;
}

// FILESIZE is read as a 64-bit value, so sizes past 2147483647 keep their value; an absent,
// non-numeric, negative or overflowing text gives 0.
TEST(UpdateFiles, FileSizesReachPast2GiB) {
  struct {
    const char* text;
    int64_t size;
  } cases[] = {
      {"2147483647", 2147483647},
      {"2147483648", 2147483648},
      {"2362232012", 2362232012},
      {"1099511627776", 1099511627776},
      {"", 0},
      {"twelve", 0},
      {"-5", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    TXMLElement file(nullptr, QStringLiteral("FILE"));
    // The empty case leaves the attribute unset, so it tests a missing FILESIZE, not an empty one.
    if (*c.text) file.SetAttribute(QStringLiteral("FILESIZE"), QString::fromLatin1(c.text));
    EXPECT_EQ(UpdateFileSize(&file), c.size) << c.text;
  }
}

TEST(UpdateFiles, StemsAndRootNames) {
  TXML doc;
  TXMLElement* root = doc.NewElement(QStringLiteral("UPDATE"));
  root->SetAttribute(QStringLiteral("PRODUCT"), QStringLiteral("Velmora"));
  root->SetAttribute(QStringLiteral("VERSION"), QStringLiteral("1.2"));
  root->SetAttribute(QStringLiteral("DATE"), QStringLiteral("20261214000000"));
  // An UPDATE root's stem is product, version and date joined with no separator.
  EXPECT_EQ(UpdateFileStem(root), QStringLiteral("Velmora1.220261214000000"));
  root->SetName(QStringLiteral("INSTALL"));
  // An INSTALL root ignores PRODUCT, uses Initial, and puts a hyphen between version and date.
  EXPECT_EQ(UpdateFileStem(root), QStringLiteral("Initial1.2-20261214000000"));
  EXPECT_EQ(UpdateRootName(QStringLiteral("I")), QStringLiteral("INSTALL"));
  EXPECT_EQ(UpdateRootName(QStringLiteral("U")), QStringLiteral("UPDATE"));
}

// ReadUpdateXML records the file's path in FILENAME. SaveUpdateXML writes back to that path,
// leaves FILENAME out of the text while keeping it in memory, and keeps CRLF line ends.
TEST(UpdateFiles, SavingNeverStoresTheFileNameAndKeepsItInMemory) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Velmora1.020261214000000.upd"));
  WriteTextFile(path, QStringLiteral("<UPDATE VERSION=\"1.0\"><FILE URL=\"a\"/></UPDATE>\r\n"));
  TXML doc;
  ReadUpdateXML(doc, path);
  TXMLElement* root = UpdateRoot(doc);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetAttribute(QStringLiteral("FILENAME")), path);
  root->SetAttribute(QStringLiteral("ISCURRENT"), QStringLiteral("Y"));
  SaveUpdateXML(doc);
  EXPECT_EQ(root->GetAttribute(QStringLiteral("FILENAME")), path);
  const QString stored = ReadTextFile(path, 1 << 20);
  EXPECT_FALSE(stored.contains(QStringLiteral("FILENAME")));
  EXPECT_TRUE(stored.contains(QStringLiteral("ISCURRENT=\"Y\"")));
  EXPECT_TRUE(stored.contains(QStringLiteral("\r\n")));

  TXML unnamed; // no FILENAME: nothing is written anywhere
  unnamed.NewElement(QStringLiteral("UPDATE"));
  SaveUpdateXML(unnamed);
  // Only the file written earlier is in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(UpdateFiles, ServerFields) {
  // Letters, digits, underscore and hyphen pass; separators, dots, spaces and empty text are
  // refused.
  EXPECT_TRUE(IsUpdateProductText(QStringLiteral("Velmora_Content-2")));
  for (const char* bad : {"", "a/b", "a\\b", "..", "a b", "a.b"})
    EXPECT_FALSE(IsUpdateProductText(QString::fromLatin1(bad))) << bad;
  // Versions are digits separated by dots; letters, slashes and spaces are refused.
  EXPECT_TRUE(IsUpdateVersionText(QStringLiteral("1.2.3")));
  for (const char* bad : {"", "1.2a", "1/2", "1 2"})
    EXPECT_FALSE(IsUpdateVersionText(QString::fromLatin1(bad))) << bad;
  // Dates must be exactly fourteen digits, no fewer, no more, none other.
  EXPECT_TRUE(IsUpdateDateText(QStringLiteral("20261214000000")));
  for (const char* bad : {"2026121400000", "202612140000000", "2026121400000x", ""})
    EXPECT_FALSE(IsUpdateDateText(QString::fromLatin1(bad))) << bad;
}

// data/escape links to the outside folder; data/link and data/dangling point at outside/x and
// outside/later, neither of which is created.
class UpdatePaths : public ::testing::Test {
protected:
  void SetUp() override {
    program = root.filePath(QStringLiteral("program"));
    data = root.filePath(QStringLiteral("data"));
    QDir().mkpath(program);
    QDir().mkpath(data + QStringLiteral("/sub"));
    QDir().mkpath(root.filePath(QStringLiteral("outside")));
    QFile::link(root.filePath(QStringLiteral("outside")), data + QStringLiteral("/escape"));
    QFile::link(root.filePath(QStringLiteral("outside/x")), data + QStringLiteral("/link"));
    QFile::link(root.filePath(QStringLiteral("outside/later")), data + QStringLiteral("/dangling"));
  }
  QTemporaryDir root;
  QString program, data;
};

// Either separator is accepted. EUpdatePath is thrown for any path that leaves both folders
// through "..", a link or an absolute outside path. It is also thrown for a drive prefix, a
// relative or empty path, and a sibling whose name starts with the folder's name.
TEST_F(UpdatePaths, DestinationsStayInsideTheProgramAndDataFolders) {
  const QString dataWin = QString(data).replace(u'/', u'\\');
  struct {
    QString path;
    bool allowed;
  } cases[] = {
      {data + QStringLiteral("/sub/a.qvn"), true},
      {dataWin + QStringLiteral("\\sub\\a.qvn"), true},
      {data + QStringLiteral("/new/folder/a.qvn"), true},
      {program + QStringLiteral("/Velmora"), true},
      {dataWin + QStringLiteral("\\..\\outside\\a"), false},
      {data + QStringLiteral("/sub/../../outside/a"), false},
      {QStringLiteral("/etc/x"), false},
      {root.filePath(QStringLiteral("outside/a")), false},
      {data + QStringLiteral("X/a"), false}, // a sibling whose name begins like the folder
      {data + QStringLiteral("/escape/a"), false},
      {data + QStringLiteral("/link"), false},
      {data + QStringLiteral("/dangling/a"), false},
      {QStringLiteral("C:") + dataWin + QStringLiteral("\\a"), false},
      {QStringLiteral("sub/a.qvn"), false},
      {QString(), false},
  };
  for (const auto& c : cases) {
    if (c.allowed)
      EXPECT_NO_THROW(ConfineUpdatePath(c.path, program, data)) << c.path.toStdString();
    else
      EXPECT_THROW(ConfineUpdatePath(c.path, program, data), EUpdatePath) << c.path.toStdString();
  }
  // An accepted path comes back rooted at the data folder's canonical path with slashes, even when
  // given with backslashes.
  EXPECT_EQ(ConfineUpdatePath(dataWin + QStringLiteral("\\sub\\a.qvn"), program, data),
            QFileInfo(data).canonicalFilePath() + QStringLiteral("/sub/a.qvn"));
}

// Only Velmora and VelmoraUpdate directly in the program folder count, matched case-sensitively
// and with either separator.
TEST_F(UpdatePaths, ProgramFilesAreTheTwoProgramsInTheProgramFolder) {
  EXPECT_TRUE(IsProgramFile(program + QStringLiteral("/Velmora"), program));
  EXPECT_TRUE(IsProgramFile(QString(program).replace(u'/', u'\\') + QStringLiteral("\\VelmoraUpdate"), program));
  EXPECT_FALSE(IsProgramFile(data + QStringLiteral("/Velmora"), program));
  EXPECT_FALSE(IsProgramFile(program + QStringLiteral("/Velmora.qvn"), program));
  EXPECT_FALSE(IsProgramFile(program + QStringLiteral("/velmora"), program));
}

} // namespace
