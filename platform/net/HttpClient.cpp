/*
 * Runs blocking HTTPS requests over one libcurl easy handle kept for the client's life. Get,
 * GetText and Post all go through perform, which resets the handle, sets every option anew and
 * gives curl a TTransfer that the callbacks share: OnHeader keeps the last status line's reason,
 * OnBody feeds the sink, OnProgress watches the abort flag and OnSSLContext adds the extra CA
 * files. The THttpResult is then built from curl's code, the response status and what the
 * callbacks recorded; GetText and Post collect the body in a TBoundedSink that turns an overflow
 * into heOther.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/HttpTrust.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>
#include <openssl/ssl.h>

namespace {

constexpr long kConnectTimeOutSeconds = 60;
constexpr long kStallSeconds = 30;
constexpr long kMaxRedirects = 10;

// Lives on perform's stack and is handed to every callback, so it is valid only while
// curl_easy_perform runs.
struct TTransfer {
  CURL* curl = nullptr;
  THttpSink* sink = nullptr;
  const THttpAbort* abort = nullptr;
  QByteArrayList caFiles;
  QString reason;
  bool begun = false;
  bool sinkRefused = false;
};

// curl_global_init must run before any handle is made; call_once gives that even when clients are
// built on several threads.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  // A new status line (after a redirect or an interim answer) replaces the reason of the one before.
  if (line.startsWith("HTTP/")) {
    // "HTTP/1.1 404 Not Found" splits into version, code and words; the words from index 2 on are
    // rejoined as "Not Found", while "HTTP/2 200" leaves the reason empty.
    const QList<QByteArray> parts = line.split(' ');
    QByteArray reason;
    for (qsizetype i = 2; i < parts.size(); ++i)
      reason += (i > 2 ? " " : "") + parts[i];
    // The reason is shown and logged as one line of text: a control character in it stands as a blank.
    for (char& c : reason)
      if (uchar(c) < 32 || uchar(c) == 127) c = ' ';
    t->reason = QString::fromLatin1(reason).simplified();
  }
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  // Returning n while dropping the bytes lets the transfer end normally, so the caller still gets
  // status and reason, with an empty body.
  if (status >= 400) return n; // an error page is no content
  if (!t->begun) {
    t->begun = true;
    if (!t->sink->Begin(int(status))) {
      t->sinkRefused = true;
      // A return of 0 makes curl stop with a write error; sinkRefused lets perform report
      // heAborted instead.
      return 0;
    }
  }
  if (!t->sink->Write(data, n)) {
    t->sinkRefused = true;
    return 0;
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<TTransfer*>(user);
  // Nonzero makes curl stop with CURLE_ABORTED_BY_CALLBACK (heAborted); the flag is read only when
  // curl reports progress, so the stop follows soon rather than at once.
  return t->abort && t->abort->load() ? 1 : 0;
}

CURLcode OnSSLContext(CURL*, void* sslContext, void* user) {
  const auto* t = static_cast<TTransfer*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // The files add to a store already holding the default roots; one that fails to load fails the
  // handshake, classed heTLS.
  for (const QByteArray& file : t->caFiles)
    if (X509_STORE_load_file(store, file.constData()) != 1) return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

// Any code not listed, a write error included, becomes heOther.
THttpErrorClass ErrorClass(CURLcode code) {
  switch (code) {
  case CURLE_OK:
    return THttpErrorClass::heNone;
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_SHUTDOWN_FAILED:
  case CURLE_SSL_CRL_BADFILE:
    return THttpErrorClass::heTLS;
  case CURLE_COULDNT_CONNECT:
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
    return THttpErrorClass::heConnect;
  case CURLE_OPERATION_TIMEDOUT:
    return THttpErrorClass::heTimeOut;
  case CURLE_ABORTED_BY_CALLBACK:
    return THttpErrorClass::heAborted;
  default:
    return THttpErrorClass::heOther;
  }
}

// Collects a body up to a limit.
class TBoundedSink : public THttpSink {
public:
  TBoundedSink(QByteArray& body, qsizetype maxBytes) : fBody(body), fMax(maxBytes) { fBody.clear(); }
  bool Begin(int) override { return true; }
  bool Write(const char* data, size_t size) override {
    // Comparing with the room left avoids adding to the size: with a limit of 100 and 90 bytes
    // held, a 20-byte chunk exceeds the 10 left, is refused whole and ends the transfer.
    if (qsizetype(size) > fMax - fBody.size()) {
      fOverflow = true;
      return false;
    }
    fBody.append(data, qsizetype(size));
    return true;
  }
  THttpResult Checked(THttpResult result) const {
    // The refused write made perform report heAborted; this replaces it with heOther and a message
    // naming the limit.
    if (fOverflow) {
      result.error = THttpErrorClass::heOther;
      result.errorText = QStringLiteral("The answer is longer than %1 bytes").arg(fMax);
    }
    return result;
  }

private:
  QByteArray& fBody;
  qsizetype fMax;
  bool fOverflow = false;
};

} // namespace

THttpClient::THttpClient() : fConnectSeconds(kConnectTimeOutSeconds), fStallSeconds(kStallSeconds) {
  GlobalInit();
  // A failed init leaves fCurl null, and perform then answers heOther without trying.
  fCurl = curl_easy_init();
}

THttpClient::~THttpClient() {
  curl_easy_cleanup(static_cast<CURL*>(fCurl));
}

void THttpClient::SetBasicCredentials(const QString& user, const QString& password) {
  fUser = user;
  fPassword = password;
  fCredentials = true;
}

THttpResult THttpClient::Get(const QString& url, THttpSink& sink) {
  return perform(url, sink, nullptr, QString());
}

THttpResult THttpClient::GetText(const QString& url, QByteArray& body, qsizetype maxBytes) {
  TBoundedSink sink(body, maxBytes);
  return sink.Checked(perform(url, sink, nullptr, QString()));
}

THttpResult THttpClient::Post(const QString& url, const QByteArray& data, const QString& contentType, QByteArray& reply,
                              qsizetype maxBytes) {
  TBoundedSink sink(reply, maxBytes);
  return sink.Checked(perform(url, sink, &data, contentType));
}

THttpResult THttpClient::perform(const QString& url, THttpSink& sink, const QByteArray* postData,
                                 const QString& contentType) {
  THttpResult result;
  auto* curl = static_cast<CURL*>(fCurl);
  if (!curl) {
    result.error = THttpErrorClass::heOther;
    result.errorText = QStringLiteral("The HTTP library could not be started");
    return result;
  }
  // Clears the previous request's options (range, body, headers) while the handle keeps its open
  // connections for reuse.
  curl_easy_reset(curl);
  TTransfer t;
  t.curl = curl;
  t.sink = &sink;
  t.abort = fAbort;
  // The global file comes first, then the test file for a loopback host; empty names are dropped.
  for (const QString& file : {ExtraCAFile(), LoopbackCAFile(QUrl(url).host())})
    if (!file.isEmpty()) t.caFiles.append(file.toLocal8Bit());

  const QByteArray address = url.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  // Only https, for the first address and each redirect, so a plain http address fails rather than
  // being fetched.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // 0 keeps no cached CA store, so each transfer builds its store again and OnSSLContext adds the
  // files current at that time.
  curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, fConnectSeconds);
  // Less than 1 byte per second over fStallSeconds ends the transfer as CURLE_OPERATION_TIMEDOUT,
  // classed heTimeOut.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, fStallSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default; turning them on is what lets OnProgress see the abort flag.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (!t.caFiles.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, OnSSLContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &t);
  }
  const QByteArray agent = fUserAgent.toUtf8();
  if (!agent.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
  const QByteArray user = fUser.toUtf8(), password = fPassword.toUtf8();
  if (fCredentials) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }
  // With fRangeFrom 1000 this is "1000-", asking from byte 1000 to the end.
  const QByteArray range = QByteArray::number(qlonglong(fRangeFrom)) + '-';
  if (fRangeFrom >= 0) curl_easy_setopt(curl, CURLOPT_RANGE, range.constData());
  // An empty "Expect:" keeps curl from sending "Expect: 100-continue" with a POST body and waiting
  // for an interim answer.
  struct curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  for (const auto& [name, value] : fHeaders)
    headers = curl_slist_append(headers, (name + QStringLiteral(": ") + value).toUtf8().constData());
  if (postData) {
    headers = curl_slist_append(headers, (QStringLiteral("Content-Type: ") + contentType).toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postData->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postData->constData());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  // curl keeps only a pointer to the list, so it is freed only once the transfer has ended.
  curl_slist_free_all(headers);

  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* final = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &final);
  result.status = int(status);
  result.reason = t.reason;
  result.finalURL = final ? QString::fromUtf8(final) : url;
  // A refused write reports heAborted, not the class of curl's write error.
  result.error = t.sinkRefused ? THttpErrorClass::heAborted : ErrorClass(code);
  if (!result.Succeeded()) result.errorText = QString::fromUtf8(curl_easy_strerror(code));
  return result;
}
