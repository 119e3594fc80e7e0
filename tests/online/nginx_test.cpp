// The online check and the download end to end against a real web server (nginx on loopback): the update
// files, their credentials, the files on disk, and a stopped download resumed with a range request.
#include "NginxServer.h"
#include "UpdateServerFixture.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "online/UpdateReply.h"
#include "platform/net/FileDigest.h"
#include "platform/net/HttpClient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

namespace {

const QString kDate = QStringLiteral("20261214000000");
const QString kStem = QStringLiteral("Velmora1.1") + kDate;

// Bytes without a period a misplaced resume could hide behind.
QByteArray Noise(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  quint32 state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = char(state >> 24);
  }
  return bytes;
}

QString Md5(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

struct TServedFile {
  QString name;
  QByteArray content;
};

class NginxUpdates : public UpdateServerFixtureOf<TNginxServer> {
protected:
  // Publishes one update with its files below the area "/u/", which needs the update's credentials.
  void SetUp() override {
    UpdateServerFixtureOf<TNginxServer>::SetUp();
    const auto [user, password] = UpdateCredentials(QStringLiteral("Velmora"), QStringLiteral("1.1"), kDate);
    server.Protect(QStringLiteral("u"), user, password);
    server.Put(QStringLiteral("/check"), QStringLiteral("Velmora!1.1!%1!/u/u.xml\r\n").arg(kDate).toUtf8());
    QString elements;
    for (const TServedFile& f : files) {
      server.Put(QStringLiteral("/u/files/") + f.name, f.content);
      elements += QStringLiteral("<FILE URL=\"files/%1\" DESTINATION=\"%basepath%\\%1\" FILESIZE=\"%2\" MD5=\"%3\"/>")
                      .arg(f.name)
                      .arg(f.content.size())
                      .arg(Md5(f.content));
    }
    const QByteArray description = QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"%1\">"
                                                  "<DESCRIPTION>Update: data</DESCRIPTION>%2</UPDATE>")
                                       .arg(kDate, elements)
                                       .toUtf8();
    server.Put(QStringLiteral("/u/u.xml"), description);
    server.Put(QStringLiteral("/u/u.xml.sig"), SignAsTestPublisher(description));
  }
  void TearDown() override {
    UpdateServerFixtureOf<TNginxServer>::TearDown();
    qunsetenv("VELMORA_EXTRA_CA_FILE");
  }
  void Check() {
    ASSERT_TRUE(RunUntil(ttCheckOnlineUpdates, unStateChanged));
    ASSERT_EQ(client->us, usCheckComplete);
    ASSERT_EQ(Descriptions(), QStringList{"Update: data"});
  }
  // The cache keeps a file under the last segment of its address as the update file stores it, encoded.
  QString Cached(const TServedFile& file) const {
    return QDir(Folder("updates")).filePath(kStem + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(file.name)));
  }
  QByteArray CachedBytes(const TServedFile& file) const {
    QFile f(Cached(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The update's downloaded mark as its stored file holds it.
  QString Mark() const {
    TXML doc;
    ReadUpdateXML(doc, QDir(Folder("updates")).filePath(kStem + ".upd"));
    const TXMLElement* status = UpdateRoot(doc)->GetFirstElementByName("STATUS");
    return status ? status->GetAttribute("DOWNLOADED") : QString();
  }
  void ExpectAllDownloaded() {
    EXPECT_EQ(client->us, usCheckComplete);
    EXPECT_TRUE(Saw(unUpdatesDownloaded));
    EXPECT_EQ(Mark(), "Y");
    for (const TServedFile& f : files) {
      SCOPED_TRACE(f.name.toStdString());
      EXPECT_TRUE(CachedBytes(f) == f.content);
      EXPECT_EQ(FileMD5Hex(Cached(f)).toLower(), Md5(f.content));
    }
  }

  // The large file comes first, so a download stopped at its first bytes leaves it partial.
  const QList<TServedFile> files = {{QStringLiteral("big.bin"), Noise(8 << 20)},
                                    {QStringLiteral("read me.txt"), "the notes of the update\n"}};
};

TEST_F(NginxUpdates, CheckAndDownloadFetchEveryFileWithTheUpdatesCredentials) {
  Check();
  ASSERT_TRUE(RunToIdle(ttDownloadUpdates));
  ExpectAllDownloaded();
  struct {
    QByteArray path, user;
  } expected[] = {
      {"/check", "-"}, {"/u/u.xml", "Velmora"}, {"/u/files/big.bin", "Velmora"}, {"/u/files/read me.txt", "Velmora"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path.constData());
    const QList<TNginxRequest> sent = server.Requests(e.path, 1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].status, 200);
    EXPECT_EQ(sent[0].user, e.user);
    EXPECT_EQ(sent[0].range, "-");
  }
}

TEST_F(NginxUpdates, TheServerRefusesTheFilesWithoutTheUpdatesCredentials) {
  const auto other = UpdateCredentials(QStringLiteral("Velmora"), QStringLiteral("1.1"), "20261214000001");
  const auto own = UpdateCredentials(QStringLiteral("Velmora"), QStringLiteral("1.1"), kDate);
  struct {
    const char* name;
    QString user, password;
    int status;
  } cases[] = {{"none", {}, {}, 401},
               {"another update's", other.first, other.second, 401},
               {"the update's", own.first, own.second, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THttpClient http;
    if (!c.user.isEmpty()) http.SetBasicCredentials(c.user, c.password);
    QByteArray body;
    EXPECT_EQ(http.GetText(server.URL("/u/u.xml"), body, 1 << 20).status, c.status);
  }
}

TEST_F(NginxUpdates, AStoppedDownloadResumesWithARangeRequest) {
  // Trusted the way a test of the whole program trusts the server.
  SetExtraCAFile(QString());
  qputenv("VELMORA_EXTRA_CA_FILE", TNginxServer::CAFile().toLocal8Bit());
  Check();
  const QByteArray& big = files[0].content;
  bool stopped = false;
  onNotify = [&](TUpdateNotify n) {
    if (n == unProgress && client->fCurrentProgress > 0 && !stopped) {
      stopped = true;
      client->StopDownload();
    }
  };
  ASSERT_TRUE(RunToIdle(ttDownloadUpdates));
  EXPECT_EQ(client->us, usTerminated);
  EXPECT_EQ(Mark(), "");
  const QByteArray partial = CachedBytes(files[0]);
  ASSERT_GT(partial.size(), 0);
  ASSERT_LT(partial.size(), big.size());
  EXPECT_TRUE(partial == big.left(partial.size()));

  // As the program does after a stop: the check first, then the download again.
  onNotify = nullptr;
  Check();
  ASSERT_TRUE(RunToIdle(ttDownloadUpdates));
  ExpectAllDownloaded();
  const QList<TNginxRequest> sent = server.Requests("/u/files/big.bin", 2);
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[1].status, 206);
  EXPECT_EQ(sent[1].range, "bytes=" + QByteArray::number(partial.size()) + '-');
  EXPECT_EQ(sent[1].bodyBytes, big.size() - partial.size());
}

} // namespace
