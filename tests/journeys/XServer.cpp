#include "XServer.h"
#include "JourneyWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 30000;

[[noreturn]] void Fail(const QString& Text) {
  std::fprintf(stderr, "journey: %s\n", qPrintable(Text));
  std::fflush(stderr);
  std::_Exit(2);
}

// Starts a program that ends with this one; Keep is a descriptor the child inherits.
pid_t Spawn(const QStringList& Args, int Keep = -1, const QList<QPair<QByteArray, QByteArray>>& Env = {}) {
  QList<QByteArray> bytes;
  for (const QString& a : Args)
    bytes << a.toLocal8Bit();
  std::vector<char*> argv;
  for (QByteArray& b : bytes)
    argv.push_back(b.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) Fail(QStringLiteral("cannot start %1: %2").arg(Args[0], QString::fromLocal8Bit(strerror(errno))));
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    if (Keep >= 0) fcntl(Keep, F_SETFD, 0);
    for (const auto& [name, value] : Env)
      setenv(name.constData(), value.constData(), 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The process ended already (and is reaped then).
bool Ended(pid_t Pid) {
  int status = 0;
  return waitpid(Pid, &status, WNOHANG) == Pid;
}

void End(pid_t& Pid) {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  int status = 0;
  waitpid(Pid, &status, 0);
  Pid = 0;
}

// The window manager holds the screen's manager selection and has named itself on the root window.
bool ManagesWindows(Display* Dpy) {
  if (XGetSelectionOwner(Dpy, XInternAtom(Dpy, "WM_S0", False)) == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(Dpy, "_NET_SUPPORTING_WM_CHECK", False);
  const bool named = XGetWindowProperty(Dpy, DefaultRootWindow(Dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                        &count, &after, &data) == Success &&
                     count == 1;
  if (data) XFree(data);
  return named;
}

} // namespace

TXServer::TXServer(TWindowManager Manager, QSize Size) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) Fail(QStringLiteral("no pipe for the X server's display number"));
  fServer = Spawn({"Xvfb", "-displayfd", QString::number(pipeFds[1]), "-screen", "0",
                   QStringLiteral("%1x%2x24").arg(Size.width()).arg(Size.height()), "-nolisten", "tcp", "-noreset"},
                  pipeFds[1]);
  close(pipeFds[1]);
  // The server writes its display number once it accepts connections.
  QByteArray number;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(pipeFds[0]);
  if (number.isEmpty() || Ended(fServer)) Fail(QStringLiteral("Xvfb did not start"));
  fDisplay = ':' + QString::fromLatin1(number);
  PublishDesktopSettings();
  if (Manager == TWindowManager::NoManager) return;

  // Openbox keeps its settings and cache in a home of its own, gone with the journey.
  fHome = QDir::tempPath() + QStringLiteral("/velmora-openbox-") + QString::number(getpid());
  QDir().mkpath(fHome);
  fManager = Spawn({"openbox", "--sm-disable"}, -1,
                   {{"DISPLAY", fDisplay.toLocal8Bit()},
                    {"HOME", fHome.toLocal8Bit()},
                    {"XDG_CONFIG_HOME", (fHome + "/config").toLocal8Bit()},
                    {"XDG_CACHE_HOME", (fHome + "/cache").toLocal8Bit()}});
  ::Display* dpy = XOpenDisplay(fDisplay.toLocal8Bit().constData());
  if (!dpy) Fail(QStringLiteral("cannot open the journey's display %1").arg(fDisplay));
  const int limit = ScaledWaitMs(kStartMs);
  QElapsedTimer t;
  t.start();
  while (!ManagesWindows(dpy)) {
    if (Ended(fManager)) {
      fManager = 0;
      Fail(QStringLiteral("openbox ended before it managed the display"));
    }
    if (t.elapsed() > limit) Fail(QStringLiteral("openbox does not manage the display after %1 ms").arg(limit));
    QThread::msleep(20);
  }
  XCloseDisplay(dpy);
}

void TXServer::PublishDesktopSettings() {
  fSettings = XOpenDisplay(fDisplay.toLocal8Bit().constData());
  if (!fSettings) Fail(QStringLiteral("cannot open the journey's display %1").arg(fDisplay));
  // One integer setting, least significant byte first: the byte order and three unused bytes, the serial, the
  // count; the setting's type, an unused byte, its name's length, the name padded to four bytes, the serial of its
  // last change and the value.
  const QByteArray name = "Net/DoubleClickTime";
  const auto card = [](QByteArray& b, quint32 v, int size) {
    for (int i = 0; i < size; ++i)
      b.append(char((v >> (8 * i)) & 0xFF));
  };
  QByteArray settings(4, '\0');
  card(settings, 0, 4);
  card(settings, 1, 4);
  settings.append('\0').append('\0');
  card(settings, quint32(name.size()), 2);
  settings.append(name).append((4 - name.size() % 4) % 4, '\0');
  card(settings, 0, 4);
  card(settings, quint32(kDesktopDoubleClickMs), 4);
  const Window window = XCreateSimpleWindow(fSettings, DefaultRootWindow(fSettings), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(fSettings, "_XSETTINGS_SETTINGS", False);
  XChangeProperty(fSettings, window, property, property, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(settings.constData()), int(settings.size()));
  XSetSelectionOwner(fSettings, XInternAtom(fSettings, "_XSETTINGS_S0", False), window, CurrentTime);
  XSync(fSettings, False);
}

TXServer::~TXServer() {
  Stop();
}

void TXServer::Stop() {
  if (fSettings) XCloseDisplay(fSettings);
  fSettings = nullptr;
  End(fManager);
  End(fServer);
  if (!fHome.isEmpty()) QDir(fHome).removeRecursively();
  fHome.clear();
}
