// A lost X display. libX11 tells a broken connection to one I/O error handler for the whole process, on the thread
// whose call found it, and then ends the process through the connection's exit handler; the program's handler
// notes the loss, and each connection it knows exits no more: the call returns, and every later call on that
// connection fails at once. The toolkit talks to the display through xcb and ends the process itself on the main
// thread once it finds its connection broken, right after it says so: that saying is where the program takes over.
#include "platform/ui/DisplayLoss.h"

#include "platform/rtl/Threads.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <atomic>
#include <csignal>
#include <mutex>
#include <xcb/xcb.h>

namespace {

std::atomic<bool> gLost{false};
std::once_flag gInstalled;
QtMessageHandler gToolkitMessages = nullptr;
bool gHandling = false; // main thread only

std::function<void()>& LostHandler() {
  static auto* handler = new std::function<void()>;
  return *handler;
}

QNativeInterface::QX11Application* ToolkitX11() {
  return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

bool ToolkitConnectionBroken() {
  QNativeInterface::QX11Application* x11 = ToolkitX11();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  return c && xcb_connection_has_error(c) != 0;
}

int NoteConnectionBroken(Display*) {
  gLost = true;
  return 0;
}

#ifdef VELMORA_XLIB_EXIT_HANDLER
// libX11 took the connection's lock for the exit it expected, on the thread that found the connection broken: let
// go, the calls that other threads make on the connection later would wait for it for ever.
void KeepRunning(Display* Dpy, void*) {
  XUnlockDisplay(Dpy);
}
#endif

void GuardConnection(Display* Dpy) {
#ifdef VELMORA_XLIB_EXIT_HANDLER
  if (Dpy) XSetIOErrorExitHandler(Dpy, KeepRunning, nullptr);
#else
  (void)Dpy; // an older libX11 ends the process on a broken connection whatever the program does
#endif
}

void OnToolkitMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (gToolkitMessages) gToolkitMessages(Type, Context, Text);
  if (gHandling || !IsMainThread() || !ToolkitConnectionBroken()) return;
  gLost = true;
  if (!LostHandler()) return;
  gHandling = true;
  LostHandler()();
}

// After the toolkit set its own handler, which ends the process.
void InstallOnce() {
  std::call_once(gInstalled, [] {
    // A write to a connection the display closed raises SIGPIPE, whose default ends the process silently before any
    // handler hears of the loss: ignored, the write fails and the connection reports the break as any other.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(NoteConnectionBroken);
    if (QNativeInterface::QX11Application* x11 = ToolkitX11()) GuardConnection(x11->display());
    gToolkitMessages = qInstallMessageHandler(OnToolkitMessage);
  });
}

} // namespace

void SetDisplayLostHandler(std::function<void()> Handler) {
  LostHandler() = std::move(Handler);
  InstallOnce();
}

void KeepConnectionOnLoss(void* XDisplay) {
  InstallOnce();
  GuardConnection(static_cast<Display*>(XDisplay));
}

bool DisplayLost() {
  return gLost || (IsMainThread() && ToolkitConnectionBroken());
}
