/*
 * Holds the model state of controls and pushes it to toolkit widgets: a setter stores the value,
 * calls a Ws hook, then a change hook or event. TMargins and TSizeConstraints report edits through
 * OnChange, which each TControl wires to realignment and re-clamping. TControl keeps bounds,
 * alignment, anchors, colour, font and hint inheritance and mouse dispatch; TWinControl keeps the
 * child list and lays children out in Realign, deferring requests through fAlignLevel and
 * fAlignPending. Widgets are made lazily by HandleNeeded, parent before child.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Actions.h"
#include "platform/ui/Menus.h"

#include <QScopedValueRollback>

// ---- TMargins, TSizeConstraints ----

void TMargins::Set(int& field, int v) {
  if (field == v) return;
  field = v;
  if (OnChange) OnChange(this);
}

void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  // All four edges change under one OnChange instead of four.
  if (fLeft == ALeft && fTop == ATop && fRight == ARight && fBottom == ABottom) return;
  fLeft = ALeft;
  fTop = ATop;
  fRight = ARight;
  fBottom = ABottom;
  if (OnChange) OnChange(this);
}

void TMargins::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMargins*>(Source)) {
    SetBounds(m->fLeft, m->fTop, m->fRight, m->fBottom);
    return;
  }
  // Any other source goes to TPersistent::Assign, which asks Source to AssignTo this or raises
  // EConvertError.
  TPersistent::Assign(Source);
}

void TSizeConstraints::Set(int& field, int v) {
  if (field == v) return;
  // A negative limit is stored as 0, which Apply treats as no limit.
  field = v < 0 ? 0 : v;
  if (OnChange) OnChange(this);
}

void TSizeConstraints::Apply(int& Width, int& Height) const {
  // Maxima are applied before minima, so a minimum wins when it is larger: MinWidth 200, MaxWidth
  // 100 turns Width 150 into 100, then 200.
  if (fMaxWidth > 0 && Width > fMaxWidth) Width = fMaxWidth;
  if (fMinWidth > 0 && Width < fMinWidth) Width = fMinWidth;
  if (fMaxHeight > 0 && Height > fMaxHeight) Height = fMaxHeight;
  if (fMinHeight > 0 && Height < fMinHeight) Height = fMinHeight;
}

void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    fMinWidth = c->fMinWidth;
    fMinHeight = c->fMinHeight;
    fMaxWidth = c->fMaxWidth;
    fMaxHeight = c->fMaxHeight;
    // The four limits change under a single OnChange.
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  fMargins.OnChange = [this](TObject*) {
    // Margins only affect layout when AlignWithMargins is on.
    if (fAlignWithMargins) RequestAlign();
  };
  // Re-setting the current bounds runs them through the new constraints.
  fConstraints.OnChange = [this](TObject*) { SetBounds(fLeft, fTop, fWidth, fHeight); };
  fFont.OnChange = [this](TObject*) {
    // A font edit from outside ends following the parent's font; copies from the parent set
    // fCopyingFont so they keep it.
    if (!fCopyingFont) fParentFont = false;
    FontChanged();
  };
}

TColor TControl::Color() const { return fParentColor && fParent ? fParent->Color() : fColor; }

void TControl::SetColor(TColor Value) {
  // Following the parent's colour stops even when the value is unchanged.
  fParentColor = false;
  if (fColor == Value) return;
  fColor = Value;
  ColorChanged();
}

void TControl::SetParentColor(bool Value) {
  if (fParentColor == Value) return;
  fParentColor = Value;
  ColorChanged();
}

void TControl::SetParentFont(bool Value) {
  fParentFont = Value;
  if (Value) ParentFontChanged();
}

// Takes the parent's font when the control follows it.
void TControl::ParentFontChanged() {
  // An equal font is skipped to avoid a FontChanged cascade; the rollback restores fCopyingFont
  // even if Assign throws.
  if (!fParentFont || !fParent || fFont == *fParent->Font()) return;
  const QScopedValueRollback copying(fCopyingFont, true);
  fFont.Assign(fParent->Font());
}

void TControl::FontChanged() {
  WsSetFont();
  Invalidate();
  // Each child that follows the parent font copies it, and its own FontChanged then reaches its
  // children, so the change runs down the whole tree.
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentFontChanged();
}

TControl::~TControl() {
  // Marked as destroying first, so HandleNeeded, Realign and the parent's realign on removal do
  // nothing during teardown.
  SetComponentState(csDestroying, true);
  if (fDragged == this) fDragged = nullptr;
  delete fActionLink;
  fActionLink = nullptr;
  if (fParent) fParent->RemoveControl(this);
  DestroyWidget();
}

void TControl::CopyFrom(const TComponent* Source) {
  TComponent::CopyFrom(Source);
  auto* s = dynamic_cast<const TControl*>(Source);
  if (!s) return;
  fMargins.SetBounds(s->fMargins.Left(), s->fMargins.Top(), s->fMargins.Right(), s->fMargins.Bottom());
  fAlignWithMargins = s->fAlignWithMargins;
  // const_cast only because Assign takes a non-const pointer.
  fConstraints.Assign(const_cast<TSizeConstraints*>(&s->fConstraints));
  SetAlign(s->fAlign);
  fAnchors = s->fAnchors; // after the alignment, which sets anchors of its own
  // Bounds come after the constraints so they are clamped by the copied limits.
  SetBounds(s->fLeft, s->fTop, s->fWidth, s->fHeight);
  SetVisible(s->fVisible);
  SetEnabled(s->fEnabled);
  SetText(s->fText);
  fHint = s->fHint;
  fStatsTag = s->fStatsTag;
  fShowHint = s->fShowHint;
  fParentShowHint = s->fParentShowHint;
  SetColor(s->fColor);
  // Set after SetColor, which clears fParentColor.
  fParentColor = s->fParentColor;
  fFont.Assign(const_cast<TFont*>(&s->fFont));
  // Set after the font copy, whose OnChange clears fParentFont.
  fParentFont = s->fParentFont;
  SetCursor(s->fCursor);
  // SetPopupMenu and SetAction register the free notifications the copy needs.
  SetPopupMenu(s->fPopupMenu);
  SetAction(s->Action());
  fControlStyle = s->fControlStyle;
  OnClick = s->OnClick;
  OnDblClick = s->OnDblClick;
  OnResize = s->OnResize;
  OnMouseEnter = s->OnMouseEnter;
  OnMouseLeave = s->OnMouseLeave;
  OnMouseDown = s->OnMouseDown;
  OnMouseUp = s->OnMouseUp;
  OnMouseMove = s->OnMouseMove;
  OnMouseWheel = s->OnMouseWheel;
  OnMouseWheelDown = s->OnMouseWheelDown;
  OnMouseWheelUp = s->OnMouseWheelUp;
  OnEndDrag = s->OnEndDrag;
  OnEndDock = s->OnEndDock;
  OnStartDrag = s->OnStartDrag;
  OnDragOver = s->OnDragOver;
  OnDragDrop = s->OnDragDrop;
  OnContextPopup = s->OnContextPopup;
}

void TWinControl::CopyFrom(const TComponent* Source) {
  TControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TWinControl*>(Source);
  if (!s) return;
  fPadding.SetBounds(s->fPadding.Left(), s->fPadding.Top(), s->fPadding.Right(), s->fPadding.Bottom());
  fTabStop = s->fTabStop;
  SetRegion(s->fRegion);
  OnKeyDown = s->OnKeyDown;
  OnKeyUp = s->OnKeyUp;
  OnKeyPress = s->OnKeyPress;
  OnEnter = s->OnEnter;
  OnExit = s->OnExit;
}

void TControl::SetParent(TWinControl* AParent) {
  if (fParent == AParent) return;
  if (AParent == this) throw EComponentError("A control cannot have itself as its parent");
  if (fParent) fParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
  // Joining a new parent takes its font when this control follows the parent font.
  ParentFontChanged();
  WsSetParent();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes become zero before the constraints apply.
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  fConstraints.Apply(AWidth, AHeight);
  const bool moved = ALeft != fLeft || ATop != fTop;
  const bool sized = AWidth != fWidth || AHeight != fHeight;
  if (!moved && !sized) {
    // Unchanged bounds still record the anchor rules, except during an alignment pass.
    if (!fAligning) UpdateAnchorRules();
    return;
  }
  // The old client size is taken before the fields change so ClientResized can compare.
  const QSize oldClient = ClientRect().size();
  fLeft = ALeft;
  fTop = ATop;
  fWidth = AWidth;
  fHeight = AHeight;
  if (!fAligning) UpdateAnchorRules();
  WsSetBounds();
  if (sized)
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->ClientResized(oldClient);
  // A move of an aligned control asks the parent to realign, except when the alignment pass itself
  // made the move.
  if (!fAligning && fAlign != TAlign::alNone) RequestAlign();
  // OnResize fires only on a real size change and not while loading.
  if (sized && !IsLoading()) Resize();
}

void TControl::UpdateAnchorRules() {
  fAnchorBounds = BoundsRect();
  fAnchorParentSize = fParent ? fParent->ClientRect().size() : QSize();
}

QPoint TControl::ParentToClient(const QPoint& P, TWinControl* AParent) const {
  // P is in this control's parent's client coordinates; without a parent it is taken as screen
  // coordinates.
  return AParent->ScreenToClient(fParent ? fParent->ClientToScreen(P) : P);
}

void TControl::RequestAlign() {
  if (fParent) fParent->Realign();
}

void TControl::SetAlign(TAlign Value) {
  if (fAlign == Value) return;
  const TAlign old = fAlign;
  fAlign = Value;
  // Aligned edges follow the parent as anchors would.
  switch (Value) {
  case TAlign::alTop: fAnchors = akLeft | akTop | akRight; break;
  case TAlign::alBottom: fAnchors = akLeft | akRight | akBottom; break;
  case TAlign::alLeft: fAnchors = akLeft | akTop | akBottom; break;
  case TAlign::alRight: fAnchors = akRight | akTop | akBottom; break;
  case TAlign::alClient: fAnchors = akLeft | akTop | akRight | akBottom; break;
  case TAlign::alNone:
    // Leaving an alignment resets anchors to left and top; anchors set while already alNone stay.
    if (old != TAlign::alNone) fAnchors = akLeft | akTop;
    break;
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (fAnchors == Value) return;
  fAnchors = Value;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (fAlignWithMargins == Value) return;
  fAlignWithMargins = Value;
  if (fAlign != TAlign::alNone) RequestAlign();
}

void TControl::SetVisible(bool Value) {
  if (fVisible == Value) return;
  VisibleChanging();
  fVisible = Value;
  // Showing a control whose parent already has its widget creates this control's widget now.
  if (Value && fParent && fParent->HandleAllocated()) HandleNeeded();
  WsSetVisible();
  if (fAlign != TAlign::alNone) RequestAlign();
  VisibleChanged();
}

// A control with no parent never counts as showing here.
bool TControl::Showing() const { return fVisible && fParent && fParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  WsSetEnabled();
  EnabledChanged();
}

void TControl::SetText(const QString& Value) {
  if (fText == Value) return;
  fText = Value;
  WsSetText();
  TextChanged();
}

bool TControl::ShowHint() const {
  // With ParentShowHint, the value comes from the nearest ancestor that sets its own.
  if (fParentShowHint && fParent) return fParent->ShowHint();
  return fShowHint;
}

void TControl::SetShowHint(bool Value) {
  fShowHint = Value;
  fParentShowHint = false;
}

void TControl::SetCursor(TCursor Value) {
  if (fCursor == Value) return;
  fCursor = Value;
  WsSetCursor();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (fPopupMenu) fPopupMenu->RemoveFreeNotification(this);
  fPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

bool TControl::ContextPopup(const QPoint& ScreenPos) {
  // Walks from this control up through its parents; the first OnContextPopup that sets handled, or
  // the first control with a PopupMenu, ends the walk.
  for (TControl* c = this; c; c = c->Parent()) {
    bool handled = false;
    if (c->OnContextPopup) c->OnContextPopup(c, c->ScreenToClient(ScreenPos), handled);
    if (handled) return true;
    if (TPopupMenu* menu = c->PopupMenu()) {
      // The menu learns the control that was clicked, not the ancestor that owns the menu.
      menu->SetPopupComponent(this);
      menu->Popup(ScreenPos.x(), ScreenPos.y());
      return true;
    }
  }
  return false;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (AComponent == fPopupMenu) fPopupMenu = nullptr;
  // A freed action is dropped through SetAction, which also frees the link.
  if (fActionLink && AComponent == fActionLink->Action()) SetAction(nullptr);
}

LRESULT TControl::Perform(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  return DeliverMessage(*this, Msg, WParam, LParam);
}

void TControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
  case CM_MOUSEENTER: MouseEnter(); break;
  case CM_MOUSELEAVE: MouseLeave(); break;
  case WM_CONTEXTMENU:
    // Result is 1 when a handler or menu took the popup.
    Message.Result = ContextPopup(QPoint(LParamX(Message.LParam), LParamY(Message.LParam)));
    break;
  default: break;
  }
}

void TControl::Click() {
  // An OnClick handler takes precedence; the action runs only without one.
  if (OnClick)
    OnClick(this);
  else if (fActionLink)
    fActionLink->Execute(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::KeepsMouse() const {
  // Windowed controls always keep the mouse; others only with a mouse or click handler or an
  // action.
  return dynamic_cast<const TWinControl*>(this) || OnMouseDown || OnMouseUp || OnMouseMove || OnClick || OnDblClick ||
         fActionLink;
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, QPoint MousePos) {
  bool handled = false;
  // OnMouseWheel goes first; the directional handlers run only if it left handled false, and a
  // zero delta fires neither.
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  }
  return handled;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DoEndDock(TObject* Target, int X, int Y) {
  if (OnEndDock) OnEndDock(this, Target, X, Y);
}

void TControl::PaintWindow(QPainter&) {}

void PaintThroughCanvas(TCanvas& Canvas, QPainter& Painter, const std::function<void()>& Paint) {
  // EndPaint runs on both the normal and the throwing path, so the canvas never keeps the painter.
  Canvas.BeginPaint(&Painter);
  try {
    Paint();
  } catch (...) {
    Canvas.EndPaint();
    throw;
  }
  Canvas.EndPaint();
}

void TWinControl::PaintWindow(QPainter& Painter) {
  TCanvas canvas;
  // The canvas travels in WParam; TWinControl::WndProc fills the client area with Color unless
  // csOpaque is set.
  PaintThroughCanvas(canvas, Painter, [&] { Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas), 0); });
}

void TControl::HandleNeeded() {
  if (fWidget || IsDestroying()) return;
  // The parent's widget comes first; its HandleNeeded also makes its children's, possibly this
  // one.
  if (fParent) fParent->HandleNeeded();
  if (fWidget) return; // the parent made it along with its children
  fWidget = CreateWidget();
  InitWidget();
  if (!IsLoading()) Resize();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // The message handle exists from construction, apart from the widget made later.
  fHandle = AllocateHWnd(this);
  fPadding.OnChange = [this](TObject*) { Realign(); };
}

TWinControl::~TWinControl() {
  SetComponentState(csDestroying, true);
  DeallocateHWnd(fHandle);
  // Children go with their parent, whoever owns them; each leaves its owner's list as it goes.
  while (!fControls.isEmpty()) Free(fControls.last());
}

bool TWinControl::ContainsControl(TControl* AControl) const {
  // True also when AControl is this control itself.
  for (TControl* c = AControl; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::FindChildControl(const QString& ControlName) const {
  // Only direct children are searched, with case ignored.
  for (TControl* c : fControls)
    if (SameText(c->Name(), ControlName)) return c;
  return nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  fControls.append(AControl);
  AControl->fParent = this;
  // The anchor rules now record the bounds against the new parent's client size.
  AControl->UpdateAnchorRules();
  if (HandleAllocated()) AControl->HandleNeeded();
  // Only a visible aligned child changes the layout.
  if (AControl->Align() != TAlign::alNone && AControl->Visible()) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  // Searched from the end: children are freed last first, and a box may hold thousands.
  if (const qsizetype at = fControls.lastIndexOf(AControl); at >= 0) fControls.removeAt(at);
  AControl->fParent = nullptr;
  // No realign while the parent itself is being destroyed.
  if (!IsDestroying() && AControl->Align() != TAlign::alNone && AControl->Visible()) Realign();
}

void TWinControl::SetChildOrder(TControl* Child, int Order) {
  const int from = IndexOfControl(Child);
  if (from < 0) return;
  // Example: with three children, an order of 10 becomes 2 and -1 becomes 0.
  Order = std::clamp(Order, 0, ControlCount() - 1);
  fControls.move(from, Order);
}

void TWinControl::EnableAlign() {
  // The level never drops below zero; a realign deferred while disabled runs once it reaches zero.
  if (fAlignLevel > 0) --fAlignLevel;
  if (fAlignLevel == 0 && fAlignPending) Realign();
}

void TWinControl::Realign() {
  // Requests made while disabled, aligning, loading or destroying are only recorded; Loaded and
  // EnableAlign replay them.
  if (fAlignLevel > 0 || fAligningChildren || IsLoading() || IsDestroying()) {
    fAlignPending = true;
    return;
  }
  // Handlers run during alignment (OnResize) may ask again: align once more afterwards.
  fAligningChildren = true;
  int rounds = 0;
  do {
    fAlignPending = false;
    QRect rect = AdjustClientRect();
    AlignControls(nullptr, rect);
  } while (fAlignPending && ++rounds < 8);
  fAligningChildren = false;
  fAlignPending = false;
}

QRect TWinControl::AdjustClientRect() const {
  const QRect r = ClientRect();
  // Padding shrinks the inclusive client rectangle: a 100x50 client with padding 5 on each side
  // gives (5,5)-(94,44), which is 90x40.
  return QRect(QPoint(r.left() + fPadding.Left(), r.top() + fPadding.Top()),
               QPoint(r.right() - fPadding.Right(), r.bottom() - fPadding.Bottom()));
}

// Any change of client size realigns the children.
void TWinControl::ClientResized(const QSize&) { Realign(); }

void TWinControl::KeyDown(TVirtualKey& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(TVirtualKey& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::WantsKey(TVirtualKey, TShiftState) const { return false; }

void TWinControl::FormKeyDown(TWinControl*, TVirtualKey&, TShiftState) {}

TWinControl* TWinControl::TopParent() {
  TWinControl* c = this;
  while (c->Parent()) c = c->Parent();
  return c;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SETREDRAW) {
    // A nonzero WParam turns widget updates on, zero turns them off; without a widget the message
    // is dropped.
    if (HandleAllocated()) WsSetUpdatesEnabled(Message.WParam != 0);
    return;
  }
  if (Message.Msg == WM_ERASEBKGND) {
    if (!(ControlStyle() & csOpaque)) {
      // WParam carries the TCanvas pointer that PaintWindow sends.
      auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
      canvas->Brush()->SetColor(Color());
      canvas->Brush()->SetStyle(bsSolid);
      canvas->FillRect(ClientRect());
    }
    // Result 1 reports the background as erased, also when csOpaque skipped the fill.
    Message.Result = 1;
    return;
  }
  TControl::WndProc(Message);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Runs the alignment that Realign deferred while loading.
  Realign();
}

void TWinControl::HandleNeeded() {
  if (HandleAllocated() || IsDestroying()) return;
  TControl::HandleNeeded();
  // Children's widgets follow their parent's, so a subtree gets widgets top down.
  for (TControl* c : fControls) c->HandleNeeded();
}
