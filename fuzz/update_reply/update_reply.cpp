// The update server's reply over arbitrary bytes: its lines, their fields and the checks on the fields that name
// files; then the whole online check against the loopback server answering with the reply, which serves two
// descriptions signed by the publisher and one whose signature is not the publisher's. Invariants: the check ends;
// the update cache then holds only update files, each beside a description the publisher signed as the server
// served it and that signature, and nothing else (never the description without the publisher's signature, nothing
// outside the cache).
#include "fuzz/StandInServer.h"
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateSignature.h"
#include "online/UpdateClient.h"
#include "online/UpdateReply.h"
#include "platform/rtl/Threads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr int kInputsPerServer = 50;

QByteArray Description(const char* date) {
  return QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"%1\"><DESCRIPTION>Update %1</DESCRIPTION>"
                        "<FILE URL=\"files/x.bin\" DESTINATION=\"%basepath%\\x.bin\" FILESIZE=\"3\" MD5=\"00\"/>"
                        "</UPDATE>")
      .arg(QLatin1String(date))
      .toUtf8();
}
const QByteArray kSigned[] = {Description("20261214000000"), Description("20261214000005")};

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
  std::abort();
}

void Helpers(const QByteArray& body) {
  for (const QString& line : ReplyLines(body, 10000)) {
    const QStringList fields = SplitReplyFields(line);
    if (fields.size() < 4) continue;
    if (IsUpdateProductText(fields[0]) && IsUpdateVersionText(fields[1]) && IsUpdateDateText(fields[2])) {
      UpdateCredentials(fields[0], fields[1], fields[2]);
      URLFolder(fields[3]);
    }
    CheckQuery({{QStringLiteral("vr"), fields[1]}, {QStringLiteral("pn"), fields[0]}});
  }
}

// The descriptions the server serves.
void Serve(TStandInServer& server) {
  server.ServeSigned("/d/u.xml", kSigned[0]);
  server.ServeSigned("/d/v.xml", kSigned[1]);
  const QByteArray forged = Description("20261214000009");
  QByteArray signature = SignAsTestPublisher(forged);
  signature[0] = char(signature[0] ^ 1);
  server.Serve("/d/bad.xml", TStandInReply::Status(200, "OK", forged));
  server.Serve("/d/bad.xml.sig", TStandInReply::Status(200, "OK", signature));
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CheckOnline(const QByteArray& body) {
  TStandInServer& server = StandInServer(kInputsPerServer, Serve);
  server.Serve("/check", TStandInReply::Status(200, "OK", body));
  QTemporaryDir root;
  for (const char* folder : {"updates", "program", "data"})
    QDir().mkpath(root.filePath(QString::fromLatin1(folder)));
  const QString cache = root.filePath(QStringLiteral("updates"));
  bool ended = false;
  {
    TUpdate client(nullptr);
    client.fDownloadFolder = cache;
    client.fProgramFolder = root.filePath(QStringLiteral("program"));
    client.fDataFolder = root.filePath(QStringLiteral("data"));
    client.fPublicKey = TestPublisherPublicKey();
    client.ProductData.SetValues(QStringLiteral("HTTPRequest"), server.URL("/check"));
    client.ProductData.SetValues(QStringLiteral("pn"), QStringLiteral("Velmora"));
    // The check has ended when the worker, having taken it, has no task (a failure ends it without a state).
    int taskChanges = 0;
    client.NotifyRequest([&taskChanges](TUpdateNotify n) {
      if (n == unTaskChange) ++taskChanges;
    });
    client.setTask(ttCheckOnlineUpdates, false);
    QElapsedTimer t;
    t.start();
    while (!ended && t.elapsed() < 60000) {
      CheckSynchronize();
      ended = taskChanges > 0 && client.getTask() == ttNoTask;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) Fail("the online check did not end", QString::fromUtf8(body));
  }
  for (const QString& folder : {QStringLiteral("program"), QStringLiteral("data")})
    if (!QDir(root.filePath(folder)).isEmpty()) Fail("the check wrote outside the update cache", folder);
  const QDir dir(cache);
  for (const QFileInfo& info :
       dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QString name = info.fileName();
    const QString stem = name.endsWith(QStringLiteral(".upd"))       ? name.chopped(4)
                         : name.endsWith(QStringLiteral(".xml"))     ? name.chopped(4)
                         : name.endsWith(QStringLiteral(".xml.sig")) ? name.chopped(8)
                                                                     : QString();
    if (stem.isEmpty() || !info.isFile()) Fail("the update cache holds what is no update", name);
    const QByteArray description = Bytes(dir.filePath(stem + ".xml"));
    if (description != kSigned[0] && description != kSigned[1])
      Fail("an update file without a description the publisher signed", name);
    if (!VerifyUpdateSignature(description, Bytes(dir.filePath(stem + ".xml.sig")), TestPublisherPublicKey()))
      Fail("a description kept without the publisher's signature", name);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Helpers(body);
  // Each line that names an update costs a few requests: the check itself runs on short replies.
  if (size <= 300) CheckOnline(body);
  return 0;
}
