// An HTTPS server's answer over arbitrary bytes (status line, headers and body as the server sends them), read by
// the program's HTTP client and by the upload of the usage counters. Invariants:
//  - a body is at most the limit asked for, and nothing of an answer of 400 or above reaches it;
//  - a transfer that succeeded has the status of an answer (three digits) and a reason of one line of text;
//  - the upload ends, and ends whole: either confirmed (the counts sent and gone, a new period begun, no status
//    to show) or not (the counts and their period kept, a status to show), never part of each.
#include "fuzz/StandInServer.h"
#include "online/UsageStats.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Threads.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr qsizetype kMaxBody = 4096;
constexpr int kInputsPerServer = 200;

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
  std::abort();
}

void CheckGet(TStandInServer& server) {
  THttpClient client;
  client.SetTimeOuts(5, 5);
  QByteArray body;
  const THttpResult result = client.GetText(server.URL("/a"), body, kMaxBody);
  if (body.size() > kMaxBody) Fail("a body above its limit", QString::number(body.size()));
  if (result.status >= 400 && !body.isEmpty()) Fail("the body of an error answer", QString::number(result.status));
  if (result.Succeeded() && (result.status < 100 || result.status > 999))
    Fail("a transfer that succeeded without a status", QString::number(result.status));
  for (const QChar c : result.reason)
    if (c.unicode() < 32 || c.unicode() == 127) Fail("a reason that is not one line of text", result.reason);
}

void CheckUpload(TStandInServer& server) {
  static QTemporaryDir folder;
  const TDateTime start = EncodeDate(2026, 3, 4);
  TSarnCollectStats stats(nullptr);
  stats.URL = server.URL("/a");
  stats.Params = QStringLiteral("vr=5.1.0");
  // Debug mode: the short time-outs, and the reply written to its file.
  stats.Debug = true;
  stats.DebugLogFile = folder.filePath(QStringLiteral("VelmoraStats.log"));
  bool completed = false;
  stats.OnComplete = [&completed] { completed = true; };
  stats.SetCheckpoint(start);
  stats.addn(1, 5);
  if (!stats.Update()) Fail("the upload did not start", QString());
  QElapsedTimer t;
  t.start();
  while (!completed && t.elapsed() < 20000) {
    CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!completed) Fail("the upload did not end", QString());
  const bool sent = stats.Count(1) == 0 && stats.checkpoint() > start && stats.Status().isEmpty();
  const bool kept = stats.Count(1) == 5 && stats.checkpoint() == start && !stats.Status().isEmpty();
  if (!sent && !kept)
    Fail("an upload settled by halves",
         QStringLiteral("count %1, status \"%2\"").arg(stats.Count(1)).arg(stats.Status()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * kMaxBody) return 0;
  TStandInServer& server = StandInServer(kInputsPerServer);
  TStandInReply reply;
  reply.raw = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
  if (reply.raw.isNull()) reply.raw = QByteArray("");
  server.Serve("/a", reply);
  CheckGet(server);
  CheckUpload(server);
  return 0;
}
