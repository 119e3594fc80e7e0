/*
 * Fakes pointer and key input through the XTest extension on a connection of its own, and after
 * each faked event polls the server's pointer or keymap state until the event shows there, ending
 * the program when the scaled wait runs out. Key and Type are built on KeyEvent, so each character
 * or key goes through that same wait. Window lookups walk the server's window tree and translate
 * coordinates to the root, and Screen copies the root window into an image.
 */
#include "XInput.h"
#include "JourneyWaits.h"

#include <QElapsedTimer>
#include <QRect>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <cstdlib>

namespace {

// _Exit skips destructors and atexit handlers, so stderr is flushed by hand first.
[[noreturn]] void Fail(const QString& Text) {
  std::fprintf(stderr, "journey: %s\n", qPrintable(Text));
  std::fflush(stderr);
  std::_Exit(2);
}

} // namespace

TXInput::TXInput(const QString& Display) {
  fDisplay = XOpenDisplay(Display.toLocal8Bit().constData());
  if (!fDisplay) Fail(QStringLiteral("cannot open the display %1 for input").arg(Display));
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(fDisplay, &event, &error, &major, &minor))
    Fail(QStringLiteral("the display %1 has no test extension for input").arg(Display));
  // Interned once here; Mark puts it on every mark and MarkAtom hands it out.
  fMarkAtom = uint32_t(XInternAtom(fDisplay, "VELMORA_JOURNEY_MARK", False));
}

TXInput::~TXInput() {
  if (fDisplay) XCloseDisplay(fDisplay);
}

void TXInput::Move(QPoint Screen) {
  // Screen number -1 moves the pointer on the screen it is on now, in root coordinates.
  XTestFakeMotionEvent(fDisplay, -1, Screen.x(), Screen.y(), CurrentTime);
  AwaitInput(QStringLiteral("the pointer at %1,%2").arg(Screen.x()).arg(Screen.y()), [&] {
    const TPointer p = Pointer();
    // The server keeps the pointer on the screen, so a point off it, such as 1700,10 on a 1600 x
    // 1000 screen, counts as taken in at once.
    return p.At == Screen || !QRect(QPoint(0, 0), p.ScreenSize).contains(Screen);
  });
}

void TXInput::Press(int Button) {
  XTestFakeButtonEvent(fDisplay, unsigned(Button), True, CurrentTime);
  AwaitInput(QStringLiteral("button %1 down").arg(Button), [&] { return Pointer().Buttons & ButtonMask(Button); });
}

void TXInput::Release(int Button) {
  XTestFakeButtonEvent(fDisplay, unsigned(Button), False, CurrentTime);
  AwaitInput(QStringLiteral("button %1 up").arg(Button), [&] { return !(Pointer().Buttons & ButtonMask(Button)); });
}

TXInput::TPointer TXInput::Pointer() {
  // The button mask comes from XQueryPointer, the screen size from the root window's attributes.
  const Window root = DefaultRootWindow(fDisplay);
  Window rootBack = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(fDisplay, root, &rootBack, &child, &x, &y, &wx, &wy, &mask);
  XWindowAttributes a{};
  XGetWindowAttributes(fDisplay, root, &a);
  return {QPoint(x, y), QSize(a.width, a.height), mask};
}

unsigned TXInput::ButtonMask(int Button) {
  // Button 3 gives Button3Mask. Outside 1 to 5 the mask is 0: a press then never shows as down and
  // times out, while a release counts as done at once.
  return Button >= 1 && Button <= 5 ? Button1Mask << (Button - 1) : 0;
}

bool TXInput::KeyDown(unsigned Code) {
  char keys[32] = {};
  XQueryKeymap(fDisplay, keys);
  // The keymap holds one bit per keycode in 32 bytes: keycode 38 is bit 6 of byte 4.
  return Code < 256 && (keys[Code / 8] & (1 << (Code % 8)));
}

void TXInput::AwaitInput(const QString& What, const std::function<bool()>& Done) {
  // The server takes faked input into its queue of input and sends it on from there, later than requests such
  // as the mark's: the next step waits until the server has taken it in, as its state of the devices shows.
  const int limit = ScaledWaitMs(kInputWaitMs);
  QElapsedTimer t;
  t.start();
  // Polls without sleeping; each Done makes round trips to the server.
  while (!Done())
    if (t.elapsed() > limit) Fail(QStringLiteral("the X server did not take in %1 within %2 ms").arg(What).arg(limit));
}

void TXInput::KeyEvent(const QString& Name, bool Down) {
  const KeySym sym = XStringToKeysym(Name.toLatin1().constData());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(fDisplay, sym);
  // Both an unknown name and a keysym on no key end in code 0.
  if (!code) Fail(QStringLiteral("the keyboard has no key %1").arg(Name));
  XTestFakeKeyEvent(fDisplay, code, Down ? True : False, CurrentTime);
  AwaitInput(QStringLiteral("key %1 %2").arg(Name, Down ? "down" : "up"), [&] { return KeyDown(code) == Down; });
}

void TXInput::Key(const QString& Name, const QStringList& Modifiers) {
  // Modifiers go down in the given order and come up in reverse, around one press and release of
  // the key.
  for (const QString& m : Modifiers)
    KeyEvent(m, true);
  KeyEvent(Name, true);
  KeyEvent(Name, false);
  for (auto m = Modifiers.rbegin(); m != Modifiers.rend(); ++m)
    KeyEvent(*m, false);
  Sync();
}

void TXInput::Type(const QString& Text) {
  for (const QChar c : Text) {
    // A Latin-1 character's keysym is its code; Shift reaches it where the key has it on its shifted level.
    const KeySym sym = c.unicode() < 0x100 ? KeySym(c.unicode()) : NoSymbol;
    const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
    if (!name) Fail(QStringLiteral("the keyboard has no key for %1").arg(c));
    const KeyCode code = XKeysymToKeycode(fDisplay, sym);
    // For 'A' (keysym 0x41) the key's level-0 keysym is 'a' (0x61), so Shift_L is held. For 'a'
    // they match and nothing is held. With no key, code is 0 and KeyEvent ends the program.
    const bool shifted = code && XkbKeycodeToKeysym(fDisplay, code, 0, 0) != sym;
    Key(QString::fromLatin1(name), shifted ? QStringList{QStringLiteral("Shift_L")} : QStringList{});
  }
}

void TXInput::Sync() {
  XSync(fDisplay, False);
}

void TXInput::Mark(uint32_t Id, uint32_t Serial) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Id;
  e.xclient.message_type = fMarkAtom;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(Serial);
  // With an empty event mask the server sends the event to the client that created the window.
  XSendEvent(fDisplay, Id, False, NoEventMask, &e);
  Sync();
}

uint32_t TXInput::WindowAt(QPoint Screen) {
  const Window root = DefaultRootWindow(fDisplay);
  Window at = root;
  for (;;) {
    Window parent = 0, top = 0, child = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fDisplay, at, &top, &parent, &children, &count)) break;
    Window hit = 0;
    // XQueryTree lists children from bottom to top of the stacking order, so the walk goes from
    // the last and takes the topmost viewable child containing the point.
    for (int i = int(count) - 1; i >= 0 && !hit; --i) {
      XWindowAttributes a{};
      int x = 0, y = 0;
      if (XGetWindowAttributes(fDisplay, children[i], &a) && a.map_state == IsViewable &&
          XTranslateCoordinates(fDisplay, children[i], root, 0, 0, &x, &y, &child) &&
          QRect(x, y, a.width, a.height).contains(Screen))
        hit = children[i];
    }
    if (children) XFree(children);
    // No child holds the point: at is the deepest window, or the root when nothing is under it.
    if (!hit) break;
    at = hit;
  }
  return uint32_t(at);
}

QRect TXInput::Geometry(uint32_t Id) {
  XWindowAttributes a{};
  int x = 0, y = 0;
  Window child = 0;
  if (!XGetWindowAttributes(fDisplay, Id, &a) ||
      !XTranslateCoordinates(fDisplay, Id, DefaultRootWindow(fDisplay), 0, 0, &x, &y, &child))
    return {};
  return QRect(x, y, a.width, a.height);
}

bool TXInput::Viewable(uint32_t Id) {
  XWindowAttributes a{};
  return XGetWindowAttributes(fDisplay, Id, &a) && a.map_state == IsViewable;
}

bool TXInput::HasWindowManager() {
  // The owner of WM_S0 is the window manager for screen 0.
  return XGetSelectionOwner(fDisplay, XInternAtom(fDisplay, "WM_S0", False)) != 0;
}

void TXInput::Activate(uint32_t Id) {
  const Window root = DefaultRootWindow(fDisplay);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Id;
  e.xclient.message_type = XInternAtom(fDisplay, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2; // asked for by a pager or task bar
  e.xclient.data.l[1] = CurrentTime;
  // The window manager reads it as a request to the root window with these masks.
  XSendEvent(fDisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  Sync();
}

QImage TXInput::Screen() {
  const Window root = DefaultRootWindow(fDisplay);
  XWindowAttributes a{};
  XGetWindowAttributes(fDisplay, root, &a);
  XImage* x = XGetImage(fDisplay, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!x) return {};
  QImage image(a.width, a.height, QImage::Format_RGB32);
  for (int y = 0; y < a.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int px = 0; px < a.width; ++px)
      line[px] = QRgb(XGetPixel(x, px, y)) | 0xFF000000u;
  }
  XDestroyImage(x);
  return image;
}
