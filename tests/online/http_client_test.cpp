// The HTTP client against the loopback stand-in: trust, redirects, credentials, aborting, error bodies.
#include "StandInServer.h"
#include "platform/net/FileDigest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTrust.h"
#include "platform/net/URLText.h"
#include "platform/rtl/SysUtils.h"

#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace {

// Begin records the status it receives and Write appends each chunk, then calls onWrite if it is
// set; both always return true.
class TCollectingSink : public THttpSink {
public:
  bool Begin(int status) override {
    begunWith = status;
    return true;
  }
  bool Write(const char* data, size_t size) override {
    body.append(data, qsizetype(size));
    if (onWrite) onWrite();
    return true;
  }
  // This stays 0 when Begin is never called, which is how the error-body test checks that the sink
  // was skipped.
  int begunWith = 0;
  QByteArray body;
  std::function<void()> onWrite;
};

class HttpClient : public ::testing::Test {
protected:
  // Every test starts trusting the test server's authority file, and teardown clears it.
  void SetUp() override { SetExtraCAFile(TStandInServer::CAFile()); }
  void TearDown() override { SetExtraCAFile(QString()); }
  TStandInServer server;
};

TEST_F(HttpClient, UntrustedCertificateIsRefusedUntilItsAuthorityIsTrusted) {
  server.Serve("/a", TStandInReply::Status(200, "OK", "hello"));
  THttpClient client;
  QByteArray body;
  SetExtraCAFile(QString());
  // The last argument caps the body size in bytes; see the bounded-text test, where 10 bytes pass
  // at 10 and fail at 9.
  const THttpResult refused = client.GetText(server.URL("/a"), body, 100);
  EXPECT_EQ(refused.error, THttpErrorClass::heTLS);
  // The server recorded no request, so the refusal came before any request was sent.
  EXPECT_TRUE(server.Requests().isEmpty());

  SetExtraCAFile(TStandInServer::CAFile());
  const THttpResult trusted = client.GetText(server.URL("/a"), body, 100);
  EXPECT_TRUE(trusted.Succeeded()) << trusted.errorText.toStdString();
  EXPECT_EQ(trusted.status, 200);
  EXPECT_EQ(trusted.reason, QStringLiteral("OK"));
  EXPECT_EQ(body, "hello");

  // A server whose certificate signs itself stays refused although an authority is trusted.
  TStandInServer selfSigned(false);
  selfSigned.Serve("/a", TStandInReply::Status(200, "OK", "hello"));
  EXPECT_EQ(client.GetText(selfSigned.URL("/a"), body, 100).error, THttpErrorClass::heTLS);
}

TEST_F(HttpClient, LoopbackAuthorityFromTheEnvironmentServesLoopbackHostsOnly) {
  SetExtraCAFile(QString());
  // Only the environment variable names the authority file here; the explicit setting was cleared
  // above.
  qputenv("VELMORA_EXTRA_CA_FILE", TStandInServer::CAFile().toLocal8Bit());
  EXPECT_EQ(LoopbackCAFile(QStringLiteral("127.0.0.1")), TStandInServer::CAFile());
  EXPECT_EQ(LoopbackCAFile(QStringLiteral("localhost")), TStandInServer::CAFile());
  EXPECT_EQ(LoopbackCAFile(QStringLiteral("[::1]")), TStandInServer::CAFile());
  EXPECT_EQ(LoopbackCAFile(QStringLiteral("updates.example.com")), QString());
  EXPECT_EQ(LoopbackCAFile(QStringLiteral("10.0.0.1")), QString());
  server.Serve("/a", TStandInReply::Status(200, "OK", "hello"));
  THttpClient client;
  QByteArray body;
  EXPECT_TRUE(client.GetText(server.URL("/a"), body, 100).Succeeded());
  // Unsetting the variable keeps later tests from inheriting it.
  qunsetenv("VELMORA_EXTRA_CA_FILE");
}

TEST_F(HttpClient, RedirectsFollowHttpsOnly) {
  server.Serve("/same", TStandInReply::Redirect(server.URL("/target")));
  server.Serve("/plain", TStandInReply::Redirect(QStringLiteral("http://127.0.0.1:%1/target").arg(server.Port())));
  server.Serve("/target", TStandInReply::Status(200, "OK", "arrived"));
  THttpClient client;
  QByteArray body;
  const THttpResult followed = client.GetText(server.URL("/same"), body, 100);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.finalURL, server.URL("/target"));
  EXPECT_EQ(body, "arrived");

  // A redirect to plain http is refused with an empty body. /target was reached only once, by the
  // https redirect above.
  const THttpResult refused = client.GetText(server.URL("/plain"), body, 100);
  EXPECT_FALSE(refused.Succeeded());
  EXPECT_TRUE(body.isEmpty());
  EXPECT_EQ(server.RequestsTo("/target").size(), 1);
  // A plain http URL fails even when requested directly.
  EXPECT_FALSE(client.GetText(QStringLiteral("http://127.0.0.1:%1/target").arg(server.Port()), body, 100).Succeeded());
}

TEST_F(HttpClient, CredentialsGoToTheRequestsOriginOnly) {
  // The second server listens on its own port, so it is a different origin.
  TStandInServer other;
  server.Serve("/here", TStandInReply::Redirect(server.URL("/file")));
  server.Serve("/away", TStandInReply::Redirect(other.URL("/file")));
  TStandInReply file = TStandInReply::Status(200, "OK", "content");
  server.Serve("/file", file);
  other.Serve("/file", file);
  THttpClient client;
  client.SetBasicCredentials(QStringLiteral("user"), QStringLiteral("secret"));
  QByteArray body;
  EXPECT_EQ(client.GetText(server.URL("/here"), body, 100).status, 200);
  EXPECT_EQ(client.GetText(server.URL("/away"), body, 100).status, 200);
  const QByteArray expected = "Basic " + QByteArray("user:secret").toBase64();
  // Only the redirect through /here reached this server's /file.
  ASSERT_EQ(server.RequestsTo("/file").size(), 1);
  EXPECT_EQ(server.RequestsTo("/file")[0].headers.value("authorization"), expected);
  // The first request to /away went to the credentials' own origin, so it carried the header.
  EXPECT_EQ(server.RequestsTo("/away")[0].headers.value("authorization"), expected);
  ASSERT_EQ(other.RequestsTo("/file").size(), 1);
  // After the redirect to the other server, the header is dropped.
  EXPECT_FALSE(other.RequestsTo("/file")[0].headers.contains("authorization"));
}

TEST_F(HttpClient, AbortEndsAStalledTransfer) {
  server.Serve("/slow", [] {
    // The reply of 100000 bytes stalls after 10, so the transfer cannot finish by itself.
    TStandInReply r = TStandInReply::Status(200, "OK", QByteArray(100000, 'x'));
    r.stallAfter = 10;
    return r;
  }());
  THttpAbort abort{false};
  TCollectingSink sink;
  THttpClient client;
  client.SetAbort(&abort);
  // The request runs on another thread so that this thread can set the abort flag while it is
  // blocked.
  auto transfer = std::async(std::launch::async, [&] { return client.Get(server.URL("/slow"), sink); });
  ASSERT_TRUE(server.WaitForStall());
  abort = true;
  // The transfer must end within 10 seconds of the abort and report heAborted.
  ASSERT_EQ(transfer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(transfer.get().error, THttpErrorClass::heAborted);
}

// The reason of the status line is one line of text, however the server writes it.
TEST_F(HttpClient, TheReasonIsOneLineOfText) {
  // In the first row, a lone CR inside the status line becomes a space. In the second, the tab,
  // doubled spaces and the control byte fold into single spaces and the trailing ones are trimmed.
  // A status line without a reason gives an empty string.
  const struct {
    QByteArray answer;
    QString reason;
  } cases[] = {
      {"HTTP/1.1 200 OK\rHTTP/4\r\n\r\n", "OK HTTP/4"},
      {"HTTP/1.1 200 Fine\tThanks  \x01 \r\nContent-Length: 0\r\n\r\n", "Fine Thanks"},
      {"HTTP/1.1 200 Fine Thanks\r\nContent-Length: 0\r\n\r\n", "Fine Thanks"},
      {"HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n", ""},
  };
  THttpClient client;
  for (const auto& c : cases) {
    TStandInReply reply;
    reply.raw = c.answer;
    // /a is served again on each pass, and the test relies on the newest reply answering.
    server.Serve("/a", reply);
    QByteArray body;
    const THttpResult result = client.GetText(server.URL("/a"), body, 100);
    EXPECT_TRUE(result.Succeeded()) << c.answer.toStdString() << result.errorText.toStdString();
    EXPECT_EQ(result.reason, c.reason) << c.answer.toStdString();
  }
}

TEST_F(HttpClient, ErrorBodiesNeverReachTheSinkAndRequestsCarryTheirHeaders) {
  server.Serve("/missing", TStandInReply::Status(404, "Not Found", "error page"));
  server.Serve("/file", TStandInReply::Status(200, "OK", "0123456789"));
  THttpClient client;
  client.SetUserAgent(QStringLiteral("Test Agent"));
  client.AddHeader(QStringLiteral("Accept"), QStringLiteral("*/*"));
  TCollectingSink missing;
  const THttpResult notFound = client.Get(server.URL("/missing"), missing);
  // A 404 still counts as a completed exchange with its status and reason, but the sink's Begin is
  // never called and no body is written.
  EXPECT_TRUE(notFound.Succeeded());
  EXPECT_EQ(notFound.status, 404);
  EXPECT_EQ(notFound.reason, QStringLiteral("Not Found"));
  EXPECT_EQ(missing.begunWith, 0);
  EXPECT_TRUE(missing.body.isEmpty());

  // Requesting from byte 4 of "0123456789" gives status 206 and "456789".
  client.SetRangeFrom(4);
  TCollectingSink part;
  const THttpResult partial = client.Get(server.URL("/file"), part);
  EXPECT_EQ(partial.status, 206);
  EXPECT_EQ(part.begunWith, 206);
  EXPECT_EQ(part.body, "456789");
  // value(0) yields an empty request if none was recorded, so the checks fail rather than crash.
  // Header names are looked up in lower case.
  const TStandInRequest sent = server.RequestsTo("/file").value(0);
  EXPECT_EQ(sent.headers.value("range"), "bytes=4-");
  EXPECT_EQ(sent.headers.value("user-agent"), "Test Agent");
  EXPECT_EQ(sent.headers.value("accept"), "*/*");
  EXPECT_FALSE(sent.headers.contains("accept-encoding"));
}

TEST_F(HttpClient, BoundedTextAndPost) {
  server.Serve("/file", TStandInReply::Status(200, "OK", "0123456789"));
  server.Serve("/stats/", TStandInReply::Status(200, "OK", "thanks"));
  THttpClient client;
  QByteArray body;
  EXPECT_TRUE(client.GetText(server.URL("/file"), body, 10).Succeeded());
  // The 10-byte body fits a limit of 10 but fails with heOther at a limit of 9.
  EXPECT_EQ(client.GetText(server.URL("/file"), body, 9).error, THttpErrorClass::heOther);
  const THttpResult posted =
      client.Post(server.URL("/stats/"), "a=1&b=2", QStringLiteral("application/x-www-form-urlencoded"), body, 100);
  EXPECT_EQ(posted.status, 200);
  EXPECT_EQ(body, "thanks");
  const TStandInRequest sent = server.RequestsTo("/stats/").value(0);
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.body, "a=1&b=2");
  EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpClient, ConnectionFailureIsClassed) {
  int port;
  {
    TStandInServer gone;
    port = gone.Port();
  }
  THttpClient client;
  QByteArray body;
  EXPECT_EQ(client.GetText(QStringLiteral("https://127.0.0.1:%1/a").arg(port), body, 10).error,
            THttpErrorClass::heConnect);
}

TEST(URLText, PercentEncodingOriginsAndResolution) {
  // Spaces become %20 while an existing %20 is kept. Tab and DEL are encoded in upper-case hex,
  // and ä becomes its UTF-8 bytes C3 A4.
  EXPECT_EQ(PercentEncodeURL(QStringLiteral("https://h/a b/c%20d")), QStringLiteral("https://h/a%20b/c%20d"));
  EXPECT_EQ(PercentEncodeURL(QStringLiteral("https://h/\t\x7f")), QStringLiteral("https://h/%09%7F"));
  EXPECT_EQ(PercentEncodeURL(QStringLiteral("https://h/ä")), QStringLiteral("https://h/%C3%A4"));

  struct {
    const char *a, *b;
    bool same;
  } origins[] = {
      {"https://h/x", "https://H:443/y?z", true},
      {"https://h/x", "https://h:8443/x", false},
      {"https://h/x", "http://h/x", false},
      {"https://h/x", "https://g/x", false},
      {"files/x", "files/x", false},
  };
  for (const auto& o : origins)
    EXPECT_EQ(SameOrigin(QString::fromLatin1(o.a), QString::fromLatin1(o.b)), o.same) << o.a << " " << o.b;

  const QString base = QStringLiteral("https://h/u/d/desc.xml");
  // A relative path resolves against the base's folder, a leading slash against the host root, and
  // ".." goes up one folder. An absolute URL replaces the base entirely.
  EXPECT_EQ(ResolveURL(base, QStringLiteral("files/x.bin")), QStringLiteral("https://h/u/d/files/x.bin"));
  EXPECT_EQ(ResolveURL(base, QStringLiteral("/x.bin")), QStringLiteral("https://h/x.bin"));
  EXPECT_EQ(ResolveURL(base, QStringLiteral("../x.bin")), QStringLiteral("https://h/u/x.bin"));
  EXPECT_EQ(ResolveURL(base, QStringLiteral("https://g/x.bin")), QStringLiteral("https://g/x.bin"));
}

TEST(FileDigest, MD5InUpperCaseHex) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("abc");
  f.close();
  // The digest is upper-case hex, and a missing file throws EFOpenError rather than returning an
  // empty string.
  EXPECT_EQ(FileMD5Hex(path), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  EXPECT_THROW(FileMD5Hex(dir.filePath(QStringLiteral("missing"))), EFOpenError);
}

} // namespace
