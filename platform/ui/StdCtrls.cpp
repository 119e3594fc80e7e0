/*
 * Implements labels, editors, buttons, check and radio buttons, and the copying of control
 * settings when a component is cloned. A label's setters store the value, then resize it through
 * AdjustBounds or repaint it; painting and sizing both go through DrawLabelText, and sizing uses
 * DT_CALCRECT. Editors pass text both ways: EditChanged brings in the widget's text, and
 * TextChanged sends text set by code to the widget through WsSetEditText, with fFromWidget telling
 * the two apart. WantsKey decides which keys a control keeps from the form's shortcuts.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/ui/Forms.h"

#include <QScopedValueRollback>

// ---- TLabel ----

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAutoSize(bool Value) {
  fAutoSize = Value;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
  fWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetLayout(TLabelLayout Value) {
  fLayout = Value;
  Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
  fAlignment = Value;
  Invalidate();
}

void TLabel::SetEllipsisPosition(TEllipsisPosition Value) {
  fEllipsisPosition = Value;
  Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
  fShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool Value) {
  fTransparent = Value;
  Invalidate();
}

void TLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

unsigned TLabel::DrawTextFlags() const {
  unsigned flags = DT_EXPANDTABS;
  if (fWordWrap) flags |= DT_WORDBREAK;
  if (fAlignment == TAlignment::taCenter) flags |= DT_CENTER;
  if (fAlignment == TAlignment::taRightJustify) flags |= DT_RIGHT;
  if (!fShowAccelChar) flags |= DT_NOPREFIX;
  // Ellipses apply only to a label that is not auto-sized, because an auto-sized label is sized to
  // its text; word ellipsis draws as end ellipsis.
  if (!fAutoSize) {
    if (fEllipsisPosition == TEllipsisPosition::epEndEllipsis || fEllipsisPosition == TEllipsisPosition::epWordEllipsis)
      flags |= DT_END_ELLIPSIS;
    if (fEllipsisPosition == TEllipsisPosition::epPathEllipsis) flags |= DT_PATH_ELLIPSIS;
  }
  return flags;
}

void TLabel::DrawLabelText(TCanvas* c, QRect& Rect, unsigned Flags) {
  QString text = Caption();
  // An empty text (or a lone "&" shown as a prefix) measures as one blank.
  if ((Flags & DT_CALCRECT) && (text.isEmpty() || (fShowAccelChar && text == QLatin1String("&")))) text = " ";
  c->Font()->Assign(Font());
  // The canvas font is set on every call because PaintLabel may draw on a canvas other than the
  // label's own.
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  c->DrawText(text, Rect, Flags);
}

void TLabel::Paint() { PaintLabel(Canvas()); }

void TLabel::PaintLabel(TCanvas* c) {
  if (!fTransparent) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
  }
  c->Brush()->SetStyle(bsClear);
  QRect r = ClientRect();
  const unsigned flags = DrawTextFlags();
  // Centre and bottom layouts measure the text first and move the rectangle down. With a client
  // height of 40 and text 16 high, 24 is left over, so tlCenter moves the text 12 and tlBottom
  // moves it 24.
  if (fLayout != TLabelLayout::tlTop) {
    QRect measured = r;
    DrawLabelText(c, measured, flags | DT_CALCRECT);
    const int free = r.height() - measured.height();
    r.translate(0, fLayout == TLabelLayout::tlBottom ? free : free / 2);
  }
  DrawLabelText(c, r, flags);
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  // Skipped while loading; Loaded calls it once all properties are read.
  if (!fAutoSize || IsLoading()) return;
  QRect r = ClientRect();
  // Without word wrap the rectangle is made very wide, so the measure gives the text's one-line
  // width. With word wrap the width stays, and only the height is taken.
  if (!fWordWrap) r.setWidth(1 << 20);
  DoDrawText(r, DrawTextFlags() | DT_CALCRECT);
  int left = Left();
  const int w = fWordWrap ? Width() : r.width();
  // The aligned edge stays put: a 100-wide right-justified label whose text needs 60 moves its
  // left by 40, and a centred one moves it by 20.
  if (!fWordWrap && fAlignment == TAlignment::taRightJustify) left += Width() - w;
  if (!fWordWrap && fAlignment == TAlignment::taCenter) left += (Width() - w) / 2;
  SetBounds(left, Top(), w, r.height());
}

// ---- editors ----

bool TCustomEdit::WantsKey(TVirtualKey Key, TShiftState Shift) const {
  // Ctrl or Alt combinations, function keys, Escape, Enter, Tab, the vertical arrows and the page
  // keys all stay with the form.
  if (Shift & (ssCtrl | ssAlt)) return false;
  if (Key >= VK_F1 && Key <= VK_F24) return false;
  return Key != VK_ESCAPE && Key != VK_RETURN && Key != VK_TAB && Key != VK_UP && Key != VK_DOWN &&
         Key != VK_PRIOR && Key != VK_NEXT;
}

bool TMemo::WantsKey(TVirtualKey Key, TShiftState Shift) const {
  // A memo keeps the vertical movement keys and Enter unless Ctrl or Alt is held.
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_RETURN)
    return (Shift & (ssCtrl | ssAlt)) == 0;
  return TCustomEdit::WantsKey(Key, Shift);
}

bool TComboBox::WantsKey(TVirtualKey Key, TShiftState Shift) const {
  if (Shift & (ssCtrl | ssAlt)) return false;
  // Both styles keep the vertical arrows. Other bare keys are kept only by csDropDown, the
  // editable style, except Escape, Enter, Tab and the function keys.
  if (Key == VK_UP || Key == VK_DOWN) return true;
  return fStyle == TComboBoxStyle::csDropDown && Key != VK_ESCAPE && Key != VK_RETURN && Key != VK_TAB &&
         !(Key >= VK_F1 && Key <= VK_F24);
}

void TCustomEdit::SetReadOnly(bool Value) {
  fReadOnly = Value;
  WsSetReadOnly();
}

void TCustomEdit::EditChanged(const QString& NewText) {
  // Set only for the SetText call, so TextChanged does not write the text back into the widget it
  // came from, yet OnChange still fires.
  const QScopedValueRollback fromWidget(fFromWidget, true);
  SetText(NewText);
}

void TCustomEdit::TextChanged() {
  if (!fFromWidget) WsSetEditText();
  if (OnChange) OnChange(this);
}

// ---- buttons ----

void TButton::SetDefault(bool Value) {
  fDefault = Value;
  TextChanged();
}

void TButton::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    // Every CM_DIALOGKEY stops here and never reaches the base WndProc. Result 1 marks it handled
    // only when the key is this button's and the button can take the focus.
    const bool mine = (fDefault && Message.WParam == VK_RETURN) || (fCancel && Message.WParam == VK_ESCAPE);
    if (mine && CanFocus()) {
      Click();
      Message.Result = 1;
    }
    return;
  }
  TWinControl::WndProc(Message);
}

void TButton::Click() {
  TWinControl::Click();
  // OnClick runs first; after that, the parent form, if there is one, gets the modal result.
  if (fModalResult != mrNone)
    if (TForm* form = GetParentForm(this)) form->SetModalResult(fModalResult);
}

void TCheckBox::SetChecked(bool Value) {
  // Setting the current value fires no OnClick.
  if (fChecked == Value) return;
  fChecked = Value;
  WsSetChecked();
  Click();
}

void TRadioButton::SetChecked(bool Value) {
  if (fChecked == Value) return;
  // The parent's other radio buttons are unchecked through the field and WsSetChecked, not
  // SetChecked, so only this button fires OnClick.
  if (Value && Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this) {
        other->fChecked = false;
        other->WsSetChecked();
      }
  TCheckBox::SetChecked(Value);
}

// ---- cloning ----

void TLabel::CopyFrom(const TComponent* Source) {
  TGraphicControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TLabel*>(Source);
  if (!s) return;
  // The fields are copied without their setters, so the label is neither resized nor repainted
  // here.
  fAutoSize = s->fAutoSize;
  fWordWrap = s->fWordWrap;
  fShowAccelChar = s->fShowAccelChar;
  fTransparent = s->fTransparent;
  fLayout = s->fLayout;
  fAlignment = s->fAlignment;
  fEllipsisPosition = s->fEllipsisPosition;
}

void TButton::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TButton*>(Source)) {
    fDefault = s->fDefault;
    fCancel = s->fCancel;
    fModalResult = s->fModalResult;
  }
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  fBorderStyle = Value;
  WsSetBorderStyle();
}

void TCustomEdit::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TCustomEdit*>(Source)) {
    SetReadOnly(s->fReadOnly);
    SetBorderStyle(s->fBorderStyle);
    OnChange = s->OnChange;
  }
}

void TEdit::CopyFrom(const TComponent* Source) {
  TCustomEdit::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TEdit*>(Source)) {
    SetTextHint(s->fTextHint);
    SetMaxLength(s->fMaxLength);
  }
}

void TMemo::CopyFrom(const TComponent* Source) {
  TCustomEdit::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TMemo*>(Source)) {
    SetWordWrap(s->fWordWrap);
    SetScrollBars(s->fScrollBars);
  }
}

void TComboBox::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source); // the text first: an editable box keeps a text that is not one of its items
  if (auto* s = dynamic_cast<const TComboBox*>(Source)) {
    // The fields are set directly, and then one WsSync brings the widget in line with all of them.
    fStyle = s->fStyle;
    fItems = s->fItems;
    fItemIndex = s->fItemIndex;
    WsSync();
    OnChange = s->OnChange;
    OnSelect = s->OnSelect;
  }
}

void TListBox::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TListBox*>(Source)) {
    fStyle = s->fStyle;
    fItemHeight = s->fItemHeight;
    fItems = s->fItems;
    SetBorderStyle(s->fBorderStyle);
    fItemIndex = s->fItemIndex;
    WsSync();
    OnDrawItem = s->OnDrawItem;
    OnMeasureItem = s->OnMeasureItem;
    OnChange = s->OnChange;
  }
}

void TScrollBox::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TScrollBox*>(Source)) fIncrement = s->fIncrement;
}

void TCheckBox::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TCheckBox*>(Source)) {
    // Unlike SetChecked, copying the state fires no OnClick.
    fChecked = s->fChecked;
    WsSetChecked();
  }
}
