// The session report without a window: the part of the log it covers, the two dataset trees, the date
// text, the suggested file name, the mail address rules and the export kind.
#include "tests/sessions/SessionReportFixture.h"

#include "sessions/SessionReportNames.h"
#include "sessions/SessionReportRange.h"
#include "sessions/SessionReportPictures.h"
#include "sessions/SessionReportRows.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

QStringList namesOf(const TXMLElement* holder) {
  QStringList names;
  for (int i = 0; i < holder->ElementCount(); ++i) {
    const TXMLElement* e = holder->GetElement(i);
    names << e->GetAttribute(e->hasAttribute("MARKTYPE") ? "MARKTYPE" : "Name");
  }
  return names;
}

TXMLElement* rowsOf(const TXML& tree) {
  return tree.GetElement(0)->GetFirstElementByName("DATA");
}

} // namespace

TEST(SessionReportRange, FromTheSelectedChildToTheSessionsEnd) {
  // a START b END c START d: the second session is still open.
  TXMLElement log(nullptr, "RECORDING");
  for (const char* n : {"a", "START", "b", "END", "c", "start", "d"}) {
    const QString name = QString::fromLatin1(n);
    TXMLElement* e = log.NewElement(name.size() > 1 ? "SESSIONMARKER" : "Image");
    e->SetAttribute(name.size() > 1 ? "MARKTYPE" : "Name", name);
  }
  TXMLElement tentative(nullptr, "SESSIONMARKER");
  tentative.SetAttribute("MARKTYPE", "END");
  tentative.SetAttribute("NOTES", "typed so far");
  const struct {
    int start;
    QStringList names;
  } cases[] = {
      {2, {"START", "b", "END"}},      // a row inside a session
      {3, {"START", "b", "END"}},      // the END row reports the session it ends
      {5, {"start", "d", "END"}},      // a START row (the marker type without regard to case)
      {6, {"start", "d", "END"}},      // another page: the last child
      {99, {"start", "d", "END"}},     // beyond the last child
      {0, {"a", "START", "b", "END"}}, // before any start: from the first child, no tentative end
      {-1, {"a", "START", "b", "END"}},
  };
  for (const auto& c : cases) {
    const auto holder = CollectReportSession(&log, c.start, &tentative);
    EXPECT_EQ(namesOf(holder.get()), c.names) << c.start;
  }
  // The tentative end carries the conclusion typed so far; the log keeps its own children.
  const auto open = CollectReportSession(&log, 6, &tentative);
  EXPECT_EQ(open->GetElement(2)->GetAttribute("NOTES"), "typed so far");
  EXPECT_NE(open->GetElement(2), &tentative);
  EXPECT_EQ(log.ElementCount(), 7);
  // An open session at the log's very first child.
  TXMLElement fresh(nullptr, "RECORDING");
  fresh.NewElement("SESSIONMARKER")->SetAttribute("MARKTYPE", "START");
  fresh.NewElement("Image")->SetAttribute("Name", "x");
  EXPECT_EQ(namesOf(CollectReportSession(&fresh, 1, &tentative).get()), QStringList({"START", "x", "END"}));
  const TXMLElement empty(nullptr, "RECORDING");
  EXPECT_EQ(CollectReportSession(&empty, 0, &tentative)->ElementCount(), 0);
}

TEST(SessionReportData, HeadingAndRows) {
  TSessionReportFixture f;
  const TSessionReportTrees trees = BuildReportData(f.source());
  const TXMLElement* heading = rowsOf(*trees.heading)->GetElement(0);
  EXPECT_EQ(heading->GetAttribute("SESSIONNAME"), "Smith <script>alert(1)</script>");
  EXPECT_EQ(heading->GetAttribute("INTRODUCTION"), "Opening words");
  EXPECT_EQ(heading->GetAttribute("CFG_INTRODUCTION"), "Introduction");
  EXPECT_EQ(heading->GetAttribute("CONCLUSION"), "Closing words");
  EXPECT_EQ(heading->GetAttribute("CFG_HEADERCOLOR"), "$00FFF5E2");

  TXMLElement* rows = rowsOf(*trees.rows);
  ASSERT_EQ(rows->ElementCount(), 3); // markers and the excluded item are left out
  ASSERT_EQ(trees.pictures.size(), 3u);
  const struct {
    const char *type, *name, *notes;
    QString picture;
  } expected[] = {{"Animation", "Open and close", "Side view", ""},
                  {"Picture", "Molar Detail", "Worn cusp", f.file("molar.png")},
                  {"Picture", "Lost picture", "", ""}};
  for (int i = 0; i < 3; ++i) {
    const TXMLElement* row = rows->GetElement(i);
    EXPECT_EQ(row->GetAttribute("ITEMTYPE"), expected[i].type) << i;
    EXPECT_EQ(row->GetAttribute("ITEMNAME"), expected[i].name) << i;
    EXPECT_EQ(row->GetAttribute("NOTES"), expected[i].notes) << i;
    // No picture travels through the tree: each row has the maker of its own, if it shows one.
    EXPECT_EQ(row->GetFirstElementByName("IMAGE"), nullptr) << i;
    EXPECT_FALSE(row->hasAttribute("IMAGEFILE")) << i;
    ASSERT_EQ(bool(trees.pictures[i]), !expected[i].picture.isEmpty()) << i;
    if (trees.pictures[i]) {
      EXPECT_EQ(trees.pictures[i]().file, expected[i].picture) << i;
    }
  }
}

namespace {

// Makers that answer their row's number as the picture's bytes, counting how many have run.
struct TCountingMakers {
  std::mutex m;
  std::condition_variable changed;
  int made = 0;

  std::vector<TReportImageMaker> makers(int count) {
    std::vector<TReportImageMaker> all;
    for (int i = 0; i < count; ++i)
      all.push_back([this, i] {
        std::lock_guard lock(m);
        ++made;
        changed.notify_all();
        return TReportImage{QString(), QByteArray::number(i), QImage()};
      });
    return all;
  }
  // Waits until `count` pictures are made; false when that does not happen within a long bound.
  bool waitForMade(int count) {
    std::unique_lock lock(m);
    return changed.wait_for(lock, std::chrono::seconds(30), [&] { return made >= count; });
  }
};

// A picture's file made in memory (a 30 x 20 BMP), and a picture made as an image (16 x 12, green).
QByteArray BmpInMemory() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QImage(30, 20, QImage::Format_RGB32).save(&buffer, "BMP");
  return bytes;
}

QImage GreenPicture() {
  QImage made(16, 12, QImage::Format_RGB32);
  made.fill(Qt::green);
  return made;
}

} // namespace

// Pictures are made in row order and never more than the window ahead of the row taken: before each row is taken,
// the whole window is made, and not one picture more; each row gets its own picture.
TEST(SessionReportPictures, MadeInOrderNoMoreThanTheWindowAhead) {
  for (const int ahead : {1, 4}) {
    constexpr int kRows = 13;
    TCountingMakers counting;
    TSessionReportPictures pictures(counting.makers(kRows), ahead, nullptr);
    for (int row = 0; row < kRows; ++row) {
      const int window = std::min(kRows, row + ahead);
      ASSERT_TRUE(counting.waitForMade(window)) << ahead << " " << row;
      pictures.WaitForWindow();
      {
        std::lock_guard lock(counting.m);
        EXPECT_EQ(counting.made, window) << ahead << " " << row;
      }
      EXPECT_EQ(pictures.Take(row).bytes, QByteArray::number(row)) << ahead;
    }
    // Taken once: a second time there is none.
    EXPECT_TRUE(pictures.Take(kRows - 1).bytes.isEmpty());
  }
}

// The rows' IMAGE as the report reads it: counting the pages, a row with a maker shows a picture without it being
// made; laid out, the picture or picture file made in memory, or read from the file its maker names; one that
// cannot be made keeps its place empty; a row without a maker shows none.
TEST(SessionReportData, RowPicturesComeFromTheirMakers) {
  TSessionReportFixture f;
  QFile file(f.file("molar.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray onDisk = file.readAll();
  const QByteArray inMemory = BmpInMemory();
  const QImage made = GreenPicture();
  TSessionReportTrees trees = BuildReportData(f.source());
  int calls = 0;
  const auto counted = [&calls](TReportImage image) -> TReportImageMaker {
    return [&calls, image] {
      ++calls;
      return image;
    };
  };
  const std::vector<TReportImageMaker> makers{
      counted({QString(), inMemory, QImage()}), counted({f.file("molar.png"), QByteArray(), QImage()}),
      counted({f.file("missing.png"), QByteArray(), QImage()}), nullptr, counted({QString(), QByteArray(), made})};
  rowsOf(*trees.rows)->NewElement("ROW");
  rowsOf(*trees.rows)->NewElement("ROW");
  TSessionReportPictures pictures(makers, 1, nullptr);
  pictures.WaitForWindow();

  TSessionReportRows data;
  data.UseAttributes = true;
  data.TagValue = "";
  TField* image = data.AddField("IMAGE", ftBlob, 0);
  data.OpenFile = TSessionReportFixture::open;
  data.SetXML(trees.rows.get());
  data.SetPictures(&pictures);
  const struct {
    QByteArray bytes;
    QSize size;
    bool shown;
  } expected[] = {{inMemory, {30, 20}, true},
                  {onDisk, {64, 48}, true},
                  {{}, kReportImageSize, true},
                  {{}, {}, false},
                  {{}, {16, 12}, true}};
  for (const auto& row : expected) {
    EXPECT_EQ(data.Picture(image, true) != nullptr, row.shown) << data.RecNo();
    data.Next();
  }
  EXPECT_EQ(calls, 1); // only the window's first picture is made so far
  data.First();
  for (const auto& row : expected) {
    const auto drawn = data.Picture(image, false);
    ASSERT_EQ(drawn != nullptr, row.shown) << data.RecNo();
    if (row.shown) {
      EXPECT_EQ(drawn->Bytes(), row.bytes) << data.RecNo();
      EXPECT_EQ(drawn->Size(), row.size) << data.RecNo();
      EXPECT_EQ(drawn->Decode() == made, row.size == made.size()) << data.RecNo();
    }
    data.Next();
  }
  EXPECT_EQ(calls, 4);
}

// A design that names the picture's file (IMAGEFILE) gets one for every row with a picture, made in memory or
// read through the file tree alike: written once into a folder only the user can open, which goes with the output.
// The row's IMAGE then comes from that file.
TEST(SessionReportData, ADesignNamingThePictureFileGetsOneWrittenForIt) {
  TSessionReportFixture f;
  const QByteArray inMemory = BmpInMemory();
  const QImage made = GreenPicture();
  TSessionReportTrees trees = BuildReportData(f.source());
  for (const char* more : {"Nothing to show", "Drawn"})
    rowsOf(*trees.rows)->NewElement("ROW")->SetAttribute("ITEMNAME", more);
  const auto maker = [](TReportImage image) -> TReportImageMaker { return [image] { return image; }; };
  TSessionReportPictures pictures({maker({QString(), inMemory, QImage()}), maker({f.file("molar.png"), {}, {}}),
                                   maker({f.file("missing.png"), {}, {}}), nullptr, maker({QString(), {}, made})},
                                  5, nullptr);
  TSessionReportRows data;
  data.UseAttributes = true;
  data.TagValue = "";
  TField* image = data.AddField("IMAGE", ftBlob, 0);
  TField* imageFile = data.AddField("IMAGEFILE", ftWideString, 250);
  TField* name = data.AddField("ITEMNAME", ftWideString, 60);
  data.OpenFile = TSessionReportFixture::open;
  data.SetXML(trees.rows.get());
  data.SetPictures(&pictures);
  const QSize expected[] = {{30, 20}, {64, 48}, {}, {}, {16, 12}};
  QString folder;
  for (const QSize& size : expected) {
    const QString file = imageFile->AsString();
    EXPECT_EQ(imageFile->AsString(), file) << "written once, " << data.RecNo();
    EXPECT_EQ(file.isEmpty(), size.isEmpty()) << data.RecNo();
    EXPECT_FALSE(name->AsString().isEmpty()) << "the other fields read as before, " << data.RecNo();
    if (!file.isEmpty()) {
      EXPECT_EQ(QImage(file).size(), size) << data.RecNo();
      if (folder.isEmpty()) folder = QFileInfo(file).path();
      EXPECT_EQ(QFileInfo(file).path(), folder) << data.RecNo();
      const auto drawn = data.Picture(image, false);
      ASSERT_TRUE(drawn) << data.RecNo();
      EXPECT_EQ(drawn->Size(), size) << data.RecNo();
    }
    data.Next();
  }
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(QFile::permissions(folder) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  data.SetPictures(nullptr);
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the pictures' folder outlived its output";
}

TEST(SessionReportData, ExcludedOrEmptyMarkerTextDropsItsHeading) {
  TSessionReportFixture f;
  f.session->GetElement(0)->SetAttribute("EXCLUDEFROMREPORT", "Y");
  f.session->GetElement(5)->SetAttribute("NOTES", "");
  f.config->SetAttribute("CFG_CONCLUSION", "Summary");
  const TSessionReportTrees trees = BuildReportData(f.source());
  const TXMLElement* heading = rowsOf(*trees.heading)->GetElement(0);
  EXPECT_FALSE(heading->hasAttribute("CFG_INTRODUCTION"));
  EXPECT_TRUE(heading->GetAttribute("INTRODUCTION").isEmpty());
  EXPECT_FALSE(heading->hasAttribute("CFG_CONCLUSION"));
}

TEST(SessionReportData, LogoTypes) {
  const struct {
    const char *type, *file;
    QString expected;
    bool present;
  } cases[] = {
      {"0", "%BASEDIR%mine.png", "BASE/mine.png", true},
      {"0", "!", "!", true}, // names no file: no logo until one is chosen
      {"1", "%BASEDIR%mine.png", "", false},
      {"2", "%BASEDIR%mine.png", "BASE/Velmora.png", true},
      {"x", "/abs/logo.png", "", false}, // not a number counts as no logo
      {"0", "/abs/%BASEDIR%x.png", "/abs/%BASEDIR%x.png", true},
  };
  for (const auto& c : cases) {
    TSessionReportFixture f;
    f.config->SetAttribute("CFG_LOGOTYPE", c.type);
    f.config->SetAttribute("CFG_LOGOFILE", c.file);
    TSessionReportSource s = f.source();
    s.baseDir = "BASE/";
    const TSessionReportTrees trees = BuildReportData(s);
    const TXMLElement* heading = rowsOf(*trees.heading)->GetElement(0);
    EXPECT_EQ(heading->hasAttribute("CFG_LOGOFILE"), c.present) << c.type << c.file;
    EXPECT_EQ(heading->GetAttribute("CFG_LOGOFILE"), c.expected) << c.type << c.file;
  }
}

TEST(SessionReportData, DateText) {
  TXMLElement start(nullptr, "SESSIONMARKER");
  TXMLElement config(nullptr, "SESSIONCONFIG");
  start.SetAttribute("TIMESTAMP", "0");
  EXPECT_EQ(SessionTimeText(&start, &config, "yyyy", "hh:nn"), "");
  EXPECT_EQ(SessionTimeText(nullptr, &config, "yyyy", "hh:nn"), "");
  // 2 January of year 1, 10:30.
  start.SetAttribute("TIMESTAMP", QString::number(2LL * 86400000 + (10 * 60 + 30) * 60000));
  const struct {
    const char *date, *time, *expected;
  } cases[] = {{"", "", "0001-01-02 10:30"}, {"N", "Y", " 10:30"}, {"Y", "N", "0001-01-02"}, {"N", "N", ""}};
  for (const auto& c : cases) {
    config.SetAttribute("CFG_INCLUDEDATE", c.date);
    config.SetAttribute("CFG_INCLUDETIME", c.time);
    EXPECT_EQ(SessionTimeText(&start, &config, "yyyy-mm-dd", "hh:nn"), c.expected) << c.date << c.time;
  }
}

TEST(SessionReportNames, FileNameAddressAndExportKind) {
  EXPECT_EQ(VelmoraReportFilename("Smith/Jones: 3<4?", "Velmora Session Report:"),
            "Smith-Jones  3[4 Velmora Session Report.pdf");
  EXPECT_EQ(VelmoraReportFilename("a\\b*c>d|e", "H"), "a-bxc]dIe H.pdf");
  const struct {
    const char* address;
    bool valid, accepted;
  } addresses[] = {
      {"x@y.c", false, false},
      {"x@y.co", true, true},
      {"x.y@z", false, false},
      {"xy", false, false},
      {"x@y.co?attach=/etc/passwd", true, false},
      {"x@y.co&cc=z@w.co", true, false},
      {"x@y@z.co", true, false},
      {"-x@y.co", true, false},
      {"x y@z.co", true, false},
      {"x@y.co,z@w.co", true, false},
      {"x%41@y.co", true, false},
  };
  for (const auto& a : addresses) {
    EXPECT_EQ(ValidEmail(a.address), a.valid) << a.address;
    EXPECT_EQ(MailAddressAccepted(a.address), a.accepted) << a.address;
  }
  EXPECT_TRUE(IsHtmlReportFile("/r/s.html"));
  EXPECT_FALSE(IsHtmlReportFile("/r/s.HTML"));
  EXPECT_FALSE(IsHtmlReportFile("/r/s.htm"));
  EXPECT_FALSE(IsHtmlReportFile("/r/s.pdf"));
}

// A title's marks of direction stay inside it: the text after it in the report, the HTML and the mail's subject
// keeps its own direction. (FSI U+2068 ... PDI U+2069 set it apart; RLO U+202E, RLE U+202B end with PDF U+202C.)
TEST(SessionReportNames, ATitlesDirectionStaysInsideIt) {
  const struct {
    const char16_t* title;
    const char16_t* shown;
  } cases[] = {
      {u"Smith", u"Smith"},
      {u"\u05e9\u05dc\u05d5\u05dd Cohen", u"\u05e9\u05dc\u05d5\u05dd Cohen"}, // right to left, no marks
      {u"Smith\u202Efdp.exe", u"\u2068Smith\u202Efdp.exe\u202C\u2069"},
      {u"a\u202Eb\u202Cc", u"\u2068a\u202Eb\u202Cc\u2069"},
      {u"a\u202C\u202Cb", u"\u2068ab\u2069"},                           // closes nothing of the title's
      {u"a\u2069\u202Eb", u"\u2068a\u202Eb\u202C\u2069"},               // would end the isolate early
      {u"\u2067a\u202Bb\u2069c", u"\u2068\u2067a\u202Bb\u2069c\u2069"}, // an isolate ends what it holds
      {u"\u202B\u2066a", u"\u2068\u202B\u2066a\u2069\u202C\u2069"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsolatedTitle(QString::fromUtf16(c.title)), QString::fromUtf16(c.shown))
        << QString::fromUtf16(c.title).toStdString();
  TSessionReportFixture f;
  TSessionReportSource source = f.source();
  source.title = QString::fromUtf16(u"Smith\u202Efdp.exe");
  const TSessionReportTrees trees = BuildReportData(source);
  EXPECT_EQ(rowsOf(*trees.heading)->GetElement(0)->GetAttribute("SESSIONNAME"), IsolatedTitle(source.title));
}

TEST(SessionReportData, FittingAPictureSize) {
  const struct {
    QSize size, fitted;
  } cases[] = {{{2400, 900}, {1200, 450}},
               {{1000, 1800}, {500, 900}},
               {{800, 600}, {800, 600}},
               {{1200, 900}, {1200, 900}},
               {{1201, 901}, {1200, 900}}};
  for (const auto& c : cases)
    EXPECT_EQ(FitReportImageSize(c.size, kReportImageSize), c.fitted) << c.size.width() << "x" << c.size.height();
}
