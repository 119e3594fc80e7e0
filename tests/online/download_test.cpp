// The download against the loopback stand-in: resuming, answers of the server, verification, stopping.
#include "UpdateServerFixture.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "platform/net/FileDigest.h"

#include <QCryptographicHash>
#include <QFile>
#include <sys/stat.h>

namespace {

// Ten bytes whose size and MD5 List declares by default, so a partial file of "01234" leaves five
// bytes and the resumed request asks for "bytes=5-".
const QByteArray kContent = "0123456789";
// What a server sends on and on after the file.
const QByteArray kFlood(8 << 20, 'z');
// The update file is named after this stem, and Target() puts the downloaded file in a folder of
// the same name inside the updates folder.
const QString kStem = QStringLiteral("Velmora1.120261214000000");

class Download : public UpdateServerFixture {
protected:
  // Lists one update whose file of size bytes is served at path (empty md5: the file has none).
  void List(const QString& url, const QString& md5 = Md5(kContent), qint64 size = kContent.size()) {
    // An empty md5 leaves the MD5 attribute out entirely, so the listed FILE carries no digest at
    // all rather than an empty one.
    const QString md5Attribute = md5.isEmpty() ? QString() : QStringLiteral(" MD5=\"%1\"").arg(md5);
    // The three-string arg fills %1 to %3 (URL, destination, MD5 attribute), and the following
    // arg(size) fills the remaining lowest placeholder, %4, whatever their order in the text.
    updateFile = WriteUpdate(kStem + ".upd",
                             QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"20261214000000\">"
                                            "<DESCRIPTION>A: x</DESCRIPTION><FILE URL=\"%1\" DESTINATION=\"%2\" "
                                            "FILESIZE=\"%4\"%3/></UPDATE>")
                                 .arg(url, Folder("data") + "/x.bin", md5Attribute)
                                 .arg(size));
    // The update is listed only once the worker reports unCheckedLocal for the local check, so
    // every download below starts from a known list.
    ASSERT_TRUE(RunUntil(ttCheckLocalUpdates, unCheckedLocal));
  }
  static QString Md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }
  QString Target() const { return QDir(Folder("updates")).filePath(kStem + "/x.bin"); }
  // The file is closed when f goes out of scope, so the bytes are on disk before Run starts the
  // worker.
  void Partial(const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(Target()).path());
    QFile f(Target());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray TargetBytes() const {
    QFile f(Target());
    // "<missing>" keeps an absent file apart from an empty one in the expectations.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Runs the download until the worker is idle again.
  void Run() {
    // Run sets the state to usCheckComplete before starting, and RunToIdle waits for
    // ttDownloadUpdates followed by ttNoTask in the recorded tasks.
    client->us = usCheckComplete;
    ASSERT_TRUE(RunToIdle(ttDownloadUpdates));
  }
  // Starts the download of a file whose transfer stops after four bytes; true once they are written.
  bool StartStalled() {
    TStandInReply slow = TStandInReply::Status(200, "OK", kContent);
    slow.stallAfter = 4;
    server.Serve("/f/x.bin", slow);
    List(server.URL("/f/x.bin"));
    client->us = usCheckComplete;
    seen.clear();
    tasks.clear();
    client->setTask(ttDownloadUpdates, false);
    // WaitForStall(0) only polls, so the loop keeps running the main thread's calls; it finishes
    // once the server holds the connection and the client has counted all four bytes.
    return PumpUntil([&] { return server.WaitForStall(0) && client->fCurrentProgress == 4; });
  }
  QString Mark() const {
    TXML doc;
    ReadUpdateXML(doc, updateFile);
    const TXMLElement* status = UpdateRoot(doc)->GetFirstElementByName("STATUS");
    // An update file without a STATUS element gives an empty string, the same value as one that
    // was never marked.
    return status ? status->GetAttribute("DOWNLOADED") : QString();
  }
  QString updateFile;
};

// In a cache other users may change, links planted where the download writes lead nowhere: the user's files stay.
TEST_F(Download, PlantedLinksInASharedCacheAreNotWrittenThrough) {
  server.Serve("/f/x.bin", TStandInReply::Status(200, "OK", kContent));
  QDir().mkpath(Folder("mine"));
  WriteTextFile(Folder("mine") + "/letter.txt", "precious");
  // 01777 makes the folder writable by everyone, with the sticky bit, like a cache that several
  // users share.
  ASSERT_EQ(chmod(QFile::encodeName(Folder("updates")).constData(), 01777), 0);
  const struct {
    const char* what;
    QString link, target;
  } cases[] = {
      {"the file", Target(), Folder("mine") + "/letter.txt"},
      {"the update's folder", QFileInfo(Target()).path(), Folder("mine")},
  };
  // Each case first removes the file and then the folder, using rmdir for a real folder and remove
  // for a link, so nothing is left over from the case before.
  for (const auto& c : cases) {
    const QString folder = QFileInfo(Target()).path();
    QFile::remove(Target());
    QDir().rmdir(folder);
    QFile::remove(folder);
    if (c.link == Target()) { // the update's folder, made by another user where the cache is shared
      QDir().mkpath(folder);
      ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 01777), 0);
    }
    ASSERT_TRUE(QFile::link(c.target, c.link)) << c.what;
    List(server.URL("/f/x.bin"));
    Run();
    // The letter is read back, up to 1 KiB, to show that the link did not lead the download to
    // overwrite it.
    EXPECT_EQ(ReadTextFile(Folder("mine") + "/letter.txt", 1 << 10), "precious") << c.what;
    EXPECT_FALSE(QFile::exists(Folder("mine") + "/x.bin")) << c.what;
    EXPECT_NE(Mark(), "Y") << c.what;
  }
}

TEST_F(Download, AnswersOfTheServer) {
  struct {
    const char* name;
    QByteArray partial;
    TStandInReply reply;
    TUpdateState state;
    QByteArray target;
    const char* range;
  } cases[] = {
      {"whole", {}, TStandInReply::Status(200, "OK", kContent), usCheckComplete, kContent, ""},
      {"resumed with 206", "01234", TStandInReply::Status(200, "OK", kContent), usCheckComplete, kContent, "bytes=5-"},
      {"200 to a range", "01234",
       [] {
         TStandInReply r = TStandInReply::Status(200, "OK", kContent);
         r.honourRange = false;
         return r;
       }(),
       usCheckComplete, kContent, "bytes=5-"},
      {"larger fetched whole", "0123456789AB", TStandInReply::Status(200, "OK", kContent), usCheckComplete, kContent,
       ""},
      {"416", "01234", TStandInReply::Status(200, "OK", "01234"), usServerErrorRetry, "<missing>", "bytes=5-"},
      {"503", "01234", TStandInReply::Status(503, "Unavailable"), usServerErrorRetry, "01234", "bytes=5-"},
      {"404", {}, TStandInReply::Status(404, "Not Found", "error page"), usCheckComplete, "<missing>", ""},
      {"bad digest", {}, TStandInReply::Status(200, "OK", "0123456780"), usServerErrorRetry, "<missing>", ""},
      // A server that sends more than the file holds is stopped at its size, and what came is checked.
      {"more than declared", {}, TStandInReply::Status(200, "OK", kContent + kFlood), usCheckComplete, kContent, ""},
      {"more, resumed", "01234", TStandInReply::Status(200, "OK", kContent + kFlood), usCheckComplete, kContent,
       "bytes=5-"},
      {"more, and wrong",
       {},
       TStandInReply::Status(200, "OK", "9876543210" + kFlood),
       usServerErrorRetry,
       "<missing>",
       ""},
      {"cut short",
       {},
       [] {
         TStandInReply r = TStandInReply::Status(200, "OK", kContent);
         r.cutAfter = 4;
         return r;
       }(),
       usServerErrorRetry,
       "<missing>",
       ""},
  };
  // Each case is served at a path of its own, so RequestsTo(path).value(0) sees only that case's
  // request, or a default one with no headers if none came.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray path = "/f/" + QByteArray(c.name).replace(' ', '_') + "/x.bin";
    server.Serve(path, c.reply);
    List(server.URL(QString::fromLatin1(path)));
    // The target is removed before each case, so only the case's own partial bytes are present
    // when Run starts.
    QFile::remove(Target());
    if (!c.partial.isEmpty()) Partial(c.partial);
    Run();
    EXPECT_EQ(client->us, c.state);
    EXPECT_EQ(TargetBytes(), c.target);
    // The update is marked "Y" only when the file on disk holds the full, correct content.
    EXPECT_EQ(Mark(), c.target == kContent ? QStringLiteral("Y") : QString());
    EXPECT_EQ(Saw(unUpdatesDownloaded), c.state == usCheckComplete);
    const TStandInRequest sent = server.RequestsTo(path).value(0);
    // An empty expected range means no Range header was sent, because value() returns an empty
    // array for a missing key.
    EXPECT_EQ(sent.headers.value("range"), c.range);
    EXPECT_TRUE(sent.headers.contains("authorization")); // the file lies on the update server
  }
}

TEST_F(Download, AFileOf2GiBOrMoreIsContinuedWhereItStopped) {
  // A partial file one byte short of its size (sparse: it takes no room) is kept and continued from there.
  const qint64 size = (qint64(1) << 31) + 5;
  // The 503 means nothing is transferred; the test checks only the Range header, the size of the
  // partial file kept and the listed size.
  server.Serve("/f/x.bin", TStandInReply::Status(503, "Unavailable"));
  List(server.URL("/f/x.bin"), Md5(kContent), size);
  QDir().mkpath(QFileInfo(Target()).path());
  QFile partial(Target());
  // Resizing an empty file makes it sparse, so it needs no real disk space.
  ASSERT_TRUE(partial.open(QIODevice::WriteOnly) && partial.resize(size - 1));
  partial.close();
  Run();
  EXPECT_EQ(server.RequestsTo("/f/x.bin").value(0).headers.value("range"),
            "bytes=" + QByteArray::number(size - 1) + "-");
  EXPECT_EQ(QFileInfo(Target()).size(), size - 1);
  EXPECT_EQ(client->fCurrentFilesSize, size);
}

TEST_F(Download, AFileInPlaceIsNotFetchedAgainAndAFileWithoutDigestNotAtAll) {
  server.Serve("/f/x.bin", TStandInReply::Status(200, "OK", kContent));
  List(server.URL("/f/x.bin"));
  // With the whole file and a matching digest already in place, the first run marks it "Y"; the
  // second lists it with no digest after removing it, and nothing is fetched or marked.
  Partial(kContent);
  Run();
  EXPECT_EQ(Mark(), "Y");
  List(server.URL("/f/x.bin"), QString());
  QFile::remove(Target());
  Run();
  EXPECT_EQ(Mark(), "");
  // No request in either run: neither the file already in place nor the file without a digest is
  // fetched.
  EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(Download, FilesElsewhereGetNoCredentials) {
  // The client's update server is the fixture's server, so a file on this second server, on
  // another port, lies elsewhere.
  TStandInServer other;
  other.Serve("/f/x.bin", TStandInReply::Status(200, "OK", kContent));
  List(other.URL("/f/x.bin"));
  Run();
  EXPECT_EQ(Mark(), "Y");
  ASSERT_EQ(other.Requests().size(), 1);
  EXPECT_FALSE(other.Requests()[0].headers.contains("authorization"));
}

TEST_F(Download, StoppingKeepsThePartialFile) {
  ASSERT_TRUE(StartStalled());
  client->StopDownload();
  ASSERT_TRUE(PumpUntil([&] { return !tasks.empty() && tasks.back() == ttNoTask; }));
  EXPECT_EQ(client->us, usTerminated);
  EXPECT_EQ(TargetBytes(), "0123");
  EXPECT_EQ(Mark(), "");
}

TEST_F(Download, ATaskArrivingBeforeVerificationEndsTheRunLikeAStop) {
  server.Serve("/f/x.bin", TStandInReply::Status(200, "OK", kContent));
  List(server.URL("/f/x.bin"));
  // When progress reaches all ten bytes, a new task arrives after the transfer has ended but
  // before the file is verified.
  onNotify = [&](TUpdateNotify n) {
    if (n == unProgress && client->fCurrentProgress == kContent.size()) client->setTask(ttCheckLocalUpdates, false);
  };
  client->us = usCheckComplete;
  seen.clear();
  client->setTask(ttDownloadUpdates, false);
  // The run is over once unCheckedLocal comes, because the new task runs only after the download
  // ends.
  ASSERT_TRUE(PumpUntil([&] { return Saw(unCheckedLocal); }));
  EXPECT_EQ(client->us, usTerminated);
  EXPECT_EQ(TargetBytes(), kContent);
  EXPECT_EQ(Mark(), "");
  EXPECT_FALSE(Saw(unUpdatesDownloaded));
}

TEST_F(Download, DestroyingTheClientDuringAStalledRead) {
  ASSERT_TRUE(StartStalled());
  client.reset(); // aborts the transfer and waits for the worker
  // The four bytes written before the stall stay on disk.
  EXPECT_EQ(TargetBytes(), "0123");
}

} // namespace
