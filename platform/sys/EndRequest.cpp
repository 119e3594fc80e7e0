/*
 * Turns the three end signals into a call on the main thread. The signal handler only writes a
 * byte to a non-blocking pipe. A notifier on the pipe's read end wakes the event loop, which
 * empties the pipe, sets the request flag and runs the current handler through RunGuarded.
 */
#include "platform/sys/EndRequest.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler only writes a byte here; the main thread reads it through a notifier.
int gPipe[2] = {-1, -1};
// A request taken up by the main thread.
std::atomic<bool> gRequested{false};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

std::function<void()>& CurrentHandler() {
  // Allocated once and never deleted, so it is still valid while static objects are being
  // destroyed.
  static auto* handler = new std::function<void()>;
  return *handler;
}

void OnSignal(int) {
  // Only write, which may be called in a signal handler, is used here; errno is saved and restored
  // so that the interrupted code sees its own value.
  const int saved = errno;
  const char byte = 1;
  (void)!write(gPipe[1], &byte, 1);
  errno = saved;
}

void Drain() {
  char bytes[64];
  // Reads until the non-blocking pipe is empty, so several signals that arrive together give a
  // single handler call.
  while (read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  gRequested = true;
  // A copy: the handler may set another one.
  const std::function<void()> handler = CurrentHandler();
  if (handler) RunGuarded(nullptr, handler);
}

bool MakePipe() {
  QCoreApplication* app = QCoreApplication::instance();
  // A notifier needs the application object, so without one the request cannot be caught.
  if (!app || pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, Drain);
  return true;
}

} // namespace

bool SetEndRequestHandler(std::function<void()> Handler) {
  CurrentHandler() = std::move(Handler);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  if (CurrentHandler()) {
    // The pipe and its notifier are made only once, and they stay in place when the handler is
    // cleared later.
    if (gPipe[0] < 0 && !MakePipe()) return false;
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
  }
  bool caught = true;
  for (const int sig : kSignals)
    caught = sigaction(sig, &action, nullptr) == 0 && caught;
  return caught;
}

bool EndRequested() {
  return gRequested;
}

void RequestEnd() {
  gRequested = true;
}
