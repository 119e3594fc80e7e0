// The upload of the usage counters against the loopback statistics server: what is sent, what the
// server's answer does to the counters, one upload at a time, and a collector freed mid-upload.
#include "StandInServer.h"
#include "UpdateClientFixture.h"
#include "foundation/xml/XMLModel.h"
#include "online/StatUpdateThread.h"
#include "online/UsageStats.h"
#include "online/UsageStatsFile.h"
#include "platform/net/HttpTrust.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using THandler = std::function<TStandInReply(const TStandInRequest&)>;

// Holds the server's answer back until the test lets it go (bounded, so that a fault cannot hang the run).
class TGate {
public:
  void Open() {
    {
      std::lock_guard lock(fLock);
      fOpen = true;
    }
    fChanged.notify_all();
  }
  // True when opened, false when the bound ran out first.
  bool Wait() {
    std::unique_lock lock(fLock);
    return fChanged.wait_for(lock, std::chrono::seconds(30), [this] { return fOpen; });
  }

private:
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fOpen = false;
};

const TDateTime kStart = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 0);
constexpr double kSecond = 1.0 / 86400;
const QByteArray kServerKey = "00112233445566778899AABBCCDDEEFF";

class StatsUpload : public ::testing::Test {
protected:
  void SetUp() override { SetExtraCAFile(TStandInServer::CAFile()); }
  void TearDown() override {
    if (gate) gate->Open();
    stats.reset();
    SetExtraCAFile(QString());
  }

  // A fresh collector with counts of a period that began at kStart; "/stats/" answers once the gate opens.
  void Prepare(const THandler& handler) {
    if (gate) gate->Open();
    stats = std::make_unique<TSarnCollectStats>(nullptr);
    stats->URL = server.URL("/stats/");
    stats->Params = "vr=5.1.0&id=4f2a";
    stats->CheckKey = kServerKey;
    stats->OnComplete = [this] { ++completions; };
    stats->SetCheckpoint(kStart);
    stats->addn(1, 5);
    stats->addn(stats->TagFromString("aPlaySequence"), 2);
    completions = 0;
    gate = std::make_shared<TGate>();
    server.ServeBy("/stats/", [gate = gate, handler, this](const TStandInRequest& request) {
      heldUntilOpened = gate->Wait();
      ++answered;
      return handler(request);
    });
  }
  // Starts the upload and waits until the server holds its request.
  void StartUpload() {
    const int before = int(server.Requests().size());
    ASSERT_TRUE(stats->Update());
    ASSERT_TRUE(server.WaitForRequests(before + 1));
  }
  bool Completed() {
    return PumpUntil([this] { return completions > 0; });
  }

  std::shared_ptr<TGate> gate;
  std::atomic<bool> heldUntilOpened{false};
  std::atomic<int> answered{0};
  TStandInServer server; // after the gate: its handlers finish before the gate goes
  std::unique_ptr<TSarnCollectStats> stats;
  int completions = 0;
};

THandler Answer(int status, const QByteArray& reason, const QByteArray& body) {
  return [=](const TStandInRequest&) { return TStandInReply::Status(status, reason, body); };
}

} // namespace

TEST_F(StatsUpload, OnlyAConfirmedUploadKeepsTheCountsSent) {
  struct Case {
    const char* name;
    THandler serve;
    QByteArray key; // the collector's; the checking server knows kServerKey
    bool sent;
    QString status;
    QString reply;
  };
  const Case cases[] = {
      {"the server checks the value", StatsEndpoint(kServerKey), kServerKey, true, "", "OK\r\n"},
      {"several lines ending in OK", Answer(200, "OK", "received 2\r\nOK"), kServerKey, true, "", "received 2\r\nOK"},
      {"a check value made with another key", StatsEndpoint(kServerKey), "FFEEDDCCBBAA99887766554433221100", false,
       "HTTPResult=400", ""},
      {"server error", Answer(500, "Internal Server Error", "OK"), kServerKey, false, "HTTPResult=500", ""},
      {"refused", Answer(200, "OK", "NO"), kServerKey, false, "HTTPResult=200", "NO"},
      {"an empty reply", Answer(200, "OK", ""), kServerKey, false, "HTTPResult=200", ""},
      {"OK not on the last line", Answer(200, "OK", "OK\r\nNO"), kServerKey, false, "HTTPResult=200", "OK\r\nNO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.serve);
    stats->CheckKey = c.key;
    const int play = stats->TagFromString("aPlaySequence"), fresh = stats->TagFromString("aWhatsNew");
    StartUpload();
    EXPECT_FALSE(stats->Update()) << "one upload at a time";
    // Counting goes on during the upload, in a new period.
    stats->add1(1);
    stats->add1(fresh);
    EXPECT_EQ(stats->Count(1), 1);
    gate->Open();
    ASSERT_TRUE(Completed());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(stats->Count(1), c.sent ? 1 : 6);
    EXPECT_EQ(stats->Count(play), c.sent ? 0 : 2);
    EXPECT_EQ(stats->Count(fresh), 1);
    if (c.sent)
      EXPECT_GT(stats->checkpoint(), kStart);
    else
      EXPECT_EQ(stats->checkpoint(), kStart) << "the period goes on, so the next weekly check tries again";
    EXPECT_EQ(stats->Status(), c.status);
    EXPECT_EQ(stats->Reply(), c.reply);
    EXPECT_TRUE(stats->Update()) << "the next upload may start";
    gate->Open();
    ASSERT_TRUE(PumpUntil([this] { return completions == 2; }));
  }
}

TEST_F(StatsUpload, AServerNotReachedSaysWhyAndKeepsTheCounts) {
  Prepare(StatsEndpoint(kServerKey));
  {
    TStandInServer gone;
    stats->URL = gone.URL("/stats/");
  }
  ASSERT_TRUE(stats->Update());
  ASSERT_TRUE(Completed());
  EXPECT_FALSE(stats->Status().isEmpty()) << "the failure is there to show";
  EXPECT_EQ(stats->Reply(), "");
  EXPECT_EQ(stats->Count(1), 5);
  EXPECT_EQ(stats->checkpoint(), kStart);
}

TEST_F(StatsUpload, TheRequestCarriesTheCountersOfTheEndedPeriodAndTheirCheckValue) {
  QTemporaryDir dir;
  Prepare(StatsEndpoint(kServerKey));
  stats->TrackString("MessageBox:Two\r\nlines", false);
  stats->Debug = true;
  stats->DebugLogFile = dir.filePath("VelmoraStats.log");
  StartUpload();
  gate->Open();
  ASSERT_TRUE(Completed());
  ASSERT_EQ(stats->Status(), "") << "the stand-in checked the value and confirmed";

  const TStandInRequest request = server.RequestsTo("/stats/").last();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/stats/?vr=5.1.0&id=4f2a&debug=Y");
  const QByteArray text = request.body.chopped(32);
  EXPECT_EQ(request.body.right(32), StatsCheckValue(text, kServerKey));
  EXPECT_TRUE(text.endsWith("\r\n"));
  EXPECT_EQ(text.count("\n"), text.count("\r\n")) << "every line ends in CR LF";
  TXMLElement sent;
  sent.XMLFromString(QString::fromUtf8(text));
  TSarnCollectStats received(nullptr);
  received.fromXML(&sent);
  EXPECT_EQ(received.Count(1), 5);
  EXPECT_EQ(received.Count(received.TagFromString("aPlaySequence")), 2);
  EXPECT_EQ(received.Count(received.TagFromString("MessageBox:Two\r\nlines")), 1);
  EXPECT_NEAR(received.checkpoint(), kStart, kSecond / 2);

  // Debug mode keeps the server's reply in a file of the user's alone.
  QFile log(stats->DebugLogFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), "OK\r\n");
  EXPECT_EQ(log.permissions(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

  // Without debug mode the address has no debug parameter.
  stats->Debug = false;
  ASSERT_TRUE(stats->Update());
  ASSERT_TRUE(PumpUntil([this] { return completions == 2; }));
  EXPECT_EQ(server.RequestsTo("/stats/").last().target, "/stats/?vr=5.1.0&id=4f2a");
}

TEST_F(StatsUpload, AClosingDuringAnUploadKeepsTheCountsAndHearsNothingMore) {
  QTemporaryDir dir;
  const QString file = dir.filePath("user.stats");
  Prepare(Answer(200, "OK", "OK"));
  StartUpload();
  const int fresh = stats->TagFromString("aWhatsNew");
  stats->add1(fresh);
  // Saving while the server has not answered keeps what was sent too, in its own period.
  SaveStatsFile(*stats, file);
  stats.reset(); // the transfer is abandoned: the server is still holding its answer
  gate->Open();
  CheckSynchronize();
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(server.WaitForRequests(1));
  TSarnCollectStats reloaded(nullptr);
  ReloadStatsFile(reloaded, file);
  EXPECT_EQ(reloaded.Count(1), 5);
  EXPECT_EQ(reloaded.Count(reloaded.TagFromString("aPlaySequence")), 2);
  EXPECT_EQ(reloaded.Count(reloaded.TagFromString("aWhatsNew")), 1);
  EXPECT_NEAR(reloaded.checkpoint(), kStart, kSecond / 2);
  ASSERT_TRUE(PumpUntil([this] { return answered > 0; }));
  EXPECT_TRUE(heldUntilOpened) << "the collector was freed before the server answered";
}
