// An HTTP client for the update and statistics code, over libcurl with OpenSSL.
//
// Every transfer verifies the certificate chain and host name, follows redirects to https only, sends
// no Accept-Encoding, gives credentials to the origin of the request's own address only, and gives up
// after 60 s without a connection or 30 s without a byte. Another thread ends a transfer through the
// abort flag. The body of an answer of 400 or above never reaches the sink. A client may shorten the two
// limits.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <cstdint>

enum class THttpErrorClass { heNone, heTLS, heConnect, heTimeOut, heAborted, heOther };

// Set from any thread; the running transfer of every client that watches it ends soon after.
using THttpAbort = std::atomic<bool>;

// Where a body goes. Begin runs once, with the status of the final answer, before its first byte;
// a false return from either ends the transfer (error class heAborted).
class THttpSink {
public:
  virtual ~THttpSink() = default;
  virtual bool Begin(int status) = 0;
  virtual bool Write(const char* data, size_t size) = 0;
};

struct THttpResult {
  int status = 0;   // of the final answer; 0 when none came
  QString reason;   // its reason phrase; empty on HTTP/2
  QString finalURL; // the address after redirects
  THttpErrorClass error = THttpErrorClass::heNone;
  QString errorText; // the transport's message when error is set
  bool Succeeded() const { return error == THttpErrorClass::heNone; }
};

class THttpClient {
public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  void SetUserAgent(const QString& agent) { fUserAgent = agent; }
  void AddHeader(const QString& name, const QString& value) { fHeaders.append({name, value}); }
  // Basic credentials for the origin of the request's address; a redirect elsewhere gets none.
  void SetBasicCredentials(const QString& user, const QString& password);
  // Asks for the bytes from offset on ("Range: bytes=offset-"); a negative offset asks for all.
  void SetRangeFrom(int64_t offset) { fRangeFrom = offset; }
  void SetAbort(const THttpAbort* abort) { fAbort = abort; }
  // Seconds allowed to reach the server (name look-up included) and without a byte either way.
  void SetTimeOuts(long connectSeconds, long stallSeconds) {
    fConnectSeconds = connectSeconds;
    fStallSeconds = stallSeconds;
  }

  THttpResult Get(const QString& url, THttpSink& sink);
  // The body, up to maxBytes (a longer one ends the transfer with heOther).
  THttpResult GetText(const QString& url, QByteArray& body, qsizetype maxBytes);
  THttpResult Post(const QString& url, const QByteArray& data, const QString& contentType, QByteArray& reply,
                   qsizetype maxBytes);

private:
  THttpResult perform(const QString& url, THttpSink& sink, const QByteArray* postData, const QString& contentType);

  void* fCurl;
  QString fUserAgent;
  QList<QPair<QString, QString>> fHeaders;
  QString fUser, fPassword;
  bool fCredentials = false;
  int64_t fRangeFrom = -1;
  const THttpAbort* fAbort = nullptr;
  long fConnectSeconds, fStallSeconds;
};
