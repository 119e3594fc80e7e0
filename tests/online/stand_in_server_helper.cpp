/*
 * A small HTTPS server on a loopback port, run on threads, that answers each request from a route
 * table and records every request for the tests. The constructor binds and starts an accept
 * thread. Each accepted connection gets a thread that does the TLS handshake, reads one request,
 * records it, builds the reply through replyFor, sends it and closes. fLock guards routes,
 * requests, open connections and the stall count, and fChanged wakes waiters on new requests,
 * stalls and stop. A reply can require basic credentials, honour an open-ended Range header, be
 * cut short or stall until the server is destroyed.
 */
#include "StandInServer.h"
#include "TestAuthority.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A head beyond 64 KiB or a body beyond 16 MiB ends the connection with no reply.
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxBody = 16 * 1024 * 1024;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("stand-in server: ") + what);
}

bool WriteAll(SSL* ssl, const char* data, qsizetype size) {
  while (size > 0) {
    // Each SSL_write gets at most 16 KiB, and the loop moves on by however many bytes were
    // written.
    const int n = SSL_write(ssl, data, int(std::min<qsizetype>(size, 16384)));
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// Reads the head and body of one request; false when the connection ended first.
bool ReadRequest(SSL* ssl, TStandInRequest& request) {
  QByteArray data;
  char buffer[4096];
  qsizetype headEnd = -1;
  while ((headEnd = data.indexOf("\r\n\r\n")) < 0) {
    if (data.size() > kMaxHead) return false;
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) return false;
    data.append(buffer, n);
  }
  const QList<QByteArray> lines = data.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  // The request line needs at least a method and a target.
  if (first.size() < 2) return false;
  request.method = first[0];
  request.target = first[1];
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  // A missing Content-Length means an empty body; bytes read past the stated length are dropped by
  // the truncate below.
  const qsizetype length = request.headers.value("content-length").toLongLong();
  if (length < 0 || length > kMaxBody) return false;
  request.body = data.mid(headEnd + 4);
  while (request.body.size() < length) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) return false;
    request.body.append(buffer, n);
  }
  request.body.truncate(length);
  return true;
}

} // namespace

struct TStandInServer::TTls {
  TServerCertificate certificate;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx{SSL_CTX_new(TLS_server_method()), SSL_CTX_free};
};

TStandInReply TStandInReply::Redirect(const QString& to, int status) {
  TStandInReply reply = Status(status, "Found");
  reply.headers.append(qMakePair(QByteArray("Location"), to.toUtf8()));
  return reply;
}

TStandInReply TStandInReply::Status(int status, const QByteArray& reason, const QByteArray& body) {
  TStandInReply reply;
  reply.status = status;
  reply.reason = reason;
  reply.body = body;
  return reply;
}

TStandInServer::TStandInServer(bool trusted) : fTls(std::make_unique<TTls>()) {
  // Without this, writing to a socket the client closed would raise SIGPIPE and end the test
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  fTls->certificate = NewServerCertificate(trusted);
  Check(SSL_CTX_use_certificate(fTls->ctx.get(), fTls->certificate.cert.get()) == 1 &&
            SSL_CTX_use_PrivateKey(fTls->ctx.get(), fTls->certificate.key.get()) == 1,
        "certificate");
  // Port 0 on loopback lets the kernel pick the port, which getsockname reads back.
  fListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  Check(fListen >= 0 && bind(fListen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fListen, 16) == 0 && getsockname(fListen, reinterpret_cast<sockaddr*>(&address), &length) == 0,
        "listen");
  fPort = ntohs(address.sin_port);
  fAcceptor = std::thread([this] { acceptLoop(); });
}

TStandInServer::~TStandInServer() {
  {
    std::lock_guard lock(fLock);
    fStopping = true;
    for (int fd : fConnections)
      shutdown(fd, SHUT_RDWR);
  }
  fChanged.notify_all();
  shutdown(fListen, SHUT_RDWR);
  fAcceptor.join();
  for (std::thread& t : fThreads)
    t.join();
  close(fListen);
}

QString TStandInServer::CAFile() {
  return AuthorityFile();
}

QString TStandInServer::BaseURL() const {
  return QStringLiteral("https://127.0.0.1:%1").arg(fPort);
}

void TStandInServer::Serve(const QByteArray& path, const TStandInReply& reply) {
  ServeBy(path, [reply](const TStandInRequest&) { return reply; });
}

void TStandInServer::ServeBy(const QByteArray& path, std::function<TStandInReply(const TStandInRequest&)> handler) {
  std::lock_guard lock(fLock);
  fRoutes.insert(path, std::move(handler));
}

QList<TStandInRequest> TStandInServer::Requests() const {
  std::lock_guard lock(fLock);
  return fRequests;
}

QList<TStandInRequest> TStandInServer::RequestsTo(const QByteArray& path) const {
  QList<TStandInRequest> result;
  for (const TStandInRequest& r : Requests())
    if (r.Path() == path) result.append(r);
  return result;
}

bool TStandInServer::WaitForRequests(int count, int timeoutMs) const {
  std::unique_lock lock(fLock);
  return fChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return fRequests.size() >= count; });
}

bool TStandInServer::WaitForStall(int timeoutMs) const {
  std::unique_lock lock(fLock);
  return fChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return fStalled > 0; });
}

void TStandInServer::acceptLoop() {
  for (;;) {
    const int fd = accept4(fListen, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard lock(fLock);
    // A failed accept outside a stop is retried, and a connection accepted during a stop is closed
    // without an answer.
    if (fd < 0 || fStopping) {
      if (fd >= 0) close(fd);
      if (fStopping) return;
      continue;
    }
    fConnections.push_back(fd);
    // Each thread is kept until the destructor joins it.
    fThreads.emplace_back([this, fd] { handle(fd); });
  }
}

TStandInReply TStandInServer::replyFor(const TStandInRequest& request) {
  std::function<TStandInReply(const TStandInRequest&)> handler;
  {
    std::lock_guard lock(fLock);
    // The handler is copied out so it runs without the lock held and may take its time or call
    // Serve.
    handler = fRoutes.value(request.Path());
  }
  TStandInReply reply = handler ? handler(request) : TStandInReply::Status(404, "Not Found", "no such file");
  // requireBasic holds user:password, and the header must equal "Basic " plus its base64 exactly.
  if (!reply.requireBasic.isEmpty() &&
      request.headers.value("authorization") != "Basic " + reply.requireBasic.toBase64()) {
    reply = TStandInReply::Status(401, "Unauthorized", "credentials needed");
    reply.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"updates\"")));
  }
  const QByteArray range = request.headers.value("range");
  // Only the "bytes=N-" form is honoured. "bytes=100-" on a 300-byte body gives 206, Content-Range
  // bytes 100-299/300 and the last 200 bytes.
  if (reply.status == 200 && reply.honourRange && range.startsWith("bytes=") && range.endsWith('-')) {
    const qsizetype from = range.mid(6, range.size() - 7).toLongLong();
    // A start at or past the body's end gives 416.
    if (from >= reply.body.size()) {
      reply = TStandInReply::Status(416, "Range Not Satisfiable");
    } else {
      reply.headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(from) + '-' +
                                                                      QByteArray::number(reply.body.size() - 1) + '/' +
                                                                      QByteArray::number(reply.body.size())));
      reply.status = 206;
      reply.reason = "Partial Content";
      reply.body = reply.body.mid(from);
      // cutAfter and stallAfter count bytes of the whole body, so they shift down by from, and a
      // point before from becomes 0.
      if (reply.cutAfter >= 0) reply.cutAfter = std::max<qsizetype>(0, reply.cutAfter - from);
      if (reply.stallAfter >= 0) reply.stallAfter = std::max<qsizetype>(0, reply.stallAfter - from);
    }
  }
  return reply;
}

void TStandInServer::handle(int fd) {
  SSL* ssl = SSL_new(fTls->ctx.get());
  SSL_set_fd(ssl, fd);
  TStandInRequest request;
  if (SSL_accept(ssl) == 1 && ReadRequest(ssl, request)) {
    {
      std::lock_guard lock(fLock);
      fRequests.append(request);
    }
    fChanged.notify_all();
    const TStandInReply reply = replyFor(request);
    // A raw reply is sent exactly as given, with no head added.
    if (!reply.raw.isNull()) {
      if (WriteAll(ssl, reply.raw.constData(), reply.raw.size())) SSL_shutdown(ssl);
    } else {
      QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
      head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
      for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
      head += "\r\n";
      qsizetype send = reply.body.size();
      if (reply.cutAfter >= 0) send = std::min(send, reply.cutAfter);
      if (reply.stallAfter >= 0) send = std::min(send, reply.stallAfter);
      if (WriteAll(ssl, head.constData(), head.size()) && WriteAll(ssl, reply.body.constData(), send) &&
          reply.stallAfter >= 0 && reply.stallAfter < reply.body.size()) {
        std::unique_lock lock(fLock);
        ++fStalled;
        fChanged.notify_all();
        fChanged.wait(lock, [this] { return fStopping; });
      } else if (reply.cutAfter < 0) {
        SSL_shutdown(ssl);
      }
    }
  }
  SSL_free(ssl);
  std::lock_guard lock(fLock);
  // Removed under the lock before closing, so the destructor never shuts down a descriptor number
  // another connection has reused.
  std::erase(fConnections, fd);
  close(fd);
}
