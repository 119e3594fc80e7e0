// Controls: the model of every window and control (ownership, parent chain, geometry, alignment,
// visibility, events). Each control is backed by one toolkit widget, created when the control
// first needs to be on screen; the files under platform/ui/qt drive those widgets and reach them
// through TWidgetAccess (platform/ui/qt/WidgetAccess.h). A control paints in Paint and takes the
// mouse and the keys in MouseDown, KeyDown and their kin; it never sees a toolkit event.
#pragma once

#include "platform/ui/Actions.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/graphics/Canvas.h"
#include "platform/ui/graphics/Colors.h"
#include "platform/ui/graphics/GraphicsObjects.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

class QWidget;
class QPainter;
class QEvent;
class TWidgetAccess;
class TWinControl;
class TPopupMenu;
class TBasicAction;
class TActionLink;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// The scroll bars a control shows: none, or a vertical one when its content is taller than it.
enum class TScrollStyle { ssNone, ssVertical };

using TAnchors = unsigned;
constexpr TAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

using TControlStyle = unsigned;
// csOpaque: the control paints its whole client area, so its background is not erased first.
constexpr TControlStyle csOpaque = 1;

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crHourGlass = -11, crDrag = -12, crHSplit = -14,
                  crVSplit = -15, crNo = -18, crHandPoint = -21, crSizeAll = -22;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, QPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, QPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, TVirtualKey& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// MousePos in the control's client coordinates; a handler that sets Handled keeps the pop-up menu closed.
using TContextPopupEvent = std::function<void(TObject* Sender, QPoint MousePos, bool& Handled)>;

class TControl;
// What a drag carries when the dragged control's OnStartDrag makes one: it is then the Source that the targets'
// OnDragOver and OnDragDrop see, it chooses the cursor shown over each target, and the layer frees it once
// OnEndDrag has run.
class TDragControlObjectEx : public TObject {
public:
  explicit TDragControlObjectEx(TControl* AControl) : fControl(AControl) {}
  TControl* Control() const { return fControl; }
  // The cursor while over a target that takes the drop (Accepted) or over none that does.
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);

private:
  TControl* fControl;
};
using TStartDragEvent = std::function<void(TObject* Sender, TDragControlObjectEx*& DragObject)>;

// Four distances around a control (Margins, default 3) or inside a container (Padding, default 0).
class TMargins : public TPersistent {
public:
  explicit TMargins(int Default = 3) : fLeft(Default), fTop(Default), fRight(Default), fBottom(Default) {}
  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Right() const { return fRight; }
  int Bottom() const { return fBottom; }
  void SetLeft(int v) { Set(fLeft, v); }
  void SetTop(int v) { Set(fTop, v); }
  void SetRight(int v) { Set(fRight, v); }
  void SetBottom(int v) { Set(fBottom, v); }
  void SetBounds(int ALeft, int ATop, int ARight, int ABottom);
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

private:
  void Set(int& field, int v);
  int fLeft, fTop, fRight, fBottom;
};

class TPadding : public TMargins {
public:
  TPadding() : TMargins(0) {}
};

// Size limits of a control; 0 means no limit.
class TSizeConstraints : public TPersistent {
public:
  int MinWidth() const { return fMinWidth; }
  int MinHeight() const { return fMinHeight; }
  int MaxWidth() const { return fMaxWidth; }
  int MaxHeight() const { return fMaxHeight; }
  void SetMinWidth(int v) { Set(fMinWidth, v); }
  void SetMinHeight(int v) { Set(fMinHeight, v); }
  void SetMaxWidth(int v) { Set(fMaxWidth, v); }
  void SetMaxHeight(int v) { Set(fMaxHeight, v); }
  void Apply(int& Width, int& Height) const;
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

private:
  void Set(int& field, int v);
  int fMinWidth = 0, fMinHeight = 0, fMaxWidth = 0, fMaxHeight = 0;
};

class TControl : public TComponent, public IMessageTarget {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  VELMORA_CLONEABLE(TControl)
  void CopyFrom(const TComponent* Source) override;

  TWinControl* Parent() const { return fParent; }
  virtual void SetParent(TWinControl* AParent);

  // Placement: every change of position or size goes through SetBounds.
  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetLeft(int v) { SetBounds(v, fTop, fWidth, fHeight); }
  void SetTop(int v) { SetBounds(fLeft, v, fWidth, fHeight); }
  void SetWidth(int v) { SetBounds(fLeft, fTop, v, fHeight); }
  void SetHeight(int v) { SetBounds(fLeft, fTop, fWidth, v); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  QRect BoundsRect() const { return QRect(fLeft, fTop, fWidth, fHeight); }
  void SetBoundsRect(const QRect& R) { SetBounds(R.left(), R.top(), R.width(), R.height()); }
  virtual QRect ClientRect() const { return QRect(0, 0, fWidth, fHeight); }
  int ClientWidth() const { return ClientRect().width(); }
  int ClientHeight() const { return ClientRect().height(); }
  void SetClientWidth(int v) { SetWidth(fWidth - ClientWidth() + v); }
  void SetClientHeight(int v) { SetHeight(fHeight - ClientHeight() + v); }
  QPoint ClientOrigin() const; // the client area's top-left corner on the screen
  QPoint ClientToScreen(const QPoint& P) const { return P + ClientOrigin(); }
  QPoint ScreenToClient(const QPoint& P) const { return P - ClientOrigin(); }
  // Position of the control's top-left corner in AControl's client coordinates (via the screen).
  QPoint ParentToClient(const QPoint& P, TWinControl* AParent) const;

  TAlign Align() const { return fAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return fAnchors; }
  void SetAnchors(TAnchors Value);
  TMargins* Margins() { return &fMargins; }
  bool AlignWithMargins() const { return fAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TSizeConstraints* Constraints() { return &fConstraints; }

  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent up the chain visible (a form: shown on screen).
  virtual bool Showing() const;
  bool Enabled() const { return fEnabled; }
  virtual void SetEnabled(bool Value);

  // Colour and font; with ParentColor / ParentFont they follow the parent's.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() { return &fFont; }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool Value);
  TControlStyle ControlStyle() const { return fControlStyle; }
  void SetControlStyle(TControlStyle Value) { fControlStyle = Value; }

  const QString& Caption() const { return fText; }
  void SetCaption(const QString& Value) { SetText(Value); }
  const QString& Text() const { return fText; }
  void SetText(const QString& Value);
  const QString& Hint() const { return fHint; }
  void SetHint(const QString& Value) { fHint = Value; }
  // The usage counter's tag: 0 until the first count gives one, -1 never counted.
  int StatsTag() const { return fStatsTag; }
  void SetStatsTag(int Value) { fStatsTag = Value; }
  bool ShowHint() const;
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return fParentShowHint; }
  void SetParentShowHint(bool Value) { fParentShowHint = Value; }
  TCursor Cursor() const { return fCursor; }
  void SetCursor(TCursor Value);
  TPopupMenu* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TActionLink* ActionLink() const { return fActionLink; }
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  // Dragging: the control holds the mouse; each move asks the control under the cursor whether
  // it takes the drop (one with OnDragOver does unless the handler says otherwise), and the
  // release drops on it when it does (OnDragDrop with this control as Source). OnEndDrag then tells this control the
  // target, nil when none accepted or the drag was cancelled, and the point in the target's coordinates (screen
  // coordinates without a target). OnStartDrag may give the drag an object of its own (see TDragControlObjectEx);
  // without one the Source is the control and the cursor the standard drag or no-drop one. While the drag lasts the
  // screen shows its cursor; the one before comes back at its end.
  void BeginDrag();
  TDragControlObjectEx* DragObject() const { return fDragObject.get(); }
  bool Dragging() const { return fDragging; }
  // Ends the drag: with Drop at the cursor's position, otherwise cancelled.
  void EndDrag(bool Drop);
  // Cancels the drag in progress, whichever control holds it.
  static void CancelDrag();

  virtual void Invalidate();
  void InvalidateRect(const QRect& R);
  void Update();                   // paints what is invalid now
  void Repaint();                  // invalidates and paints now
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  // Renders the control with its children into Image with its top-left corner at X, Y.
  void PaintTo(QImage& Image, int X, int Y);

  // Sends a message straight to the control's handler.
  LRESULT Perform(unsigned Msg, WPARAM WParam, LPARAM LParam);
  void WndProc(TMessage& Message) override;

  // Default handlers; the widget forwards its events here.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, QPoint MousePos);
  virtual void Resize();
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  // A docking that moved this control ended on Target (nil: it was undocked to float) at X, Y.
  virtual void DoEndDock(TObject* Target, int X, int Y);
  virtual bool DragOver(TObject* Source, int X, int Y);
  virtual void DragDrop(TObject* Source, int X, int Y);
  // The context menu asked for at a screen point: from this control up its parents, each one's OnContextPopup
  // may handle it, else the first pop-up menu met opens (its PopupComponent this control). True when handled;
  // WM_CONTEXTMENU comes here.
  bool ContextPopup(const QPoint& ScreenPos);

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
  TEndDragEvent OnEndDrag, OnEndDock;
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TContextPopupEvent OnContextPopup;

  // The widget backing the control is created on first need (see HandleNeeded).
  bool HandleAllocated() const { return fWidget != nullptr; }
  virtual void HandleNeeded();

protected:
  // Runs before Visible changes (the new value is not set yet).
  virtual void VisibleChanging() {}
  virtual void VisibleChanged() {}
  virtual void TextChanged() {}
  // The text itself, for a control that changes a long text a piece at a time and tells its widget of that
  // piece alone (a log that grows line by line); TextChanged is not called.
  QString& TextInPlace() { return fText; }
  virtual void EnabledChanged() {}
  virtual void ColorChanged() { Invalidate(); }
  virtual void FontChanged();
  // The linked action's properties that changed (all of them when it was linked) come to the control.
  virtual void ActionChange(TBasicAction* Sender, TActionChanges Changed);
  // Whether a press, release or movement of the mouse over this control is its own. A windowed control keeps
  // every one made over it; a drawing control keeps those it does something with (a mouse or click handler, an
  // action, or a class of its own that takes the mouse) and lets the others through to its parent, as the
  // picture and caption of a tile hand a press to the tile.
  virtual bool KeepsMouse() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // True while SetBounds runs on behalf of the parent's alignment.
  bool fAligning = false;
  // The widget clicks by itself (a push button, a check box): no click from the mouse rule.
  bool fNativeClick = false;
  void DestroyWidget();
  void RequestAlign();
  friend class TWinControl;
  friend class TActionLink;
  friend struct TAlignEngine;

private:
  // ---- The toolkit side, reached only through TWidgetAccess (platform/ui/qt) ----
  friend class TWidgetAccess;
  // Makes the control's widget; a class of the layer backed by another widget kind overrides it.
  virtual QWidget* CreateWidget();
  // Pushes the model's state onto a freshly created widget.
  virtual void InitWidget();
  // Every event of the control's widget comes here first; true when the control consumed it.
  virtual bool WidgetEvent(QEvent* Event);
  // Paints the control; Painter is open on the control's widget (or on PaintTo's image).
  virtual void PaintWindow(QPainter& Painter);

  void WsSetBounds();
  void WsSetVisible();
  void WsSetEnabled();
  void WsSetCursor();
  void WsSetParent();
  void WsSetText();
  void WsSetFont();
  void UpdateAnchorRules();
  void ParentFontChanged();
  void WidgetGeometryChanged();

  void DragMoved(const QPoint& ScreenPos);
  void DragDone(bool Drop, const QPoint& ScreenPos);
  bool fDragging = false;
  static TControl* fDragged; // the control whose drag is in progress
  std::unique_ptr<TDragControlObjectEx> fDragObject;
  TCursor fCursorBeforeDrag = crDefault;
  bool fLeftPressed = false;       // a left press began on the control: its release may click
  bool fSyncingFromWidget = false; // the window manager moved or sized the window
  TWinControl* fParent = nullptr;
  int fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
  TAlign fAlign = TAlign::alNone;
  TAnchors fAnchors = akLeft | akTop;
  TMargins fMargins;
  bool fAlignWithMargins = false;
  TSizeConstraints fConstraints;
  // Anchors: the bounds and the parent's client size they were last set against.
  QRect fAnchorBounds;
  QSize fAnchorParentSize;
  bool fVisible = true;
  bool fEnabled = true;
  TColor fColor = clBtnFace;
  bool fParentColor = false;
  TFont fFont;
  bool fParentFont = true;
  bool fCopyingFont = false;
  TControlStyle fControlStyle = 0;
  QString fText;
  QString fHint;
  int fStatsTag = 0;
  bool fShowHint = false;
  bool fParentShowHint = true;
  TCursor fCursor = crDefault;
  TPopupMenu* fPopupMenu = nullptr;
  TActionLink* fActionLink = nullptr;
  QWidget* fWidget = nullptr;
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  VELMORA_CLONEABLE(TWinControl)
  void CopyFrom(const TComponent* Source) override;

  HWND Handle() const { return fHandle; }
  int ControlCount() const { return static_cast<int>(fControls.size()); }
  TControl* Controls(int Index) const { return fControls.at(Index); }
  int IndexOfControl(TControl* AControl) const { return static_cast<int>(fControls.indexOf(AControl)); }
  bool ContainsControl(TControl* AControl) const;
  TControl* FindChildControl(const QString& ControlName) const;
  // Moves a child within the z-order and the Controls list (0 = bottom).
  void SetChildOrder(TControl* Child, int Order);

  TPadding* Padding() { return &fPadding; }
  void DisableAlign() { ++fAlignLevel; }
  void EnableAlign();
  bool AlignDisabled() const { return fAlignLevel > 0; }
  void Realign();
  // The rectangle children are aligned in: the client area less the padding.
  virtual QRect AdjustClientRect() const;

  // The window's shape: only the region is drawn and takes the mouse; an empty region resets it.
  void SetRegion(const QRegion& Region);
  const QRegion& Region() const { return fRegion; }

  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool Value) { fTabStop = Value; }
  bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();

  // The top window's part in a key press of one of its controls: shortcuts and key preview.
  // Setting Key to 0 keeps the key from the focused control.
  virtual void FormKeyDown(TWinControl* FocusedControl, TVirtualKey& Key, TShiftState Shift);
  TWinControl* TopParent();

  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter, OnExit;

  virtual void KeyDown(TVirtualKey& Key, TShiftState Shift);
  virtual void KeyUp(TVirtualKey& Key, TShiftState Shift);
  virtual void KeyPress(QChar& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // Keys the control handles itself (an editor keeps typing, arrows and the like), so that a
  // shortcut of an action does not take them.
  virtual bool WantsKey(TVirtualKey Key, TShiftState Shift) const;

  // WM_ERASEBKGND (WParam: the TCanvas being painted) fills the client area with Color unless
  // the control is csOpaque; a control may handle it itself.
  void WndProc(TMessage& Message) override;
  void HandleNeeded() override;
  // Aligns the children once the whole tree is built.
  void Loaded() override;

protected:
  // Places the children: the alignment engine by default.
  virtual void AlignControls(TControl* AControl, QRect& Rect);
  // Sets a child's bounds on behalf of the layout (its anchors keep their reference).
  static void PlaceChild(TControl* Child, int Left, int Top, int Width, int Height);
  friend class TControl;

private:
  // The widget the children's widgets go into (a scroll box's scrolled area).
  virtual QWidget* ClientWidget() const { return fWidget; }
  void PaintWindow(QPainter& Painter) override;

  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  void ClientResized(const QSize& OldClient);
  void WsSetUpdatesEnabled(bool Value);

  HWND fHandle = 0;
  QList<TControl*> fControls;
  TPadding fPadding;
  int fAlignLevel = 0;
  bool fAlignPending = false;
  bool fAligningChildren = false;
  bool fTabStop = false;
  QRegion fRegion;
};

// Opens Canvas on Painter for the length of Paint (also when it raises).
void PaintThroughCanvas(TCanvas& Canvas, QPainter& Painter, const std::function<void()>& Paint);

// A control that paints itself through a canvas open on its widget while Paint runs; a windowed
// one has its background erased first (WM_ERASEBKGND).
template <class Base> class TCanvasControl : public Base {
public:
  using Base::Base;
  TCanvas* Canvas() { return &fCanvas; }

protected:
  virtual void Paint() {}

private:
  void PaintWindow(QPainter& Painter) override {
    PaintThroughCanvas(fCanvas, Painter, [this] {
      fCanvas.Font()->Assign(this->Font());
      fCanvas.Brush()->SetColor(this->Color());
      if constexpr (std::is_base_of_v<TWinControl, Base>)
        this->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&fCanvas), 0);
      Paint();
    });
  }

  TCanvas fCanvas;
};

// A control without children of its own that paints itself (labels, shapes, pictures).
class TGraphicControl : public TCanvasControl<TControl> {
public:
  using TCanvasControl<TControl>::TCanvasControl;
  VELMORA_CLONEABLE(TGraphicControl)
};

// A windowed control that paints itself.
class TCustomControl : public TCanvasControl<TWinControl> {
public:
  using TCanvasControl<TWinControl>::TCanvasControl;
  VELMORA_CLONEABLE(TCustomControl)
};

// The windowed control that owns Handle, or nil.
TWinControl* FindControl(HWND Handle);
