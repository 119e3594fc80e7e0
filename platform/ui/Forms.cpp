/*
 * Implements forms, the application object and screen queries. A form is created hidden and
 * registered with the screen. Showing it places it once, runs the show hooks and OnShow, then
 * shows the window. Close and ShowModal consult OnCloseQuery and OnClose to decide whether and how
 * the form goes away. ShowModal runs a local event loop that SetModalResult, termination or
 * destruction quits. The application installs its exception handlers in Initialize and guards
 * OnIdle against reentry. The screen picks monitors by overlap or distance and stores custom
 * cursor pictures.
 */
#include "platform/ui/Forms.h"
#include "platform/ui/WorkArea.h"

#include "platform/rtl/Threads.h"
#include "platform/ui/Actions.h"
#include "platform/ui/FormShowHooks.h"

#include <QEventLoop>
#include <QScopedValueRollback>
#include <algorithm>

QString GetShortHint(const QString& Hint) {
  // The short hint is the text before the first bar and the long hint the text after it. For
  // example, "Open|Open a file" gives "Open" and "Open a file"; without a bar, both return the
  // whole hint.
  const int bar = Hint.indexOf('|');
  return bar < 0 ? Hint : Hint.left(bar);
}

QString GetLongHint(const QString& Hint) {
  const int bar = Hint.indexOf('|');
  return bar < 0 ? Hint : Hint.mid(bar + 1);
}

TForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TForm*>(Control);
}

// ---- TForm ----

TForm::TForm(TComponent* AOwner) : TCustomControl(AOwner) {
  // A form starts hidden; VisibleChanged skips its hide handling until the form has been shown
  // once.
  SetVisible(false);
  Screen()->fForms.append(this);
}

TForm::~TForm() {
  DestroyComponents();
  // Quitting the loop wakes a ShowModal call that is still waiting on this form.
  if (fModalLoop) fModalLoop->quit();
  Screen()->fForms.removeAll(this);
  if (Application()->MainForm() == this) Application()->SetMainForm(nullptr);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::BeforeDestruction() {
  if (OnDestroy) OnDestroy(this);
}

void TForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  WsApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons Value) {
  if (fBorderIcons == Value) return;
  fBorderIcons = Value;
  WsApplyWindowFlags();
}

void TForm::SetStayOnTop(bool Value) {
  if (fStayOnTop == Value) return;
  fStayOnTop = Value;
  WsApplyStayOnTop();
}

void TForm::SetPopupMode(bool Value) {
  if (fPopupMode == Value) return;
  fPopupMode = Value;
  WsApplyWindowFlags();
}

void TForm::SetWindowState(TWindowState Value) {
  if (fWindowState == Value) return;
  fWindowState = Value;
  // A hidden form only stores the state; it is applied by WsShowWindow when the form is next
  // shown.
  if (Visible()) WsShowWindow();
}

void TForm::ShowNoActivate() {
  // The flag is set for this call only and is restored on return, even on an exception.
  const QScopedValueRollback noActivate(fShowNoActivate, true);
  if (Visible())
    WsShowWindow();
  else
    Show();
}

void TForm::VisibleChanged() {
  if (Visible()) {
    HandleNeeded();
    // Placement runs only on the first show, so a form moved by the user keeps its place when it
    // is hidden and shown again.
    if (!fShownOnce) PlaceForShowing();
    fShownOnce = true;
    // Hooks and OnShow run before the window appears.
    DoShow();
    WsShowWindow();
    if (fPopupMode && !fPopupOpen) {
      fPopupOpen = true;
      Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    }
  } else if (fShownOnce) {
    WsHideWindow();
    DoHide();
    if (fPopupOpen) {
      fPopupOpen = false;
      Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    }
  }
}

void TForm::PlaceForShowing() {
  TForm* over = nullptr;
  switch (fPosition) {
  // Owner centring falls back to the main form when the owner is not a form. It falls back to the
  // monitor or desktop when that form is this one or is hidden.
  case TPosition::poOwnerFormCenter: over = dynamic_cast<TForm*>(Owner()); [[fallthrough]];
  case TPosition::poMainFormCenter:
    if (!over) over = Application()->MainForm();
    if (over == this || (over && !over->Visible())) over = nullptr;
    [[fallthrough]];
  case TPosition::poScreenCenter:
  case TPosition::poDesktopCenter: {
    const QRect area = over ? over->BoundsRect()
                            : (fPosition == TPosition::poDesktopCenter ? Screen()->DesktopRect()
                                                                        : Screen()->PrimaryMonitor().BoundsRect);
    // Centred, then cut to the work area of its monitor and kept on it: a dialog larger than the window it is
    // centred on, or on a small screen, keeps its buttons in reach.
    const QRect centred(area.left() + (area.width() - Width()) / 2, area.top() + (area.height() - Height()) / 2,
                        Width(), Height());
    // The work area comes from the monitor that overlaps the reference area most.
    SetBoundsRect(FitToWorkArea(centred, Screen()->MonitorFromRect(area).WorkareaRect));
    break;
  }
  default: break;
  }
}

void TForm::DoShow() {
  RunFormShowHooks(this);
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TForm::Close() {
  // A modal form only records mrCancel here; the ShowModal loop then runs the close query and
  // close handler.
  if (IsModal()) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  // Closing the main form ends the program; its own close handler decides whether it hides first.
  if (Application()->MainForm() == this) {
    Application()->Terminate();
    return;
  }
  switch (action) {
  case TCloseAction::caHide: Hide(); break;
  case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
  case TCloseAction::caFree:
    Hide();
    // Release posts the free, so the form is not destroyed while its own close code is still
    // running.
    Release();
    break;
  default: break;
  }
}

void TForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TForm::SetModalResult(TModalResult Value) {
  fModalResult = Value;
  // mrNone leaves the modal loop running.
  if (fModalLoop && Value != mrNone) fModalLoop->quit();
}

TModalResult TForm::ShowModal() {
  if (Visible() || IsModal()) throw EInvalidOperation("Cannot make a visible window modal");
  // Nobody is left to answer it.
  if (Application()->Terminated()) return fModalResult = mrCancel;
  fModalResult = mrNone;
  QEventLoop loop;
  // The loop lives on this stack frame; leaveModal clears the pointer before the frame ends.
  fModalLoop = &loop;
  Application()->EnterModal(&loop);
  // Runs on both the normal and the exceptional exit, so the application always leaves modal state
  // and the form is hidden.
  const auto leaveModal = [&] {
    Application()->LeaveModal(&loop);
    fModalLoop = nullptr;
    Hide();
  };
  TCloseAction action = TCloseAction::caHide;
  try {
    Show();
    for (;;) {
      // The loop waits only when nothing is decided yet, since Show's handlers may already have
      // set a result.
      if (fModalResult == mrNone && !Application()->Terminated()) loop.exec();
      if (Application()->Terminated()) {
        fModalResult = mrCancel;
        if (OnProgramEnd) OnProgramEnd(this);
        break;
      }
      // A wake-up without a result just waits again.
      if (fModalResult == mrNone) continue;
      // OnCloseQuery and OnClose may keep the form open.
      action = TCloseAction::caNone;
      if (CloseQuery()) {
        action = TCloseAction::caHide;
        DoClose(action);
      }
      if (action != TCloseAction::caNone) break;
      // A refused close resets the result so the next pass waits again.
      fModalResult = mrNone;
    }
  } catch (...) {
    leaveModal();
    throw;
  }
  leaveModal();
  // The form is freed only after modal state has been left.
  if (action == TCloseAction::caFree) Release();
  return fModalResult;
}

TMinMaxInfo TForm::GetMinMaxInfo() {
  TMinMaxInfo info;
  // WndProc fills info from the Constraints, starting from TMinMaxInfo's own defaults.
  Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const TMinMaxInfo info = GetMinMaxInfo();
  // With MinWidth 200 and MaxWidth 600, a width of 150 becomes 200 and a width of 800 becomes 600.
  AWidth = std::max(std::min(AWidth, info.ptMaxTrackSize.x()), info.ptMinTrackSize.x());
  AHeight = std::max(std::min(AHeight, info.ptMaxTrackSize.y()), info.ptMinTrackSize.y());
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  WsSetSizeLimits(info);
}

void TForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETMINMAXINFO: {
    auto* info = reinterpret_cast<TMinMaxInfo*>(Message.LParam);
    const TSizeConstraints* c = Constraints();
    // Zero or negative constraints are treated as unset and keep the default limit.
    if (c->MinWidth() > 0) info->ptMinTrackSize.setX(c->MinWidth());
    if (c->MinHeight() > 0) info->ptMinTrackSize.setY(c->MinHeight());
    if (c->MaxWidth() > 0) info->ptMaxTrackSize.setX(c->MaxWidth());
    if (c->MaxHeight() > 0) info->ptMaxTrackSize.setY(c->MaxHeight());
    return;
  }
  case CM_RELEASE: Free(this); return;
  case WM_CLOSE: Close(); return;
  case WM_SYSCOMMAND:
    // The low four bits of a system command are masked off before matching.
    switch (Message.WParam & 0xFFF0) {
    case SC_MINIMIZE: SetWindowState(TWindowState::wsMinimized); return;
    case SC_MAXIMIZE: SetWindowState(TWindowState::wsMaximized); return;
    case SC_RESTORE: SetWindowState(TWindowState::wsNormal); return;
    case SC_CLOSE: Close(); return;
    default: break;
    }
    break;
  default: break;
  }
  TCustomControl::WndProc(Message);
}

void TForm::FormKeyDown(TWinControl* FocusedControl, TVirtualKey& Key, TShiftState Shift) {
  // Escape without modifiers closes a popup form before any other handling.
  if (fPopupMode && Key == VK_ESCAPE && Shift == 0) {
    Key = 0;
    Close();
    return;
  }
  // Shortcuts yield to a focused control, other than the form, that wants the key.
  if (!(FocusedControl && FocusedControl != this && FocusedControl->WantsKey(Key, Shift)) && IsShortCut(Key, Shift)) {
    Key = 0;
    return;
  }
  if (fKeyPreview && FocusedControl != this) KeyDown(Key, Shift);
  const bool dialogKey = (Key == VK_RETURN || Key == VK_ESCAPE) && Shift == 0;
  // Return and Escape without modifiers are offered to the children as CM_DIALOGKEY, unless the
  // focused control wants them. A nonzero answer consumes the key.
  if (dialogKey && !(FocusedControl && FocusedControl->WantsKey(Key, Shift)) && Broadcast(CM_DIALOGKEY, Key, 0))
    Key = 0;
}

bool TForm::Broadcast(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  // The walk is depth-first and stops at the first control that answers nonzero.
  std::function<bool(TWinControl*)> walk = [&](TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (c->Perform(Msg, WParam, LParam) != 0) return true;
      if (auto* w = dynamic_cast<TWinControl*>(c); w && walk(w)) return true;
    }
    return false;
  };
  return walk(this);
}

bool TForm::IsShortCut(TVirtualKey Key, TShiftState Shift) {
  const TShortCut sc = ShortCut(Key, Shift);
  // Only action lists owned by the form are searched.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TActionList*>(Components(i)))
      if (list->IsShortCut(sc)) return true;
  return false;
}

// ---- TApplication ----

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  // Later calls do nothing, so handlers are installed once.
  if (fInitialized) return;
  fInitialized = true;
  SetExceptionHandler([this](TObject* Sender, const std::exception& E) { HandleException(Sender, E); });
  SetSynchronizeExceptionHandler([this](std::exception_ptr Error) {
    try {
      std::rethrow_exception(Error);
    } catch (const std::exception& E) {
      HandleException(this, E);
    } catch (...) {
      // Non-standard exceptions reach HandleException as a generic Exception.
      HandleException(this, Exception(QStringLiteral("Unknown exception")));
    }
  });
  WsInitialize();
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
  if (OnException)
    OnException(Sender, E);
  else
    ShowException(E);
}

bool TApplication::RunIdle() {
  // A reentrant call, or having no handler, reports the idle work as done.
  if (fInIdle || !OnIdle) return true;
  fInIdle = true;
  bool done = true;
  RunGuarded(this, [&] { OnIdle(this, done); });
  fInIdle = false;
  return done;
}

TApplication* Application() {
  static TApplication* app = new TApplication(nullptr); // lives as long as the process
  return app;
}

TScreen* Screen() {
  static TScreen* screen = new TScreen(nullptr);
  return screen;
}

double ScreenScaleUnderCursor() {
  // 96 pixels per inch is scale 1.0; for example, 144 gives 1.5.
  return Screen()->MonitorFromPoint(Screen()->CursorPos()).PixelsPerInch / 96.0;
}

TDisplayMonitor TScreen::MonitorFromRect(const QRect& R) const {
  const int n = MonitorCount();
  int best = -1;
  int64_t bestArea = 0;
  for (int i = 0; i < n; ++i) {
    const QRect inter = Monitors(i).BoundsRect.intersected(R);
    // Areas are 64-bit so large rectangles cannot overflow. An empty intersection counts as 0, so
    // only a real overlap can win.
    const int64_t area = inter.isEmpty() ? 0 : int64_t(inter.width()) * inter.height();
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  if (best >= 0) return Monitors(best);
  // With no overlap at all, the monitor nearest the rectangle's centre is used.
  return MonitorFromPoint(R.center());
}

TDisplayMonitor TScreen::MonitorFromPoint(const QPoint& P) const {
  const int n = MonitorCount();
  TDisplayMonitor best = PrimaryMonitor();
  int64_t bestDistance = -1;
  for (int i = 0; i < n; ++i) {
    const TDisplayMonitor m = Monitors(i);
    const QRect b = m.BoundsRect;
    // The distance is 0 on each axis where the point lies within the monitor's bounds. Squared
    // distances are compared, and the first monitor at the minimum wins; with no monitors, the
    // primary is returned.
    const int dx = P.x() < b.left() ? b.left() - P.x() : (P.x() > b.right() ? P.x() - b.right() : 0);
    const int dy = P.y() < b.top() ? b.top() - P.y() : (P.y() > b.bottom() ? P.y() - b.bottom() : 0);
    const int64_t d = int64_t(dx) * dx + int64_t(dy) * dy;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = m;
    }
  }
  return best;
}

void TScreen::SetCursorImage(TCursor Number, const QImage& Colour, const QImage& Mask, QPoint HotSpot) {
  // Numbers of 0 and below are reserved for built-in cursors.
  if (Number <= 0) throw EComponentError(QStringLiteral("Cursor %1 is built in and cannot be replaced").arg(Number));
  if (Colour.isNull()) throw EComponentError(QStringLiteral("Cursor %1 has no picture").arg(Number));
  QImage picture = Colour.convertToFormat(QImage::Format_ARGB32);
  if (!Mask.isNull())
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (Mask.valid(x, y) && qGray(Mask.pixel(x, y)) >= 128) picture.setPixel(x, y, 0);
  // A cursor number that is already in use has its picture replaced.
  fCursorImages[Number] = {picture, HotSpot};
  WsRefreshCursor(Number);
}

void TScreen::RemoveCursor(TCursor Number) {
  // The window system is told only when a cursor was actually removed.
  if (fCursorImages.remove(Number)) WsRefreshCursor(Number);
}

QImage TScreen::CursorImage(TCursor Number, QPoint& HotSpot) const {
  const auto it = fCursorImages.find(Number);
  // An unknown number returns a null image and leaves HotSpot unchanged.
  if (it == fCursorImages.end()) return QImage();
  HotSpot = it->HotSpot;
  return it->Picture;
}

QRect TScreen::DesktopRect() const {
  QRect r;
  // The result is the bounding box of all monitors, and an empty rect when there are none.
  for (int i = 0; i < MonitorCount(); ++i) r = r.united(Monitors(i).BoundsRect);
  return r;
}
