#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Format, Table) {
  struct Case {
    QString fmt;
    std::initializer_list<TVarRec> args;
    QString want;
  };
  const Case cases[] = {
      {"%d items", {42}, "42 items"},
      {"%5d|%-5d|", {7, 7}, "    7|7    |"},
      {"%.3d", {7}, "007"},
      {"%*d|%-*.*d|", {4, 7, 5, 2, 7}, "   7|07   |"},
      {"%d", {INT64_MIN}, "-9223372036854775808"},
      {"%u", {-1}, "4294967295"},
      {"%x %.8x", {255, 255}, "FF 000000FF"},
      {"%x %.4x", {-1, 10}, "FFFFFFFF 000A"},
      {"[%s] %s", {"a", QString("b")}, "[a] b"},
      {"%1:s %0:s", {"x", "y"}, "y x"},
      {"%.2f", {3.14159}, "3.14"},
      {"%n", {1234567.5}, "1,234,567.50"},
      {"100%%", {}, "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.want) << c.fmt.toStdString();
  EXPECT_THROW(Format("%d", {"text"}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
}

TEST(StrToInt, DecimalAndHexRules) {
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToInt("-12"), -12);
  EXPECT_THROW(StrToInt("1x"), EConvertError);
  // Decimal text must fit a signed 32-bit number; hexadecimal may use all 32 bits and wraps.
  constexpr int d = 7; // the default
  const std::pair<QString, int> cases[] = {
      {" 12", d},       {"", d},                {"99999999999", d}, {"2147483647", INT32_MAX}, {"2147483648", d},
      {"4294967295", d}, {"-2147483648", INT32_MIN}, {"-2147483649", d}, {"$FFFFFFFF", -1},   {"$7FFFFFFF", INT32_MAX},
      {"$100000000", d}, {"0x80000000", INT32_MIN},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(StrToIntDef(text, d), want) << text.toStdString();
}

TEST(StringList, NameValueFirstMatchWinsAndEmptyValueDeletes) {
  TStringList sl;
  sl.Add("Name=one");
  sl.Add("name=two");
  sl.Add("Other=x");
  EXPECT_EQ(sl.Values("NAME"), "one");
  sl.SetValues("name", "three");
  EXPECT_EQ(sl.Strings(0), "name=three");
  sl.SetValues("Name", "");
  EXPECT_EQ(sl.Values("name"), "two");
  EXPECT_EQ(sl.IndexOfName("Oth"), -1);
  EXPECT_EQ(sl.Text(), "name=two\r\nOther=x\r\n");
}

TEST(StringList, SetTextSplitsEveryLineBreakKind) {
  TStringList sl;
  sl.SetText("a\rb\nc\r\nd\r\n\r\ne");
  EXPECT_EQ(sl.ToQStringList(), QStringList({"a", "b", "c", "d", "", "e"}));
}

TEST(StringList, SortedWithDuplicatesIgnored) {
  TStringList sl;
  sl.SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig", "apple"}) sl.Add(s);
  EXPECT_EQ(sl.ToQStringList(), QStringList({"Apple", "fig", "pear"}));
  EXPECT_EQ(sl.IndexOf("FIG"), 1);
}

TEST(TextFiles, DecodeByMarkUtf8OrWindows1252) {
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFh\xC3\xA9"), QString::fromUtf8("h\xC3\xA9"));
  EXPECT_EQ(DecodeText(QByteArray("\xFF\xFEh\0i\0", 6)), "hi");
  EXPECT_EQ(DecodeText(QByteArray("\xFE\xFF\0h\0i", 6)), "hi");
  EXPECT_EQ(DecodeText("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(DecodeText("caf\xE9 \x80"), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFiles) {
  QTemporaryDir dir;
  QString f = dir.filePath("a.txt");
  WriteTextFile(f, "first");
  WriteTextFile(f, "second");
  EXPECT_EQ(ReadTextFile(f, 1 << 20), "second");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.txt"}));
  EXPECT_THROW(WriteFileAtomic(dir.filePath("missing/a.txt"), "x"), EFCreateError);
}

// A write through a symbolic link replaces the file it leads to, in that file's folder, and the link stays.
TEST(AtomicFile, ALinkStaysALinkAndItsTargetIsReplaced) {
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  for (const char* sub : {"real", "links", "other"})
    dir.mkpath(sub);
  const QString real = dir.filePath("real/file.txt");
  WriteFileAtomic(real, "old");
  ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0640), 0);
  const struct {
    const char* link;
    const char* target; // as the link holds it
  } chain[] = {
      {"links/relative", "../real/file.txt"}, // relative to the link's own folder
      {"other/absolute", nullptr},            // the absolute path of the link before
      {"other/chained", "../links/relative"}, // a link to a link
      {"links/to-chain", "../other/chained"}, // three links deep
  };
  for (const auto& c : chain)
    ASSERT_TRUE(QFile::link(c.target ? QString(c.target) : dir.filePath("links/relative"), dir.filePath(c.link)))
        << c.link;
  int round = 0;
  for (const auto& c : chain) {
    const QString link = dir.filePath(c.link);
    const QByteArray text = "written through " + QByteArray(c.link) + QByteArray::number(++round);
    WriteFileAtomic(link, text);
    EXPECT_EQ(ReadFileBytes(real, 1 << 10), text) << c.link;
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.link;
  }
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(real).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";
  // No temporary file is left anywhere, and none was made beside the links.
  for (const char* sub : {"real", "links", "other"})
    EXPECT_EQ(QDir(dir.filePath(sub)).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
              QString(sub) == "real" ? 1 : 2)
        << sub;

  // A link that leads nowhere: its target is created, and the link then leads to it.
  const QString dangling = dir.filePath("links/dangling");
  ASSERT_TRUE(QFile::link("../real/new.txt", dangling));
  WriteFileAtomic(dangling, "new");
  EXPECT_EQ(ReadFileBytes(dir.filePath("real/new.txt"), 1 << 10), "new");
  EXPECT_TRUE(QFileInfo(dangling).isSymLink());
  // A link into a folder that does not exist, and links in a circle, fail with the system's reason.
  ASSERT_TRUE(QFile::link("../missing/x.txt", dir.filePath("links/nowhere")));
  ASSERT_TRUE(QFile::link("circle-b", dir.filePath("links/circle-a")));
  ASSERT_TRUE(QFile::link("circle-a", dir.filePath("links/circle-b")));
  const struct {
    const char* link;
    int reason;
  } failures[] = {{"links/nowhere", ENOENT}, {"links/circle-a", ELOOP}};
  for (const auto& f : failures) {
    try {
      WriteFileAtomic(dir.filePath(f.link), "x");
      ADD_FAILURE() << f.link << " was written";
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(e.Message().contains(dir.filePath(f.link))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(QString::fromLocal8Bit(strerror(f.reason)))) << e.Message().toStdString();
    }
  }
}

// A file holding the user's private data is the user's alone, whatever the umask and the mode of the file it
// replaces, and so are the folders made for it; every other file keeps the mode of the one it replaces (a new one
// the umask's), and a folder that was there keeps its own.
TEST(AtomicFile, PrivateFilesAndFoldersAreTheUsersAloneOthersKeepTheirModes) {
  QTemporaryDir tmp;
  const mode_t oldMask = umask(022);
  const auto mode = [](const QString& path) {
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  const struct {
    const char* name;
    int before; // -1: no file before
    TFileAccess access;
    unsigned after;
  } cases[] = {
      {"new-private", -1, TFileAccess::UserOnly, 0600},
      {"shared-before-private", 0644, TFileAccess::UserOnly, 0600},
      {"new-content", -1, TFileAccess::AsBefore, 0644},
      {"content", 0644, TFileAccess::AsBefore, 0644},
      {"group-content", 0664, TFileAccess::AsBefore, 0664},
  };
  for (const auto& c : cases) {
    const QString file = tmp.filePath(c.name);
    if (c.before >= 0) {
      WriteFileAtomic(file, "old");
      ASSERT_EQ(chmod(QFile::encodeName(file).constData(), mode_t(c.before)), 0);
    }
    WriteFileAtomic(file, "new", c.access);
    EXPECT_EQ(ReadFileBytes(file, 1 << 10), "new") << c.name;
    EXPECT_EQ(mode(file), c.after) << c.name;
  }

  ASSERT_TRUE(QDir().mkpath(tmp.filePath("there")));
  ASSERT_EQ(chmod(QFile::encodeName(tmp.filePath("there")).constData(), 0755), 0);
  EXPECT_TRUE(ForcePrivateDirectories(tmp.filePath("there/made/deeper")));
  EXPECT_EQ(mode(tmp.filePath("there")), 0755u);
  EXPECT_EQ(mode(tmp.filePath("there/made")), 0700u);
  EXPECT_EQ(mode(tmp.filePath("there/made/deeper")), 0700u);
  EXPECT_TRUE(ForcePrivateDirectories(tmp.filePath("there/made/deeper")));
  WriteFileAtomic(tmp.filePath("not-a-folder"), "x");
  EXPECT_FALSE(ForcePrivateDirectories(tmp.filePath("not-a-folder/below")));
  umask(oldMask);
}

TEST(Streams, MemoryAndFile) {
  QTemporaryDir dir;
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  m.SetPosition(1);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 4);
  EXPECT_STREQ(buf, "ello");
  m.SaveToFile(dir.filePath("m.bin"));
  TFileStream f(dir.filePath("m.bin"), fmOpenRead);
  EXPECT_EQ(f.Size(), 5);
  f.Seek(-2, soEnd);
  EXPECT_EQ(f.ReadAll(), "lo");
  EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
  EXPECT_THROW(TFileStream(dir.filePath("none"), fmOpenRead), EFOpenError);
}

TEST(Streams, WholeFilesAreReadUpToTheCallersLimit) {
  QTemporaryDir dir;
  const QString f = dir.filePath("ten.txt");
  WriteFileAtomic(f, QByteArray(10, 'x'));
  EXPECT_EQ(ReadFileBytes(f, 10), QByteArray(10, 'x'));
  EXPECT_EQ(ReadTextFile(f, 10), QString(10, 'x'));
  try {
    ReadTextFile(f, 9);
    FAIL() << "a file above the limit was read";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "The file \"" + f + "\" is larger than the limit of 9 bytes.");
  }
  // A file that reports no size (as under /proc) is held to the limit while it is read.
  EXPECT_THROW(ReadFileBytes("/proc/self/cmdline", 4), EReadError);
  EXPECT_THROW(CheckFileSize(f, 10, 9), EReadError);
  EXPECT_NO_THROW(CheckFileSize(f, 10, 10));
}

TEST(DateUtils, EpochAndRoundTrip) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  TDateTime t = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 7, 250);
  QDateTime q = DateTimeToQt(t);
  EXPECT_EQ(q.date(), QDate(2024, 2, 29));
  EXPECT_EQ(q.time(), QTime(13, 5, 7, 250));
  EXPECT_DOUBLE_EQ(DateTimeFromQt(q), t);
}

TEST(Streams, ReadAllDoesNotTrustAReportedSizeOfZero) {
  // Files under /proc report a size of 0 and still hold their text.
  const QByteArray cmdline = ReadFileBytes("/proc/self/cmdline", 1 << 20);
  ASSERT_FALSE(cmdline.isEmpty());
  EXPECT_TRUE(cmdline.contains("platform_rtl_test"));
  // Some cannot even seek to their end.
  EXPECT_TRUE(ReadFileBytes("/proc/self/maps", 64 << 20).contains("platform_rtl_test"));
}

TEST(Streams, ReadAllStopsAtItsLimitWhateverTheSizeSays) {
  // A stream that reports no size and never ends.
  struct TEndless : TStream {
    int64_t Read(void* buffer, int64_t count) override {
      std::memset(buffer, 'x', size_t(count));
      return count;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
  } endless;
  EXPECT_THROW(endless.ReadAll(100000), EReadError);
  TMemoryStream memory(QByteArray(10, 'm'));
  EXPECT_EQ(memory.ReadAll(10).size(), 10);
}

// The locale's formats in the Windows notation: the hour's clock follows the AM/PM marker, the time zone
// goes with its blank or comma and brackets, quoted text stays as it stands.
TEST(LocaleFormats, QtFormatsInTheWindowsNotation) {
  struct Case {
    const char* locale;
    TLocaleFormats want;
  };
  const Case cases[] = {
      {"C", {"C", 0x0C00, "d MMM yyyy", "dddd, d MMMM yyyy", "HH:mm:ss", "HH:mm:ss"}},
      {"en_US", {"en-US", 0x0C00, "M/d/yy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt"}},
      {"de_DE", {"de-DE", 0x0C00, "dd.MM.yy", "dddd, d. MMMM yyyy", "HH:mm", "HH:mm:ss"}},
      {"es_ES", {"es-ES", 0x0C00, "d/M/yy", "dddd, d 'de' MMMM 'de' yyyy", "H:mm", "H:mm:ss"}},
      {"ko_KR",
       {"ko-KR", 0x0C00, "yy. M. d.", QString::fromUtf8("yyyy년 M월 d일 dddd"), "tt h:mm",
        QString::fromUtf8("tt h시 m분 s초")}},
      {"zh_CN", {"zh-CN", 0x0C00, "yyyy/M/d", QString::fromUtf8("yyyy年M月d日dddd"), "HH:mm", "HH:mm:ss"}},
      {"zh_HK", {"zh-HK", 0x0C00, "d/M/yyyy", QString::fromUtf8("yyyy年M月d日dddd"), "tth:mm", "tth:mm:ss"}},
      {"sq_AL", {"sq-AL", 0x0C00, "d.M.yy", "dddd, d MMMM yyyy", "h:mm tt", "h:mm:ss tt"}},
  };
  for (const Case& c : cases) {
    const TLocaleFormats f = LocaleFormats(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(f.Name, c.want.Name);
    EXPECT_EQ(f.Identifier, 3072);
    EXPECT_EQ(QStringList({f.ShortDate, f.LongDate, f.ShortTime, f.Time}),
              QStringList({c.want.ShortDate, c.want.LongDate, c.want.ShortTime, c.want.Time}))
        << c.locale;
  }
}
