/*
 * Tests the read-only container reader TSarnFileSystem against files built by TQVNWriter or laid
 * out byte by byte: a 16-character signature and one more byte, then entry data, then a map of
 * entries, and finally an 8-byte map length. Each fixture test writes into its own temporary
 * folder through make, which gives every entry its own name as content and kEntryTime as its time,
 * so the expected contents follow from the names. The tests cover lookups, entry times, malformed
 * files and their messages, keyed scrambling, search masks, stream positions and concurrent reads.
 */
#include "foundation/files/QVFImageFile.h"
#include "tests/foundation/FoundNames.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Whole file contents, used to check exact byte layouts and to patch copies of good containers.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Truncates, so a shorter patched file leaves no tail of the old one behind.
void writeBytes(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

// The eight bytes of v in the host's byte order, used to overwrite one 64-bit map field in place.
QByteArray int64Bytes(int64_t v) {
  return QByteArray(reinterpret_cast<const char*>(&v), 8);
}

// Opens an existing entry and reads all of it; the "<nil>" marker lets a test tell a missing entry
// from an empty one.
QByteArray readEntry(TSarnFileSystem& fs, const QString& name) {
  auto s = fs.openStream(name, oaCreateNever);
  return s ? s->ReadAll() : QByteArray("<nil>");
}

// The odd 9 seconds matter: the packed file age checked in LookupsIgnoreCase holds an even second
// count, while SearchMasks checks the full time.
const TDateTime kEntryTime = EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 9, 0);

class Containers : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
  QString path(const QString& name) { return tmp.filePath(name); }
  // A container holding the given names, each entry's bytes being its own name.
  QString make(const QString& name, const QStringList& entries, int format = 1, const QByteArray& key = {}) {
    // Format 1 writes the Sarn2 signature and format 0 the older one; a non-empty key scrambles
    // the whole file, signature included.
    TQVNWriter w(path(name), format, key);
    for (const QString& e : entries)
      w.AddEntry(e, e.toUtf8(), kEntryTime);
    w.Finish();
    return path(name);
  }
  // Removed with its contents when the fixture is destroyed, so each test starts from an empty
  // folder.
  QTemporaryDir tmp;
};

TEST_F(Containers, EmptyContainerIsHeaderAndZeroLength) {
  const QString p = make("empty.qvn", {});
  // 17 header bytes (the 16-character signature plus one byte) are followed by an 8-byte map
  // length of zero: 25 bytes and no entries.
  EXPECT_EQ(fileBytes(p), QByteArray("Sarn2FileSystem ") + QByteArray(9, '\0'));
  TSarnFileSystem fs(p, true);
  EXPECT_EQ(fs.EntryCount(), 0);
  EXPECT_EQ(fs.openStream("anything", oaCreateNever), nullptr);
  // Reports the path and the format number; for a keyed file it also holds the key in hex, as
  // ScrambledWithAndWithoutKey checks.
  EXPECT_EQ(fs.FileInformation(), "File: " + p + ", format:1");
  EXPECT_EQ(fs.Name(), p);
}

TEST_F(Containers, LookupsIgnoreCaseAndOneLeadingSeparator) {
  TSarnFileSystem fs(make("a.qvn", {"Pictures\\a.jpg", "Readme.txt"}), true);
  EXPECT_EQ(readEntry(fs, "Pictures\\a.jpg"), "Pictures\\a.jpg");
  // One leading separator of either kind is dropped, and case is ignored in both the folder and
  // the file name.
  EXPECT_EQ(readEntry(fs, "\\Pictures\\a.jpg"), "Pictures\\a.jpg");
  EXPECT_EQ(readEntry(fs, "/pictures\\A.JPG"), "Pictures\\a.jpg");
  EXPECT_EQ(readEntry(fs, "README.TXT"), "Readme.txt");
  // Lookups match the whole stored path, so a bare file name does not find an entry inside a
  // folder.
  EXPECT_EQ(readEntry(fs, "a.jpg"), "<nil>");
  // The container is open read-only here, so asking to create an entry yields no stream.
  EXPECT_EQ(fs.openStream("Readme.txt", oaCreateAlways), nullptr);
  EXPECT_TRUE(fs.FileExists("readme.TXT"));
  // Folders exist only as parts of entry names, not as entries of their own.
  EXPECT_FALSE(fs.FileExists("Pictures"));
  // Entry times are taken as UTC: 4 March 2021 05:06:08.
  EXPECT_EQ(fs.FileAge("Readme.txt"), int(((41u << 9 | 3u << 5 | 4u) << 16) | (5u << 11 | 6u << 5 | 4u)));
  EXPECT_EQ(fs.FileAge("missing"), 0);
  // The new time is found again whatever the case; at midnight the time half of the packed value
  // is zero.
  EXPECT_TRUE(fs.SetDateTime("readme.txt", EncodeDate(2000, 1, 1)));
  EXPECT_FALSE(fs.SetDateTime("missing", 0));
  EXPECT_EQ(fs.FileAge("Readme.txt"), int((20u << 9 | 1u << 5 | 1u) << 16));
  // Layout changes are not made: MkDir reports true, Rm reports false and free space is given as
  // -1.
  EXPECT_TRUE(fs.MkDir("x"));
  EXPECT_FALSE(fs.Rm("Readme.txt"));
  EXPECT_EQ(fs.FreeSpace(), -1);
}

TEST_F(Containers, DuplicateNameKeepsTheFirst) {
  TQVNWriter w(path("dup.qvn"));
  w.AddEntry("same.txt", "first", kEntryTime);
  // Names that differ only in case count as the same, so the reader ends up with one entry holding
  // the first bytes.
  w.AddEntry("SAME.TXT", "second", kEntryTime);
  w.Finish();
  TSarnFileSystem fs(path("dup.qvn"), true);
  EXPECT_EQ(fs.EntryCount(), 1);
  EXPECT_EQ(readEntry(fs, "same.txt"), "first");
}

TEST_F(Containers, FormatZeroTakesTheFileTime) {
  const QString p = make("old.qvn", {"a", "b"}, 0);
  EXPECT_TRUE(fileBytes(p).startsWith("SarnFileSystem  "));
  TSarnFileSystem fs(p, true);
  EXPECT_EQ(fs.FileVersion(), 0);
  const TDateTime fileTime = DateTimeFromQt(QFileInfo(p).lastModified());
  // Format-0 map entries carry no time, so every entry takes the container file's modification
  // time; 1e-6 days is under a tenth of a second.
  EXPECT_NEAR(fs.FindEntry("a")->DateTime, fileTime, 1e-6);
  EXPECT_NEAR(fs.FindEntry("b")->DateTime, fileTime, 1e-6);
  EXPECT_EQ(readEntry(fs, "b"), "b");
}

TEST_F(Containers, HeaderByteSeventeenIsNotChecked) {
  QByteArray bytes = fileBytes(make("h.qvn", {"x"}));
  // Index 16 is the byte after the 16-character signature, which the hand-laid test sets to zero;
  // the reader accepts any value there.
  bytes[16] = 'Z';
  writeBytes(path("h.qvn"), bytes);
  TSarnFileSystem fs(path("h.qvn"), true);
  EXPECT_EQ(readEntry(fs, "x"), "x");
}

TEST_F(Containers, BadFilesFailWithTheirMessages) {
  const QByteArray good = fileBytes(make("good.qvn", {"name.txt"}));
  const int64_t size = good.size();
  // Start of the only map entry: five 8-byte fields (location, data start, data length, name
  // length, time), the 8 bytes of "name.txt", a zero and 4 spare bytes make 53, placed before the
  // final 8-byte map length. So mapStart+8 is the data start, +16 the data length and +24 the name
  // length.
  const int64_t mapStart = size - 8 - (8 + 8 + 8 + 8 + 8 + 8 + 5);
  // Copies the good file and replaces one 8-byte field, so each case differs from a readable file
  // in exactly one value.
  auto patched = [&](int64_t at, int64_t v) {
    QByteArray b = good;
    b.replace(at, 8, int64Bytes(v));
    return b;
  };
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"map length too large", patched(size - 8, size - 24), "QVF File format error"},
      {"negative map length", patched(size - 8, -1), "QVF File format error"},
      {"header only", QByteArray("Sarn2FileSystem ") + QByteArray(5, '\0'), "QVF File format error"},
      {"name too long", patched(mapStart + 24, 261), "QVF File format error"},
      {"negative name length", patched(mapStart + 24, -45), "QVF File format error"},
      {"name past the map", patched(mapStart + 24, 200), "QVF File format error"},
      {"data outside the data area", patched(mapStart + 8, size), "QVF File format error"},
      {"data before the header's end", patched(mapStart + 8, 3), "QVF File format error"},
      {"data length past the map", patched(mapStart + 16, int64_t(1) << 62), "QVF File format error"},
      {"no signature", QByteArray(40, 'q'), "QVF File decrypt - bad signature"},
      {"too short for a signature", QByteArray("Sarn"), "QVF File decrypt - bad signature"},
  };
  // The constructor must throw EQVFError; reaching ADD_FAILURE means the bad file was accepted.
  // Layout errors share one message, while an unrecognised or too-short start reports a bad
  // signature.
  for (const Case& c : cases) {
    writeBytes(path("bad.qvn"), c.bytes);
    try {
      TSarnFileSystem fs(path("bad.qvn"), true);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const EQVFError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
  }
  // A missing file fails when it is opened, with a different exception type from format errors.
  EXPECT_THROW(TSarnFileSystem(path("absent.qvn"), true), EFOpenError);
}

TEST_F(Containers, ScrambledWithAndWithoutKey) {
  const QStringList names = {"movies\\open.mp4", "pictures\\a.png"};
  // A short key is found from the header's known bytes.
  const QString shortKey = make("short.qvn", names, 1, "Velmora");
  // With a key, even the signature is scrambled, so the reader cannot rely on it as plain text.
  EXPECT_FALSE(fileBytes(shortKey).contains("Sarn2FileSystem"));
  TSarnFileSystem derived(shortKey, true);
  EXPECT_EQ(readEntry(derived, "pictures\\a.png"), "pictures\\a.png");
  // The key recovered from the header then appears in hex in FileInformation.
  EXPECT_TRUE(derived.FileInformation().contains(QByteArray("Velmora").toHex().toUpper()));
  // Key recovery also works for format 0, whose signature differs.
  TSarnFileSystem derived0(make("short0.qvn", names, 0, "k3y"), true);
  EXPECT_EQ(derived0.FileVersion(), 0);
  EXPECT_EQ(readEntry(derived0, "movies\\open.mp4"), "movies\\open.mp4");
  // A long key must be named after "@".
  const QByteArray longKey = "a key longer than sixteen bytes";
  const QString p = make("long.qvn", names, 1, longKey);
  // The key follows the path after "@"; a wrong key fails with a signature error, and naming no
  // key for a long-keyed file throws EQVFFileSignatureError.
  TSarnFileSystem keyed(p + "@" + longKey, true);
  EXPECT_EQ(readEntry(keyed, "movies\\open.mp4"), "movies\\open.mp4");
  try {
    TSarnFileSystem wrong(p + "@wrong", true);
    ADD_FAILURE() << "wrong key opened";
  } catch (const EQVFError& e) {
    EXPECT_EQ(e.Message(), "QVF File signature error");
  }
  EXPECT_THROW(TSarnFileSystem(p, true), EQVFFileSignatureError);
  // The name is split at the first "@", also inside a folder name.
  QDir().mkpath(path("at@dir"));
  make("at@dir/c.qvn", names);
  // Splitting at the first "@" makes the path end at "at" and takes "dir/c.qvn" as the key, so
  // opening fails with EFOpenError rather than a signature error.
  EXPECT_THROW(TSarnFileSystem(path("at@dir/c.qvn"), true), EFOpenError);
}

TEST_F(Containers, KeyRecoveryFindsTheShortestPeriod) {
  QByteArray plain(16, 'p'), stored = plain;
  // Scrambles 16 'p' bytes with a key of period 3 written twice; recovery from the pair returns
  // the shortest repeating unit, "abc", not "abcabc".
  TObfuscationStream::Transform("abcabc", stored.data(), 16, 5);
  EXPECT_EQ(TObfuscationStream::RecoverKey(stored.constData(), plain.constData(), 16, 5), "abc");
  stored = plain;
  // With an empty key the recovered key is empty too.
  TObfuscationStream::Transform("", stored.data(), 16, 0);
  EXPECT_EQ(TObfuscationStream::RecoverKey(stored.constData(), plain.constData(), 16, 0), "");
}

TEST_F(Containers, SearchMasks) {
  // Each entry's bytes are its name, so data.jpg is 8 bytes long, as checked below.
  TSarnFileSystem fs(make("s.qvn", {"Pictures\\a.jpg", "Pictures\\sub\\b.jpg", "data.jpg", "x", "xy", "a.jpg.txt",
                                    "Pictures\\C.JPG", "report.fr3"}),
                     true);
  struct Case {
    QString mask;
    QStringList expected;
  } cases[] = {
      {"Pictures\\*.jpg", {"a.jpg", "C.JPG", "sub\\b.jpg"}},
      {"PICTURES\\*.jpg", {"a.jpg", "C.JPG", "sub\\b.jpg"}},
      {"\\Pictures\\*.jpg", {"Pictures\\a.jpg", "Pictures\\C.JPG", "Pictures\\sub\\b.jpg"}},
      {"pictures/?.jpg", {"Pictures\\a.jpg", "Pictures\\C.JPG"}},
      {"a.jpg", {}},
      {"x*", {"xy"}},
      {"x", {"x"}},
      {".\\*.fr3", {"report.fr3"}},
      {"*.jp?", {"data.jpg", "Pictures\\a.jpg", "Pictures\\C.JPG", "Pictures\\sub\\b.jpg"}},
      {"(*)", {}},
      {"", {}},
  };
  // Results come in case-insensitive name order, not the order the entries were added. A folder
  // mask without a leading separator lists names relative to that folder, sub-folders included; a
  // leading separator or a "/" keeps full names. '*' needs at least one character ("x*" misses
  // "x") and also spans separators, '?' matches exactly one, and names must match whole.
  for (const Case& c : cases)
    EXPECT_EQ(FoundNames(fs, c.mask), c.expected) << c.mask.toStdString();
  // Asking for folders as well finds nothing, not even files.
  EXPECT_EQ(FoundNames(fs, "*", faDirectory | faNormal), QStringList());
  TSearchRec sr;
  ASSERT_EQ(fs.FindFirst("data.jpg", faNormal, sr), 0);
  EXPECT_EQ(sr.Size, 8);
  EXPECT_EQ(sr.Attr, faNormal);
  // The last-write time is the entry time shifted by 109205 days and counted in 100-nanosecond
  // ticks: 864000000000 is 86400 seconds times 10^7.
  EXPECT_EQ(sr.FindData.ftLastWriteTime, TFileTime((kEntryTime + 109205.0) * 864000000000.0));
  // Only one entry matches, so FindNext fails at once; after FindClose it keeps failing.
  EXPECT_NE(fs.FindNext(sr), 0);
  fs.FindClose(sr);
  EXPECT_NE(fs.FindNext(sr), 0);
}

TEST_F(Containers, EntryStreamBounds) {
  TQVNWriter w(path("r.qvn"));
  w.AddEntry("one", "0123456789", kEntryTime);
  w.AddEntry("two", "abc", kEntryTime);
  w.Finish();
  TSarnFileSystem fs(path("r.qvn"), true);
  // Two streams on one container keep separate positions, so reading a byte of "two" does not move
  // "one".
  auto one = fs.openStream("one", oaCreateNever);
  auto two = fs.openStream("two", oaCreateNever);
  char buf[16] = {};
  EXPECT_EQ(one->Size(), 10);
  EXPECT_EQ(one->Seek(7, soBeginning), 7);
  EXPECT_EQ(two->Read(buf, 1), 1);
  EXPECT_EQ(one->Read(buf, 16), 3);
  EXPECT_EQ(QByteArray(buf, 3), "789");
  EXPECT_EQ(one->Read(buf, 16), 0);
  // Seeking past the end is allowed (10 + 5 = 15), and a read there returns nothing; so is seeking
  // before the start (15 - 20 = -5).
  EXPECT_EQ(one->Seek(5, soEnd), 15);
  EXPECT_EQ(one->Read(buf, 4), 0);
  EXPECT_EQ(one->Seek(-20, soCurrent), -5);
  EXPECT_EQ(one->Read(buf, 4), 0);
  EXPECT_EQ(two->Read(buf, 16), 2);
  EXPECT_EQ(QByteArray(buf, 2), "bc");
  // Entry streams are read-only: writing and resizing throw EQVFError, whose messages are checked
  // below.
  EXPECT_THROW(one->Write("x", 1), EQVFError);
  EXPECT_THROW(one->SetSize(1), EQVFError);
  try {
    one->Write("x", 1);
  } catch (const EQVFError& e) {
    EXPECT_EQ(e.Message(), "Cannot change Readonly file");
  }
  try {
    one->SetSize(0);
  } catch (const EQVFError& e) {
    EXPECT_EQ(e.Message(), "Cannot setSize of Readonly file");
  }
}

TEST_F(Containers, ReadsFromTwoThreadsDoNotInterleave) {
  // 300000 bytes each, far more than one 1000-byte read, with a varied byte every 7 places so that
  // misplaced data shows.
  QByteArray a(300000, 'a'), b(300000, 'b');
  for (int i = 0; i < a.size(); i += 7)
    a[i] = char(i);
  TQVNWriter w(path("t.qvn"), 1, "threads");
  w.AddEntry("a", a, kEntryTime);
  w.AddEntry("b", b, kEntryTime);
  w.Finish();
  TSarnFileSystem fs(path("t.qvn"), true);
  // Reads the whole entry 20 times through fresh streams; ok turns false at the first mismatch and
  // ends the rounds.
  auto reader = [&](const QString& name, const QByteArray& expected, bool& ok) {
    ok = true;
    for (int round = 0; round < 20 && ok; ++round) {
      auto s = fs.openStream(name, oaCreateNever);
      QByteArray got;
      char buf[1000];
      for (int64_t r; (r = s->Read(buf, sizeof buf)) > 0;)
        got.append(buf, r);
      ok = got == expected;
    }
  };
  bool okA = false, okB = false;
  // One reader runs on a second thread while the other runs here at the same time, both on the one
  // TSarnFileSystem.
  std::thread t([&] { reader("a", a, okA); });
  reader("b", b, okB);
  t.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}

TEST_F(Containers, StreamConstructorWritesAnEmptyContainer) {
  auto* mem = new TMemoryStream();
  TSarnFileSystem fs("memory", mem, true, 0);
  EXPECT_EQ(fs.FileVersion(), 0);
  EXPECT_EQ(fs.EntryCount(), 0);
  // Format 0 on an empty stream writes the old signature, one byte and a zero map length: 25
  // bytes.
  EXPECT_EQ(mem->Data(), QByteArray("SarnFileSystem  ") + QByteArray(9, '\0'));
}

// A container laid out by hand from the format, not by the project's writer, so that reader and writer
// cannot share a misreading: header, the data of two entries, their map entries, the map's length.
TEST_F(Containers, HandLaidContainerOfBothFormats) {
  // Little-endian bytes built by shifts, so the layout does not depend on the host's byte order or
  // on the writer's code.
  auto le64 = [](int64_t v) {
    QByteArray b;
    for (int i = 0; i < 8; ++i)
      b += char((v >> (8 * i)) & 0xFF);
    return b;
  };
  // The raw IEEE-754 bits of a double, stored the same way as the integer fields.
  auto ieee = [&](double d) {
    int64_t bits;
    std::memcpy(&bits, &d, 8);
    return le64(bits);
  };
  // The first name is stored with "/" between its folders, as another tool may write it.
  const QByteArray nameA = "Docs/a.txt", nameB = QString::fromUtf8("Bilder\\Z\u00e4hne.png").toUtf8();
  // Days since the TDateTime epoch, where .25 of a day is 06:00; only format 1 stores a time in
  // the map.
  const double timeA = 44259.25; // 4 March 2021, 06:00
  for (int format : {1, 0}) {
    SCOPED_TRACE(format);
    // The 16-character signature, then one byte, so entry data begins at 17.
    QByteArray bytes = format == 1 ? "Sarn2FileSystem " : "SarnFileSystem  ";
    bytes += '\0';
    bytes += "hello"; // at 17
    bytes += "xy";    // at 22
    const int64_t mapStart = bytes.size();
    // Each map entry starts with its own offset, then data start, data length and name length, the
    // time (format 1 only), the name, a zero and 4 spare bytes: 45 bytes plus the name in format
    // 1, and 37 plus the name in format 0.
    auto mapEntry = [&](int64_t dataStart, int64_t dataLen, const QByteArray& name) {
      bytes += le64(bytes.size()) + le64(dataStart) + le64(dataLen) + le64(name.size());
      if (format == 1) bytes += ieee(timeA);
      bytes += name + '\0' + QByteArray(4, '\xEE'); // the spare bytes may hold anything
    };
    mapEntry(17, 5, nameA);
    mapEntry(22, 2, nameB);
    // The trailer holds the map's length counted from mapStart, not an offset.
    bytes += le64(bytes.size() - mapStart);
    // 24 is 17 header bytes plus the 5 + 2 data bytes.
    ASSERT_EQ(bytes.size(), 24 + 2 * (format == 1 ? 45 : 37) + nameA.size() + nameB.size() + 8);
    writeBytes(path("hand.qvn"), bytes);

    TSarnFileSystem fs(path("hand.qvn"), true);
    EXPECT_EQ(fs.FileVersion(), format);
    EXPECT_EQ(fs.EntryCount(), 2);
    // The name stored with "/" is found with "\\" and in any case.
    EXPECT_EQ(readEntry(fs, "docs\\A.TXT"), "hello");
    TSearchRec sr;
    // A folder mask returns the name relative to that folder.
    ASSERT_EQ(fs.FindFirst("Docs\\*", faNormal, sr), 0);
    EXPECT_EQ(sr.Name, "a.txt");
    fs.FindClose(sr);
    ASSERT_EQ(fs.FindFirst("*.txt", faNormal, sr), 0);
    EXPECT_EQ(readEntry(fs, sr.Name), "hello") << sr.Name.toStdString();
    fs.FindClose(sr);
    EXPECT_EQ(readEntry(fs, QString::fromUtf8("Bilder\\Z\u00e4hne.png")), "xy");
    const TFileEntry* a = fs.FindEntry("Docs\\a.txt");
    ASSERT_NE(a, nullptr);
    // Location is the map entry's own offset, so the first entry sits at mapStart.
    EXPECT_EQ(a->Location, mapStart);
    EXPECT_EQ(a->DataStart, 17);
    EXPECT_EQ(a->DataLen, 5);
    EXPECT_EQ(a->NameLen, nameA.size());
    if (format == 1) {
      EXPECT_EQ(a->DateTime, timeA);
    }
  }
}

} // namespace
