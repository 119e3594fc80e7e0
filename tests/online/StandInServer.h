// A loopback HTTPS server for the online tests. Its certificate is made when the first server starts,
// by an authority made with it (CAFile); tests trust that authority through the client's setting.
// Every request is recorded; each path serves the reply set for it, anything else gets 404.
#pragma once

#include "../TestPublisher.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct TStandInRequest {
  QByteArray method, target, body;      // target: path and query as sent
  QMap<QByteArray, QByteArray> headers; // names in lower case
  QByteArray Path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
};

struct TStandInReply {
  int status = 200;
  QByteArray reason = "OK";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  bool honourRange = true;   // false: a Range request gets the whole body with 200
  qsizetype cutAfter = -1;   // the connection closes after this many body bytes
  qsizetype stallAfter = -1; // after this many body bytes nothing more comes until the server stops
  QByteArray requireBasic;   // "user:password": anything else gets 401
  QByteArray raw;            // when set: the whole answer as sent, status line and headers included

  static TStandInReply Redirect(const QString& to, int status = 302);
  static TStandInReply Status(int status, const QByteArray& reason, const QByteArray& body = QByteArray());
};

class TStandInServer {
public:
  // trusted: the certificate comes from the authority of CAFile; otherwise it signs itself.
  explicit TStandInServer(bool trusted = true);
  ~TStandInServer();
  TStandInServer(const TStandInServer&) = delete;
  TStandInServer& operator=(const TStandInServer&) = delete;

  static QString CAFile();
  QString BaseURL() const; // "https://127.0.0.1:<port>"
  QString URL(const QString& path) const { return BaseURL() + path; }
  int Port() const { return fPort; }

  void Serve(const QByteArray& path, const TStandInReply& reply);
  // An update description with the test publisher's signature beside it ("<path>.sig"), as a publisher puts
  // one on the server.
  void ServeSigned(const QByteArray& path, const QByteArray& description) {
    Serve(path, TStandInReply::Status(200, "OK", description));
    Serve(path + ".sig", TStandInReply::Status(200, "OK", SignAsTestPublisher(description)));
  }
  // Computes the reply for each request to the path (runs on the server's connection threads).
  void ServeBy(const QByteArray& path, std::function<TStandInReply(const TStandInRequest&)> handler);
  QList<TStandInRequest> Requests() const;
  QList<TStandInRequest> RequestsTo(const QByteArray& path) const;
  // Waits (bounded) until at least count requests have come; false when they did not.
  bool WaitForRequests(int count, int timeoutMs = 10000) const;
  // Waits (bounded) until a stalled reply has sent its bytes and is holding the connection open.
  bool WaitForStall(int timeoutMs = 10000) const;

private:
  void acceptLoop();
  void handle(int fd);
  TStandInReply replyFor(const TStandInRequest& request);

  struct TTls;
  std::unique_ptr<TTls> fTls;
  int fListen = -1;
  int fPort = 0;
  mutable std::mutex fLock;
  mutable std::condition_variable fChanged;
  bool fStopping = false;
  int fStalled = 0;
  QMap<QByteArray, std::function<TStandInReply(const TStandInRequest&)>> fRoutes;
  QList<TStandInRequest> fRequests;
  std::vector<int> fConnections;
  std::vector<std::thread> fThreads;
  std::thread fAcceptor;
};

// The statistics server's "/stats/": a POST whose body ends in its check value (the MD5 digest of the text
// before it and the key, as 32 upper-case hexadecimal digits) gets "OK", anything else 400.
inline std::function<TStandInReply(const TStandInRequest&)> StatsEndpoint(const QByteArray& key) {
  return [key](const TStandInRequest& request) {
    const QByteArray text = request.body.chopped(std::min<qsizetype>(32, request.body.size()));
    const QByteArray check = QCryptographicHash::hash(text + key, QCryptographicHash::Md5).toHex().toUpper();
    if (request.method == "POST" && request.body.endsWith(check)) return TStandInReply::Status(200, "OK", "OK\r\n");
    return TStandInReply::Status(400, "Bad Request", "check value wrong\r\n");
  };
}
