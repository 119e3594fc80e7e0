// A window socket's frames over arbitrary bytes: a window registered with the messages it accepts from other
// processes, and a peer that sends the bytes and ends its side. Invariants:
//  - the window gets a message exactly when the bytes begin with a well-formed request to send one it accepts,
//    with its parameters in range, and then gets that message with those parameters, once;
//  - an answer, when one comes, is one reply frame: handled for a ping or a message the window got, refused
//    otherwise; less than a request gets none;
//  - the connection ends within the time a request is given.
#include "platform/sys/IpcWindows.h"
#include "platform/sys/UserSockets.h"
#include "platform/sys/WindowSocketFrames.h"
#include "platform/sys/WindowSocketServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr unsigned kCounted = WM_USER + 0x1FF, kBare = WM_USER + 1;
const QString kClass = QStringLiteral("TFuzzWindow"), kScope = QStringLiteral("fuzz");

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

class TWindow : public IMessageTarget {
public:
  void WndProc(TMessage& m) override {
    received.push_back(m);
    m.Result = 7;
  }
  std::vector<TMessage> received;
};

struct TSetUp {
  QTemporaryDir runtime;
  TWindow window;
  HWND handle = 0;
  QString socket;
  TSetUp() {
    // A private folder of this run's own for the socket.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    handle = AllocateHWnd(&window);
    TWindowEndpoint endpoint;
    endpoint.Accepted = {{kCounted, 0, 1000}, {kBare, 0, 0}};
    if (!RegisterWindowClass(kClass, kScope, handle, endpoint)) Fail("the window could not be registered");
  }
};

// The message the window should get for the bytes, when any.
bool Deliverable(const QByteArray& bytes, TWindowRequest& r) {
  if (bytes.size() < qsizetype(sizeof r)) return false;
  std::memcpy(&r, bytes.constData(), sizeof r);
  if (r.Magic != kWindowSocketMagic || r.Reserved != 0 || r.Op != wsoSend) return false;
  const uint64_t maxW = 0;
  const int64_t maxL = r.Msg == kCounted ? 1000 : 0;
  return (r.Msg == kCounted || r.Msg == kBare) && r.WParam <= maxW && r.LParam >= 0 && r.LParam <= maxL;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static TSetUp s;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  s.window.received.clear();

  int fd = -1;
  QElapsedTimer t;
  t.start();
  while ((fd = ConnectUserSocket(QStringLiteral("window.") + kClass + u'.' + WindowScopeKey(kScope), getpid())) < 0)
    if (t.elapsed() > 10000) Fail("the window's socket took no connection");
  if (send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size()) {
    close(fd);
    return 0; // the server read its request and closed before the rest came
  }
  shutdown(fd, SHUT_WR);
  QByteArray answer;
  for (;;) {
    QCoreApplication::processEvents();
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1) > 0) {
      char buffer[64];
      const ssize_t r = read(fd, buffer, sizeof buffer);
      if (r <= 0) break;
      answer.append(buffer, r);
    }
    if (t.elapsed() > TWindowSocketServer::kRequestTimeoutMs + 10000) Fail("the connection did not end");
  }
  close(fd);
  QCoreApplication::processEvents();

  TWindowRequest request;
  const bool deliverable = Deliverable(bytes, request);
  if (deliverable != (s.window.received.size() == 1) || s.window.received.size() > 1)
    Fail(deliverable ? "a message the window accepts did not reach it once" : "a message reached the window");
  if (deliverable && (s.window.received[0].Msg != request.Msg || s.window.received[0].WParam != request.WParam ||
                      s.window.received[0].LParam != request.LParam))
    Fail("the window got other parameters than were sent");
  if (answer.isEmpty()) {
    if (deliverable) Fail("a message the window handled was not answered");
    return 0;
  }
  TWindowReply reply;
  if (answer.size() != qsizetype(sizeof reply) || bytes.size() < qsizetype(sizeof request))
    Fail("an answer that is not one reply frame, or to less than a request");
  std::memcpy(&reply, answer.constData(), sizeof reply);
  const bool ping = request.Magic == kWindowSocketMagic && request.Reserved == 0 && request.Op == wsoPing;
  if (reply.Magic != kWindowSocketMagic || reply.Done != ((ping || deliverable) ? 1u : 0u) ||
      (deliverable && reply.Result != 7))
    Fail("a reply that does not say what became of the request");
  return 0;
}
