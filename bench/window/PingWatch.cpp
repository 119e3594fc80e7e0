/*
 * Watches a process's windows from a display connection of its own. The constructor interns the
 * atoms once and selects structure events on the root, so answered pings arrive on this
 * connection. Windows finds the process's windows through _NET_WM_PID, and Ping stamps each sent
 * ping in fPings under a rising serial. Read drains the queued events and stamps the answers, so
 * it must run between Ping and the queries, which only read fPings.
 */
#include "bench/window/PingWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// std::_Exit ends the process at once with status 2, running no destructors or exit handlers.
[[noreturn]] void Fail(const QString& Text) {
  std::fprintf(stderr, "bench_window: %s\n", qPrintable(Text));
  std::fflush(stderr);
  std::_Exit(2);
}

// An X error (a window that went while it was asked about) is no failure of the watch.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

double Seconds(TPingWatch::Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

} // namespace

TPingWatch::TPingWatch(const QString& DisplayName) {
  fDisplay = XOpenDisplay(DisplayName.toLocal8Bit().constData());
  if (!fDisplay) Fail(QStringLiteral("cannot open the display %1").arg(DisplayName));
  // Xlib's error handler is process-wide, so this replaces the handler for every display the
  // process has open.
  XSetErrorHandler(IgnoreErrors);
  fProtocols = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
  fPing = XInternAtom(fDisplay, "_NET_WM_PING", False);
  fPid = XInternAtom(fDisplay, "_NET_WM_PID", False);
  fName = XInternAtom(fDisplay, "_NET_WM_NAME", False);
  fUtf8 = XInternAtom(fDisplay, "UTF8_STRING", False);
  fDelete = XInternAtom(fDisplay, "WM_DELETE_WINDOW", False);
  // The answers go to the root window, to whoever watches its structure (some programs send them to those who watch
  // what happens below it).
  XSelectInput(fDisplay, DefaultRootWindow(fDisplay), StructureNotifyMask | SubstructureNotifyMask);
  XSync(fDisplay, False);
}

TPingWatch::~TPingWatch() {
  if (fDisplay) XCloseDisplay(fDisplay);
}

std::map<uint32_t, QString> TPingWatch::Windows(pid_t Pid) {
  const auto pidOf = [this](Window w) -> long {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // One 32-bit item is asked for; Xlib hands format-32 items back as long, hence the cast. A
    // window without the property yields -1, which matches no process.
    if (XGetWindowProperty(fDisplay, w, fPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
      pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
  };
  const auto titleOf = [this](Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length is counted in four-byte units, so a title is cut at 1,024 bytes.
    if (XGetWindowProperty(fDisplay, w, fName, 0, 256, False, fUtf8, &type, &format, &count, &after, &data) ==
            Success &&
        data)
      title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data) XFree(data);
    return title;
  };
  // The program's windows are the root's children, or with a window manager its frames' children.
  std::map<uint32_t, QString> found;
  // Depth 1 looks at the root's children and, for those not of the process, at their children, the
  // window manager's frames. A window that belongs to the process is not searched below, and only
  // viewable ones are kept.
  std::function<void(Window, int)> search = [&](Window at, int depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fDisplay, at, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      const Window w = children[i];
      if (pidOf(w) == Pid) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(fDisplay, w, &a) && a.map_state == IsViewable) found[uint32_t(w)] = titleOf(w);
      } else if (depth > 0) {
        search(w, depth - 1);
      }
    }
    if (children) XFree(children);
  };
  search(DefaultRootWindow(fDisplay), 1);
  return found;
}

uint32_t TPingWatch::MainWindow(pid_t Pid) {
  // The map is ordered by window id, so when several windows match, the lowest id wins.
  for (const auto& [window, title] : Windows(Pid))
    if (title.startsWith("Velmora") && !title.contains(QChar(0x2014))) return window; // a box's: "Title — Velmora"
  return 0;
}

void TPingWatch::SendProtocol(uint32_t Window, unsigned long Protocol, long Serial) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window;
  e.xclient.message_type = fProtocols;
  e.xclient.format = 32;
  // l[0] names the protocol and l[1] carries the serial or time; Read matches answers by these
  // two.
  e.xclient.data.l[0] = long(Protocol);
  e.xclient.data.l[1] = Serial;
  e.xclient.data.l[2] = long(Window);
  XSendEvent(fDisplay, Window, False, NoEventMask, &e);
  XFlush(fDisplay);
}

void TPingWatch::Close(uint32_t Window) {
  SendProtocol(Window, fDelete, CurrentTime);
}

void TPingWatch::Ping(uint32_t Window) {
  const uint32_t serial = ++fSerial;
  fPings[serial] = {Clock::now(), std::nullopt};
  SendProtocol(Window, fPing, long(serial)); // the answer carries the serial back
}

void TPingWatch::Read() {
  // XPending does not block; the loop reads only the events already queued and returns once none
  // are left.
  while (XPending(fDisplay) > 0) {
    XEvent e{};
    XNextEvent(fDisplay, &e);
    if (e.type != ClientMessage || e.xclient.message_type != fProtocols || Atom(e.xclient.data.l[0]) != fPing) continue;
    const auto ping = fPings.find(uint32_t(e.xclient.data.l[1]));
    // Only the first answer is stamped; an answer with an unknown serial is ignored.
    if (ping != fPings.end() && !ping->second.answered) ping->second.answered = Clock::now();
  }
}

double TPingWatch::LongestWait(Clock::time_point Since) const {
  const Clock::time_point now = Clock::now();
  double longest = 0;
  for (const auto& [serial, ping] : fPings)
    if (ping.sent >= Since) longest = std::max(longest, Seconds(ping.answered.value_or(now) - ping.sent));
  return longest;
}

std::optional<TPingWatch::Clock::time_point> TPingWatch::FirstAnswerWithin(Clock::time_point Since,
                                                                           std::chrono::milliseconds Within) const {
  // Serials rise with send time, so this returns the answer time of the earliest-sent qualifying
  // ping, which is not always the earliest answer.
  for (const auto& [serial, ping] : fPings)
    if (ping.sent >= Since && ping.answered && *ping.answered - ping.sent <= Within) return ping.answered;
  return std::nullopt;
}

bool TPingWatch::AllAnsweredWithin(Clock::time_point Since, std::chrono::milliseconds Within) const {
  const Clock::time_point now = Clock::now();
  // Pings sent before Since pass. With no pings sent since then, the result is true.
  return std::all_of(fPings.begin(), fPings.end(), [&](const auto& p) {
    return p.second.sent < Since || p.second.answered.value_or(now) - p.second.sent <= Within;
  });
}
