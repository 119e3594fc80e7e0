// Forms, the application object and the screen.
#pragma once

#include "platform/ui/Controls.h"

#include <QImage>
#include <QMap>
#include <QStringList>
#include <functional>

class QEventLoop;
class TForm;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;
enum class TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// One display: its whole bounds and the part not taken by panels and docks.
struct TDisplayMonitor {
  int MonitorNum = 0;
  QRect BoundsRect;
  QRect WorkareaRect;
  bool Primary = false;
  int PixelsPerInch = 96;
};

// WM_GETMINMAXINFO's record (its LParam points to one): the smallest and largest size a form may
// take, by the user's resizing or by SetBounds. Starts at no limit; a form narrows it to its
// Constraints unless its handler keeps the message.
struct TMinMaxInfo {
  QPoint ptMinTrackSize{0, 0};
  QPoint ptMaxTrackSize{16777215, 16777215}; // the toolkit's largest window
};

VELMORA_EXCEPTION(EInvalidOperation, Exception)

class TForm : public TCustomControl {
public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  // Keeps the size within the limits WM_GETMINMAXINFO gives, which also bound the user's resizing.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return fBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  bool StayOnTop() const { return fStayOnTop; }
  void SetStayOnTop(bool Value);
  TPosition Position() const { return fPosition; }
  void SetPosition(TPosition Value) { fPosition = Value; }
  TWindowState WindowState() const { return fWindowState; }
  void SetWindowState(TWindowState Value);
  bool KeyPreview() const { return fKeyPreview; }
  void SetKeyPreview(bool Value) { fKeyPreview = Value; }
  // A pop-up window: no border, it takes the keyboard while its owner stays the active window, and it
  // closes on a click outside it or on Escape. Each showing reaches the form as WM_ACTIVATE (WA_ACTIVE),
  // each closing, however it came, as one WM_ACTIVATE (WA_INACTIVE). The window manager is not asked to
  // activate it (a pop-up window takes no activation on X11), so no WM_NCACTIVATE reaches its owner,
  // and no drop shadow is drawn.
  bool PopupMode() const { return fPopupMode; }
  void SetPopupMode(bool Value);
  TWinControl* ActiveControl() const;
  void SetActiveControl(TWinControl* Value);
  bool Active() const;
  TDisplayMonitor Monitor() const;

  bool Showing() const override { return Visible(); }
  void Close();
  // Frees the form once the current event is handled.
  void Release();
  // Shows the form at the top of the z-order without taking the focus from the active window. Called
  // from the form's OnShow, it puts the window on the screen at once.
  void ShowNoActivate();
  void BringWindowToFront();
  // Shows the form and runs a nested loop until ModalResult is set; returns ModalResult. The program's end
  // (Application->Terminate) ends the loop too: the form then answers through OnProgramEnd, else mrCancel; a form
  // shown once the program ends is not shown and answers mrCancel.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult Value);
  bool IsModal() const { return fModalLoop != nullptr; }
  bool CloseQuery();

  // Fires OnCreate; Application->CreateForm calls it once the form is built.
  virtual void DoCreate();
  void BeforeDestruction() override;
  void WndProc(TMessage& Message) override;
  void FormKeyDown(TWinControl* FocusedControl, TVirtualKey& Key, TShiftState Shift) override;
  // The form's action lists (components it owns) run the action of a shortcut; true when one ran.
  virtual bool IsShortCut(TVirtualKey Key, TShiftState Shift);
  // Sends a message to every control on the form, depth first, until one answers non-zero.
  bool Broadcast(unsigned Msg, WPARAM WParam, LPARAM LParam);

  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnDestroy, OnPaint;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  // The program ends while the form waits modally for the user's answer: the handler keeps what the form holds
  // when it can, setting ModalResult as the form's OK button would. Without one, what was typed is dropped.
  TNotifyEvent OnProgramEnd;

protected:
  void Paint() override;
  void VisibleChanged() override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  void DoClose(TCloseAction& Action);

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  bool WidgetEvent(QEvent* Event) override;

  void WsApplyWindowFlags();
  TMinMaxInfo GetMinMaxInfo();
  void WsSetSizeLimits(const TMinMaxInfo& Info);
  void WsApplyStayOnTop();
  void WsShowWindow();
  void WsHideWindow();
  void PlaceForShowing();

  TFormBorderStyle fBorderStyle = TFormBorderStyle::bsSizeable;
  TBorderIcons fBorderIcons = biSystemMenu | biMinimize | biMaximize;
  bool fStayOnTop = false;
  TPosition fPosition = TPosition::poDesigned;
  TWindowState fWindowState = TWindowState::wsNormal;
  bool fKeyPreview = false;
  bool fShownOnce = false;
  bool fShowNoActivate = false;
  bool fPopupMode = false;
  bool fPopupOpen = false; // shown in pop-up mode, its closing not told yet
  TModalResult fModalResult = mrNone;
  QEventLoop* fModalLoop = nullptr;
  TWinControl* fActiveControl = nullptr;
};

// What the application's hint event may change before a hint shows.
struct THintInfo {
  TControl* HintControl = nullptr;
  QPoint HintPos;      // screen point of the hint's top-left corner
  int HintMaxWidth = 0;
  QRect CursorRect;    // in the control's client coordinates
  QPoint CursorPos;    // in the control's client coordinates
  int HideTimeout = 0; // 0: the application's HintHidePause
};

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;
using TShowHintEvent = std::function<void(QString& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Ties the application to the toolkit's application object, which must exist.
  void Initialize();
  template <class T> void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!fMainForm) fMainForm = Reference;
    Reference->DoCreate();
  }
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  // Ends the run: the message loop and every loop that waits for the user (a modal form, a box or dialog of the
  // toolkit, a menu) end as soon as the handler at hand returns, a drag in progress is cancelled, and no later
  // loop waits. The windows stay for their owners to close.
  void Terminate();
  bool Terminated() const { return fTerminated; }
  // Handles every pending event and posted message, then returns.
  void ProcessMessages();
  // Handles events modally until Done holds or the application terminates. Done is asked before the wait
  // and each time the events at hand are handled; it only reads state, it neither raises nor waits.
  void WaitUntil(const std::function<bool()>& Done);
  void HandleException(TObject* Sender, const std::exception& E);
  // Shows the failure in a message box.
  void ShowException(const std::exception& E);
  void Minimize();
  void Restore();
  bool Active() const;

  // The OnMessage chain: each hook sees every posted message first (see AddMessageHook).
  int HookMessages(TMessageHook Hook) { return AddMessageHook(std::move(Hook)); }
  void UnhookMessages(int Id) { RemoveMessageHook(Id); }

  TForm* MainForm() const { return fMainForm; }
  void SetMainForm(TForm* Value) { fMainForm = Value; }
  const QString& Title() const { return fTitle; }
  void SetTitle(const QString& Value);
  // The program's picture, which every window shows as its icon.
  const QImage& Icon() const { return fIcon; }
  void SetIcon(const QImage& Value);
  QString ExeName() const;
  bool ShowMainForm() const { return fShowMainForm; }
  void SetShowMainForm(bool Value) { fShowMainForm = Value; }

  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool Value) { fShowHint = Value; }
  int HintPause() const { return fHintPause; }
  void SetHintPause(int Value) { fHintPause = Value; }
  int HintHidePause() const { return fHintHidePause; }
  void SetHintHidePause(int Value) { fHintHidePause = Value; }
  // Shows a control's hint at a screen point now, through OnShowHint; true when shown.
  bool ActivateHint(TControl* Control, QPoint CursorPos);
  void CancelHint();

  TIdleEvent OnIdle;
  TExceptionEvent OnException;
  TShowHintEvent OnShowHint;
  TNotifyEvent OnActivate, OnDeactivate, OnMinimize, OnRestore;

  // Modal loops register here so that Terminate can end them.
  void EnterModal(QEventLoop* Loop) { fModalLoops.append(Loop); }
  void LeaveModal(QEventLoop* Loop) { fModalLoops.removeOne(Loop); }

private:
  void WsInitialize();
  // Runs OnIdle once; false when the handler wants to be called again at once.
  bool RunIdle();

  TForm* fMainForm = nullptr;
  QString fTitle;
  QImage fIcon;
  bool fTerminated = false;
  bool fInitialized = false;
  bool fShowMainForm = true;
  bool fShowHint = true;
  bool fInIdle = false;
  int fHintPause = 500;
  int fHintHidePause = 2500;
  QList<QEventLoop*> fModalLoops;
};

class TScreen : public TComponent {
public:
  using TComponent::TComponent;

  int MonitorCount() const;
  TDisplayMonitor Monitors(int Index) const;
  TDisplayMonitor PrimaryMonitor() const;
  // The monitor that holds most of the rectangle, else the one nearest to it.
  TDisplayMonitor MonitorFromRect(const QRect& R) const;
  TDisplayMonitor MonitorFromPoint(const QPoint& P) const;
  QRect DesktopRect() const;
  QRect WorkAreaRect() const { return PrimaryMonitor().WorkareaRect; }
  int Width() const { return PrimaryMonitor().BoundsRect.width(); }
  int Height() const { return PrimaryMonitor().BoundsRect.height(); }
  int PixelsPerInch() const { return PrimaryMonitor().PixelsPerInch; }
  QPoint CursorPos() const;

  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  int FormCount() const { return static_cast<int>(fForms.size()); }
  TForm* Forms(int Index) const { return fForms.at(Index); }
  // The cursor shown over every window (crDefault: each control's own).
  TCursor Cursor() const { return fCursor; }
  void SetCursor(TCursor Value);

  // The program's own cursors, under numbers above 0 (the built-in ones, 0 and below, cannot be replaced:
  // EComponentError). Colour gives the picture; where Mask is black the picture shows, elsewhere it is
  // clear (a null mask shows all of it). Controls showing the number take the new picture; a removed
  // number shows the default cursor.
  void SetCursorImage(TCursor Number, const QImage& Colour, const QImage& Mask, QPoint HotSpot);
  void RemoveCursor(TCursor Number);
  int CursorCount() const { return static_cast<int>(fCursorImages.size()); }
  // The picture under a number of the program's own, with its hot spot; a null image for any other number.
  QImage CursorImage(TCursor Number, QPoint& HotSpot) const;

private:
  friend class TForm;
  struct TCursorImage {
    QImage Picture;
    QPoint HotSpot;
  };
  // Gives every widget showing the cursor its current picture.
  void WsRefreshCursor(TCursor Number);
  QList<TForm*> fForms;
  TCursor fCursor = crDefault;
  QMap<TCursor, TCursorImage> fCursorImages;
};

// A hint text's short part (before "|") and long part (after it; the whole text without one).
QString GetShortHint(const QString& Hint);
QString GetLongHint(const QString& Hint);

TApplication* Application();
TScreen* Screen();
// The scale of the screen under the pointer: its pixels per inch over 96.
double ScreenScaleUnderCursor();
// The form a control sits on (its top parent when that is a form), or nil.
TForm* GetParentForm(TControl* Control);
