// The toolkit side of forms, the application and the screen.
#include "platform/ui/Forms.h"
#include "platform/ui/DisplayLoss.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/qt/WidgetHost.h"
#include "platform/ui/qt/X11WindowState.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

Qt::WindowFlags FlagsOf(TFormBorderStyle style, TBorderIcons icons, bool stayOnTop, bool popup) {
  // The toolkit's pop-up grabs the keyboard and closes on a click outside; its owner stays active.
  if (popup) return Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
  Qt::WindowFlags f = Qt::Window;
  switch (style) {
  case TFormBorderStyle::bsNone: f |= Qt::FramelessWindowHint; break;
  case TFormBorderStyle::bsDialog: f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
  case TFormBorderStyle::bsToolWindow:
  case TFormBorderStyle::bsSizeToolWin: f = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
  default:
    f |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (icons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & biMinimize) f |= Qt::WindowMinimizeButtonHint;
    if (icons & biMaximize) f |= Qt::WindowMaximizeButtonHint;
    break;
  }
  if (stayOnTop) f |= Qt::WindowStaysOnTopHint;
  return f;
}

TDisplayMonitor MonitorOf(QScreen* s, int index) {
  TDisplayMonitor m;
  m.MonitorNum = index;
  m.BoundsRect = s->geometry();
  m.WorkareaRect = s->availableGeometry();
  m.Primary = s == QGuiApplication::primaryScreen();
  m.PixelsPerInch = qRound(s->logicalDotsPerInch());
  return m;
}

// Watches the pointer over the controls: a hint shows after the pause, and goes on a click or key.
class THintWatcher : public QObject {
public:
  explicit THintWatcher(TApplication* App) : fApp(App) {
    fTimer.setSingleShot(true);
    QObject::connect(&fTimer, &QTimer::timeout, &fTimer, [this] { Fire(); });
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
    case QEvent::Enter:
      if (auto* w = qobject_cast<QWidget*>(Watched); w && dynamic_cast<TWidgetLink*>(w)) {
        fWidget = w;
        fTimer.start(std::max(fApp->HintPause(), 0));
      }
      break;
    case QEvent::Leave:
      if (Watched == fWidget) Cancel();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel: Cancel(); break;
    default: break;
    }
    return false;
  }

private:
  void Cancel() {
    fTimer.stop();
    fWidget = nullptr;
    fApp->CancelHint();
  }
  void Fire() {
    if (!fWidget) return;
    if (TControl* c = FindControlOfWidget(fWidget)) fApp->ActivateHint(c, QCursor::pos());
  }

  TApplication* fApp;
  QTimer fTimer;
  QPointer<QWidget> fWidget;
};

// Hands the mouse-button presses and releases to the message hooks before the control under the
// pointer gets them; a hook that handles one eats it.
class TPressWatcher : public QObject {
protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
      return false;
    auto* widget = qobject_cast<QWidget*>(Watched);
    auto* e = static_cast<QMouseEvent*>(Event);
    const QPoint p = e->position().toPoint();
    // The toolkit hands an ignored press on to the parents: only the widget under the pointer counts.
    if (!widget || widget->childAt(p)) return false;
    const bool left = e->button() == Qt::LeftButton;
    if (!left && e->button() != Qt::RightButton) return false;
    TControl* control = FindControlOfWidget(widget);
    auto* windowed = dynamic_cast<TWinControl*>(control);
    // A control without a window of its own has its messages sent to its parent's, at the point in the parent.
    QPoint at = p;
    if (control && !windowed && (windowed = control->Parent()))
      at = windowed->ScreenToClient(e->globalPosition().toPoint());
    TMsg msg;
    msg.hwnd = windowed ? windowed->Handle() : 0;
    if (type == QEvent::MouseButtonRelease)
      msg.message = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    else
      msg.message = left ? (type == QEvent::MouseButtonDblClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_RBUTTONDOWN;
    msg.lParam = LPARAM((at.y() & 0xFFFF) << 16 | (at.x() & 0xFFFF));
    bool handled = false;
    RunGuarded(control, [&] { handled = RunMessageHooks(msg); });
    return handled;
  }
};

} // namespace

// ---- TForm ----

QWidget* TForm::CreateWidget() {
  auto* w = new TWidgetHost<QWidget>(this);
  w->setWindowFlags(FlagsOf(fBorderStyle, fBorderIcons, fStayOnTop, fPopupMode));
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  return w;
}

void TForm::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSetSizeLimits(GetMinMaxInfo());
}

void TForm::WsSetSizeLimits(const TMinMaxInfo& Info) {
  QWidget* w = WidgetOf(this);
  if (!w || !w->isWindow()) return;
  w->setMinimumSize(Info.ptMinTrackSize.x(), Info.ptMinTrackSize.y());
  w->setMaximumSize(Info.ptMaxTrackSize.x(), Info.ptMaxTrackSize.y());
}

QWidget* OwnerWindowOf(const TComponent* Owned) {
  TForm* form = nullptr;
  for (TComponent* c = Owned ? Owned->Owner() : nullptr; c && !form; c = c->Owner())
    form = dynamic_cast<TForm*>(c);
  if (!form) form = Screen()->ActiveForm();
  if (!form || form == Owned) form = Application()->MainForm();
  QWidget* w = form && form != Owned ? WidgetOf(form) : nullptr;
  return w && w->isVisible() && w->windowHandle() ? w : nullptr;
}

namespace {

// The form another form stays in front of: the first form among its owners, else the main form. Not the active
// form, as a new window's owner may be: a dialog made active would otherwise raise the main window over itself.
const TForm* FormInFrontOf(const TForm* Owned) {
  for (TComponent* c = Owned->Owner(); c; c = c->Owner())
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
  const TForm* main = Application()->MainForm();
  return Owned == main ? nullptr : main;
}

// The windows that belong to a form stay in front of it: its toolkit dialogs and the forms it owns.
void RaiseOwnedWindows(const TForm* Form) {
  QWidget* w = WidgetOf(Form);
  if (!w) return;
  for (QWidget* dialog : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (dialog->isWindow() && dialog->isVisible()) dialog->raise();
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (TForm* owned = Screen()->Forms(i); owned != Form && owned->Visible() && FormInFrontOf(owned) == Form)
      if (QWidget* o = WidgetOf(owned); o && o->isVisible()) o->raise();
}

} // namespace

void TForm::WsApplyWindowFlags() {
  QWidget* w = WidgetOf(this);
  if (!w) return;
  const bool shown = w->isVisible();
  w->setWindowFlags(FlagsOf(fBorderStyle, fBorderIcons, fStayOnTop, fPopupMode));
  if (shown) w->show();
}

void TForm::WsApplyStayOnTop() {
  QWidget* w = WidgetOf(this);
  if (!w) return;
  // Changing the flag of an existing window through the toolkit would make it a new native window on its
  // next showing, without the native windows inside it (the movie player draws into one): on an X server
  // the window manager is asked instead.
  QWindow* window = w->windowHandle();
  if (!window) {
    w->setWindowFlag(Qt::WindowStaysOnTopHint, fStayOnTop);
    return;
  }
  if (!SetX11StayOnTop(window, fStayOnTop)) window->setFlag(Qt::WindowStaysOnTopHint, fStayOnTop);
  // Without a window manager the window was raised: the windows that belong to it go back in front of it.
  if (fStayOnTop) RaiseOwnedWindows(this);
}

void TForm::WsShowWindow() {
  QWidget* w = WidgetOf(this);
  w->setAttribute(Qt::WA_ShowWithoutActivating, fShowNoActivate);
  if (IsModal()) w->setWindowModality(Qt::ApplicationModal);
  // A form stays in front of the window it belongs to: a window manager learns whose window it is (without one,
  // the owner's showing raises it again, below).
  if (QWidget* o = fPopupMode || Application()->MainForm() == this ? nullptr : OwnerWindowOf(this);
      o && w->isWindow() && !w->windowHandle()) {
    w->winId();
    w->windowHandle()->setTransientParent(o->windowHandle());
  }
  switch (fWindowState) {
  case TWindowState::wsMaximized: w->showMaximized(); break;
  case TWindowState::wsMinimized:
    // Raised or activated, a minimised window would be brought back by the window manager at once.
    w->showMinimized();
    if (QWindow* window = w->windowHandle()) UnmapWithoutWindowManager(window);
    return;
  default: w->showNormal(); break;
  }
  w->raise();
  // The windows a form owns stay in front of it (a window opened while its owner was being shown, too).
  RaiseOwnedWindows(this);
  if (!fShowNoActivate && !fPopupMode) w->activateWindow();
}

void TForm::WsHideWindow() {
  if (QWidget* w = WidgetOf(this)) {
    w->hide();
    w->setWindowModality(Qt::NonModal);
  }
}

void TForm::BringWindowToFront() {
  QWidget* w = WidgetOf(this);
  if (!w) return;
  if (fWindowState == TWindowState::wsMinimized) SetWindowState(TWindowState::wsNormal);
  w->raise();
  w->activateWindow();
}

TWinControl* TForm::ActiveControl() const {
  if (QWidget* w = WidgetOf(this))
    if (QWidget* f = w->focusWidget())
      if (auto* c = dynamic_cast<TWinControl*>(FindControlOfWidget(f)); c && ContainsControl(c)) return c;
  return fActiveControl;
}

void TForm::SetActiveControl(TWinControl* Value) {
  fActiveControl = Value;
  if (Value && WidgetOf(this) && Value->CanFocus()) Value->SetFocus();
}

bool TForm::Active() const {
  QWidget* w = WidgetOf(this);
  return w && w->isActiveWindow();
}

TDisplayMonitor TForm::Monitor() const { return Screen()->MonitorFromRect(BoundsRect()); }

bool TForm::WidgetEvent(QEvent* Event) {
  switch (Event->type()) {
  case QEvent::Close:
    // The window manager's close button: the form decides (Close hides, frees or ends).
    Event->ignore();
    Close();
    return true;
  case QEvent::WindowActivate:
    if (fPopupMode) return false; // told when shown and when closed
    // A window manager raises the window it activates, and knows a plain window's owner as little as the
    // toolkit tells it (only a dialog's): the windows this one owns come in front of it again.
    RaiseOwnedWindows(this);
    Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    Activate();
    return false;
  case QEvent::WindowDeactivate:
    if (fPopupMode) return false;
    Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    Deactivate();
    return false;
  case QEvent::WindowStateChange: {
    const Qt::WindowStates s = WidgetOf(this)->windowState();
    const TWindowState old = fWindowState;
    fWindowState = (s & Qt::WindowMinimized)   ? TWindowState::wsMinimized
                   : (s & Qt::WindowMaximized) ? TWindowState::wsMaximized
                                               : TWindowState::wsNormal;
    if (fWindowState != old)
      Perform(WM_SIZE,
              fWindowState == TWindowState::wsMinimized   ? SIZE_MINIMIZED
              : fWindowState == TWindowState::wsMaximized ? SIZE_MAXIMIZED
                                                          : SIZE_RESTORED,
              0);
    return false;
  }
  default:
    return TWidgetAccess::PlainWidgetEvent(this, Event);
  }
}

// ---- TApplication ----

void TApplication::WsInitialize() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) throw EInvalidOperation("The application object must exist before Initialize");
  app->setQuitOnLastWindowClosed(false);
  app->installEventFilter(new THintWatcher(this));
  app->installEventFilter(new TPressWatcher);
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, app, [this] {
    if (!RunIdle()) QTimer::singleShot(0, QCoreApplication::instance(), [] {});
  });
  QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [this](Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    for (int i = 0; i < Screen()->FormCount(); ++i) Screen()->Forms(i)->Perform(WM_ACTIVATEAPP, active ? 1 : 0, 0);
    const TNotifyEvent& handler = active ? OnActivate : OnDeactivate;
    if (handler) RunGuarded(this, [&] { handler(this); });
  });
}

void TApplication::Run() {
  Initialize();
  if (fMainForm && fShowMainForm) fMainForm->Show();
  if (!fTerminated) QApplication::exec();
}

void TApplication::Terminate() {
  fTerminated = true;
  for (QEventLoop* loop : fModalLoops) loop->quit();
  TControl::CancelDrag();
  // Not quit(): the toolkit's quit asks every window to close first and gives up while one stays open (a modal
  // dialog still showing), and it runs the main window's close inside the handler at hand. Exit ends every loop of
  // the thread, the toolkit's own dialogs' and menus' included, and keeps new ones from waiting until the run ends.
  QCoreApplication::exit(0);
}

bool ModalWindowShowing() { return QApplication::activeModalWidget() != nullptr; }

std::vector<TWaitingWindow> WaitingWindows() {
  std::vector<TWaitingWindow> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !(w->isModal() || w->windowType() == Qt::Popup)) continue;
    const auto* form = dynamic_cast<const TForm*>(FindControlOfWidget(w));
    windows.push_back({w->windowTitle(), form && form->OnProgramEnd});
  }
  return windows;
}

void TApplication::ProcessMessages() {
  // Without its display the toolkit would end the process at the next event it handles.
  if (DisplayLost()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::WaitUntil(const std::function<bool()>& Done) {
  if (fTerminated || Done()) return;
  QEventLoop loop;
  EnterModal(&loop);
  struct TLeave {
    TApplication* app;
    QEventLoop* loop;
    ~TLeave() { app->LeaveModal(loop); }
  } leave{this, &loop};
  // The dispatcher is about to sleep whenever it has handled the events at hand; the connection ends
  // with the loop.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
    if (Done()) loop.quit();
  });
  loop.exec();
}

void TApplication::ShowException(const std::exception& E) {
  QMessageBox box(QMessageBox::Critical, fTitle, QString::fromUtf8(E.what()), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TApplication::Minimize() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (TForm* f = Screen()->Forms(i); f->Visible()) f->SetWindowState(TWindowState::wsMinimized);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (TForm* f = Screen()->Forms(i); f->Visible() && f->WindowState() == TWindowState::wsMinimized)
      f->SetWindowState(TWindowState::wsNormal);
  if (OnRestore) OnRestore(this);
}

bool TApplication::Active() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void TApplication::SetTitle(const QString& Value) {
  fTitle = Value;
  QGuiApplication::setApplicationDisplayName(Value);
}

void TApplication::SetIcon(const QImage& Value) {
  fIcon = Value;
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Value)));
}

QString TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

bool TApplication::ActivateHint(TControl* Control, QPoint CursorPos) {
  if (!fShowHint || !Control || !Control->ShowHint() || Control->Hint().isEmpty()) return false;
  THintInfo info;
  info.HintControl = Control;
  info.CursorPos = Control->ScreenToClient(CursorPos);
  info.CursorRect = Control->ClientRect();
  info.HintPos = CursorPos + QPoint(0, 20);
  info.HintMaxWidth = Screen()->Width();
  QString text = GetShortHint(Control->Hint());
  bool canShow = true;
  if (OnShowHint) OnShowHint(text, canShow, info);
  if (!canShow || text.isEmpty()) return false;
  QToolTip::showText(info.HintPos, text, nullptr, QRect(), info.HideTimeout > 0 ? info.HideTimeout : fHintHidePause);
  return true;
}

void TApplication::CancelHint() { QToolTip::hideText(); }

// ---- TScreen ----

int TScreen::MonitorCount() const { return static_cast<int>(QGuiApplication::screens().size()); }

TDisplayMonitor TScreen::Monitors(int Index) const { return MonitorOf(QGuiApplication::screens().at(Index), Index); }

TDisplayMonitor TScreen::PrimaryMonitor() const {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? MonitorOf(primary, static_cast<int>(screens.indexOf(primary))) : TDisplayMonitor{};
}

QPoint TScreen::CursorPos() const { return QCursor::pos(); }

TForm* TScreen::ActiveForm() const {
  QWidget* w = QApplication::activeWindow();
  return w ? dynamic_cast<TForm*>(FindControlOfWidget(w)) : nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  QWidget* w = QApplication::focusWidget();
  return w ? dynamic_cast<TWinControl*>(FindControlOfWidget(w)) : nullptr;
}

void TScreen::WsRefreshCursor(TCursor Number) {
  for (QWidget* w : QApplication::allWidgets())
    if (const TControl* c = FindControlOfWidget(w); c && WidgetOf(c) == w && c->Cursor() == Number)
      w->setCursor(CursorShapeOf(Number));
  if (fCursor == Number) QApplication::changeOverrideCursor(CursorShapeOf(Number));
}

void TScreen::SetCursor(TCursor Value) {
  if (fCursor == Value) return;
  if (fCursor != crDefault) QApplication::restoreOverrideCursor();
  fCursor = Value;
  if (Value != crDefault) QApplication::setOverrideCursor(CursorShapeOf(Value));
}
