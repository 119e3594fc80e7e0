#include "platform/ui/NativeWindow.h"

#include "platform/ui/qt/WidgetHost.h"
#include "platform/ui/qt/X11WindowState.h"

#include <QEvent>
#include <QGuiApplication>

namespace {

// Only the X server's windows have ids another library can draw into; other platforms (the offscreen one of
// the tests) number their windows themselves, and such a number may name some other window of the display.
bool HasNativeWindows() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

class TNativeWidget : public TWidgetHost<QWidget> {
public:
  explicit TNativeWidget(TControl* Control) : TWidgetHost<QWidget>(Control) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // Another library draws into the window: the toolkit paints nothing there.
  QPaintEngine* paintEngine() const override { return nullptr; }
};

} // namespace

uintptr_t TNativeWindowControl::NativeHandle() {
  HandleNeeded();
  QWidget* w = WidgetOf(this);
  if (w == nullptr) return 0;
  const WId id = w->winId();
  return HasNativeWindows() ? uintptr_t(id) : 0;
}

uintptr_t TNativeWindowControl::CurrentHandle() const {
  QWidget* w = WidgetOf(this);
  return w != nullptr && HasNativeWindows() ? uintptr_t(w->internalWinId()) : 0;
}

QSize TNativeWindowControl::DeviceSize() const {
  QWidget* w = WidgetOf(this);
  if (w == nullptr) return QSize(Width(), Height());
  return w->size() * w->devicePixelRatioF();
}

QWidget* TNativeWindowControl::CreateWidget() {
  return new TNativeWidget(this);
}

bool TNativeWindowControl::WidgetEvent(QEvent* Event) {
  switch (Event->type()) {
  case QEvent::WinIdChange:
    // Black shows until the owner's first picture, and wherever a resize uncovers the window.
    SetX11BlackBackground(CurrentHandle());
    OnHandleRecreated();
    break;
  case QEvent::Paint:
    // Drawn by its owner, never by the toolkit.
    Exposed();
    return true;
  case QEvent::Show:
    VisibilityChanged(true);
    break;
  case QEvent::Hide:
    VisibilityChanged(false);
    break;
  default:
    break;
  }
  return TWidgetAccess::PlainWidgetEvent(this, Event);
}
