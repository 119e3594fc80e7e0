#include "online/StatUpdateThread.h"

#include "foundation/log/Log.h"
#include "foundation/trace/StackTrace.h"
#include "foundation/xml/XMLModel.h"
#include "online/UsageStats.h"
#include "platform/net/URLText.h"
#include "platform/rtl/TextFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Far above any confirmation the server writes.
constexpr qsizetype kMaxReply = 64 * 1024;
// In debug mode: seconds to reach the server, and without a byte either way.
constexpr long kDebugConnectSeconds = 3, kDebugStallSeconds = 5;

// A reply confirms receipt when its last line holds "OK"; a reply without any line confirms nothing.
bool Confirmed(const QString& reply) {
  const QStringList lines = SplitLines(reply);
  return !lines.isEmpty() && lines.last().contains(QStringLiteral("OK"));
}

} // namespace

QByteArray StatsCheckValue(const QByteArray& text, const QByteArray& key) {
  return QCryptographicHash::hash(text + key, QCryptographicHash::Md5).toHex().toUpper();
}

TStatUpdateThread::TStatUpdateThread(TSarnCollectStats& caller)
    : TThread(true), caller(caller), fAddress(caller.URL + u'?' + caller.Params), fDebugLogFile(caller.DebugLogFile),
      fKey(caller.CheckKey), fDebug(caller.Debug) {}

void TStatUpdateThread::Execute() {
  NameThreadForDebugging(QStringLiteral("StatUpdateThread"));
  if (LoggingEnabled) LogLine(QStringLiteral("Executing StatUpdateThread"));
  if (Terminated()) return;
  const QByteArray text = caller.TakeSnapshot().toUtf8();
  int status = 0;
  QString reply, failure;
  bool replied = false;
  const bool confirmed = Send(text, status, reply, replied, failure);
  if (fDebug && replied) WriteDebugLog(reply);
  if (!Terminated()) caller.SettleSnapshot(confirmed, status, replied ? &reply : nullptr, failure);
}

bool TStatUpdateThread::Send(const QByteArray& text, int& status, QString& reply, bool& replied, QString& failure) {
  THttpClient http;
  http.SetAbort(&fAbort);
  QString address = fAddress;
  if (fDebug) {
    address += QStringLiteral("&debug=Y");
    http.SetTimeOuts(kDebugConnectSeconds, kDebugStallSeconds);
  }
  QByteArray answer;
  const THttpResult result = http.Post(PercentEncodeURL(address), text + StatsCheckValue(text, fKey),
                                       QStringLiteral("text/xml; charset=utf-8"), answer, kMaxReply);
  status = result.status;
  if (!result.Succeeded()) {
    if (LoggingEnabled) LogLine(QStringLiteral("StatUpdateThread: ") + result.errorText);
    failure = result.errorText;
    return false;
  }
  if (status != 200) return false;
  reply = QString::fromUtf8(answer);
  replied = true;
  return Confirmed(reply);
}

void TStatUpdateThread::WriteDebugLog(const QString& reply) const {
  if (fDebugLogFile.isEmpty()) return;
  try {
    // The log is the user's alone: made private before anything is written, which the rewrite keeps.
    const QByteArray path = QFile::encodeName(fDebugLogFile);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    QFile::setPermissions(fDebugLogFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteTextFile(fDebugLogFile, SplitLines(reply).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  } catch (const std::exception& e) {
    if (LoggingEnabled) LogLine(QStringLiteral("StatUpdateThread: ") + QString::fromUtf8(e.what()));
  }
}

// --- The collector's side of the upload.

bool TSarnCollectStats::Update() {
  if (updateThread) return false;
  fEndedThread.reset();
  updateThread = std::make_unique<TStatUpdateThread>(*this);
  updateThread->OnTerminate = [this](TObject* Sender) { StatUpdateOnTerminate(Sender); };
  updateThread->Start();
  return true;
}

void TSarnCollectStats::StatUpdateOnTerminate(TObject* Sender) {
  // A thread the collector let go of while being freed reports nothing.
  if (!updateThread || Sender != updateThread.get()) return;
  // The thread is still on its way out: it is freed with the next upload or the collector.
  fEndedThread = std::move(updateThread);
  if (const std::exception_ptr error = fEndedThread->FatalException())
    throw Exception(QStringLiteral("TStatUpdateThread Exception: \r\n") + ExceptionReport(error));
  if (OnComplete) OnComplete();
}

QString TSarnCollectStats::TakeSnapshot() {
  std::lock_guard guard(lock);
  std::unique_ptr<TXMLElement> element(asXML(TXMLDataInAttributes));
  fUnconfirmed = std::exchange(data, {});
  fUnconfirmedStart = fCheckpoint;
  fUnconfirmedPending = true;
  fCheckpoint = NowUTC();
  return element->AsString();
}

void TSarnCollectStats::SettleSnapshot(bool confirmed, int status, const QString* reply, const QString& failure) {
  std::lock_guard guard(lock);
  // The reply of this upload: an upload without one leaves none from an earlier upload standing.
  fReply = reply ? *reply : QString();
  if (!confirmed) {
    for (const TStat& s : fUnconfirmed)
      addn(s.tag, s.value);
    fCheckpoint = fUnconfirmedStart;
    if (status != 0)
      fStatus = QStringLiteral("HTTPResult=%1").arg(status);
    else if (!failure.isEmpty())
      fStatus = failure;
  }
  fUnconfirmed.clear();
  fUnconfirmedPending = false;
}

QString TSarnCollectStats::Status() const {
  std::lock_guard guard(lock);
  return fStatus;
}

QString TSarnCollectStats::Reply() const {
  std::lock_guard guard(lock);
  return fReply;
}
