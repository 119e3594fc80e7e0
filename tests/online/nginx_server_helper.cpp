/*
 * Runs a real nginx process on loopback for tests. It serves files over TLS from a temporary
 * folder, requires basic credentials per top-level area and logs every request in a form the tests
 * read back. The constructor makes the folders and a server certificate, then calls start up to
 * three times. start writes the configuration, spawns nginx in the foreground and waits for its
 * pid file. A port conflict makes start return false so the constructor retries with a new port.
 * The destructor stops the child, and Requests parses the access log in the pipe-separated format
 * the configuration defines.
 */
#include "NginxServer.h"
#include "TestAuthority.h"
#include "platform/rtl/AtomicFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Each attempt picks a new port, so the constructor fails only if the chosen port is taken every
// time.
constexpr int kStartAttempts = 3;
// The bound in milliseconds for every WaitUntil: nginx starting, nginx exiting and Requests
// waiting for log lines.
constexpr int kWaitMs = 20000;
// Caps each log read at 16 MiB.
constexpr qsizetype kMaxLog = 16 * 1024 * 1024;

[[noreturn]] void Fail(const QString& what) {
  throw std::runtime_error("nginx test server: " + what.toStdString());
}

// Runs until done() holds or the bound passed; true when it holds.
template <class F> bool WaitUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    // The bound is checked only after done() fails, so a condition already true returns true;
    // otherwise it polls every 2 ms.
    if (t.elapsed() > kWaitMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A port that was free a moment ago (the kernel's choice for a socket bound to port 0).
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the kernel choose, and getsockname reads the chosen port back into
  // address.
  const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  // The socket is closed before nginx binds, so another process can take the port in between;
  // start reports that case and the constructor retries.
  if (fd >= 0) close(fd);
  if (!ok) Fail(QStringLiteral("no free port"));
  return ntohs(address.sin_port);
}

QByteArray ReadBounded(const QString& path) {
  QFile f(path);
  // A missing or unreadable file reads as empty, which the callers treat as not yet written.
  return f.open(QIODevice::ReadOnly) ? f.read(kMaxLog) : QByteArray();
}

QString Quoted(const QString& path) {
  // Paths go into the configuration quoted so a space in the temporary folder's path can't split a
  // directive.
  return u'"' + path + u'"';
}

} // namespace

TNginxServer::TNginxServer() {
  if (!fDir.isValid()) Fail(QStringLiteral("no temporary folder"));
  QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"));
  // nginx often sits in an sbin folder outside PATH, so those two folders are searched next.
  if (program.isEmpty())
    program = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
  if (program.isEmpty()) Fail(QStringLiteral("nginx is not installed (scripts/install-deps.sh installs it)"));
  // site holds the served files, users one password file per area, temp nginx's scratch folders,
  // and logs the error, access and pid files.
  for (const char* folder : {"site", "users", "temp", "logs"})
    QDir().mkpath(file(folder));
  // Written once here; every start attempt reuses the same certificate and key.
  WriteServerCertificate(file("server.pem"), file("server.key"));
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt)
    if (start(program)) return;
  Fail(QStringLiteral("the port was taken at every attempt"));
}

bool TNginxServer::start(const QString& program) {
  fPort = FreePort();
  // Each request becomes one log line of method|uri|status|Range header|user|body bytes, the six
  // fields Requests splits. The location takes the first path segment as $area, so
  // /u/files/big.bin needs the credentials in users/u.
  const QString config =
      QStringLiteral("error_log %1 info;\n"
                     "events { worker_connections 64; }\n"
                     "http {\n"
                     "  log_format requests '$request_method|$uri|$status|$http_range|$remote_user|$body_bytes_sent';\n"
                     "  access_log %2 requests;\n"
                     "  client_body_temp_path \"%3/body\";\n  proxy_temp_path \"%3/proxy\";\n"
                     "  fastcgi_temp_path \"%3/fastcgi\";\n  uwsgi_temp_path \"%3/uwsgi\";\n"
                     "  scgi_temp_path \"%3/scgi\";\n"
                     "  default_type application/octet-stream;\n"
                     "  server {\n"
                     "    listen 127.0.0.1:%4 ssl;\n"
                     "    ssl_certificate %5;\n    ssl_certificate_key %6;\n"
                     "    root %7;\n"
                     "    location ~ ^/(?<area>[^/]+)/ {\n"
                     "      auth_basic \"updates\";\n"
                     "      auth_basic_user_file \"%8/$area\";\n"
                     "    }\n"
                     "  }\n"
                     "}\n")
          .arg(Quoted(file("logs/error.log")), Quoted(file("logs/access.log")), file("temp"))
          .arg(fPort)
          .arg(Quoted(file("server.pem")), Quoted(file("server.key")), Quoted(file("site")), file("users"));
  // Written atomically so nginx never reads a half-written configuration.
  WriteFileAtomic(file("nginx.conf"), config.toUtf8());
  const QString pidFile = file("logs/nginx.pid");
  // Removed so that only the pid file of this attempt's nginx can end the wait below.
  QFile::remove(pidFile);
  // With daemon off, nginx stays the spawned child, so waitpid and kill reach it. With
  // master_process off, that one process serves.
  const QByteArray directives = "daemon off; master_process off; pid " + Quoted(pidFile).toUtf8() + ';';
  // -p with a trailing slash sets the prefix that relative paths resolve against, and -g appends
  // the directives above.
  const QByteArray args[] = {
      program.toUtf8(), "-p", fDir.path().toUtf8() + '/', "-c", file("nginx.conf").toUtf8(), "-g", directives};
  std::vector<char*> argv;
  for (const QByteArray& a : args)
    argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  if (posix_spawn(&fPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    Fail(QStringLiteral("cannot run nginx"));
  // The pid file comes once the port is bound and listening.
  bool exited = false;
  const bool ready = WaitUntil([&] {
    // Reaps the child if it already died, for example on a failed bind, so the wait ends at once
    // instead of after 20 s.
    exited = waitpid(fPid, nullptr, WNOHANG) == fPid;
    return exited || ReadBounded(pidFile).trimmed().toInt() == fPid;
  });
  if (ready && !exited) return true;
  const QByteArray log = ReadBounded(file("logs/error.log"));
  // A child that neither exited nor wrote its pid in time is killed and reaped so no process
  // outlives the test.
  if (!exited) {
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
  }
  fPid = -1;
  // Only a port conflict returns false for another attempt; any other failure throws with the
  // error log attached.
  if (exited && log.contains("Address already in use")) return false;
  Fail(QStringLiteral("nginx did not start: ") + QString::fromUtf8(log));
}

TNginxServer::~TNginxServer() {
  // A pid that is not positive means there is no running child, as after a failed start.
  if (fPid <= 0) return;
  kill(fPid, SIGTERM);
  // SIGTERM gives nginx up to kWaitMs to exit; only then comes SIGKILL, with a blocking waitpid to
  // reap it.
  if (!WaitUntil([&] { return waitpid(fPid, nullptr, WNOHANG) == fPid; })) {
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
  }
}

QString TNginxServer::CAFile() {
  return AuthorityFile();
}

QString TNginxServer::URL(const QString& path) const {
  return QStringLiteral("https://127.0.0.1:%1").arg(fPort) + path;
}

void TNginxServer::Put(const QString& path, const QByteArray& bytes) const {
  // path is appended to the site folder as given, so "/u/u.xml" lands at site/u/u.xml.
  const QString target = file("site") + path;
  QDir().mkpath(QFileInfo(target).path());
  WriteFileAtomic(target, bytes);
}

void TNginxServer::Protect(const QString& area, const QString& user, const QString& password) const {
  // Each area's file holds one line user:{PLAIN}password, so calling this again replaces the
  // area's only user.
  WriteFileAtomic(QDir(file("users")).filePath(area), (user + QStringLiteral(":{PLAIN}") + password + u'\n').toUtf8());
}

// nginx may log a request after the client has its reply, so the log is read again until count
// matching lines appear or the bound passes. The result is whatever was last read and may hold
// fewer than count.
QList<TNginxRequest> TNginxServer::Requests(const QByteArray& path, int count) const {
  QList<TNginxRequest> result;
  const auto read = [&] {
    result.clear();
    for (const QByteArray& line : ReadBounded(file("logs/access.log")).split('\n')) {
      const QList<QByteArray> f = line.split('|');
      // Lines without six fields are skipped, such as the empty one after the final newline. An
      // empty path keeps every request.
      if (f.size() != 6 || (!path.isEmpty() && f[1] != path)) continue;
      // The range field is "-" when nginx logged no Range header, as the tests compare.
      result.append({f[0], f[1], f[2].toInt(), f[3], f[4], f[5].toLongLong()});
    }
    return result.size() >= count;
  };
  WaitUntil(read);
  return result;
}
