/*
 * Lets a popup menu appear either as the toolkit's own menu or as a TScrollingPopupForm: a
 * borderless popup form whose owner-drawn list box shows the menu's captions, styled from two
 * labels. PopupStyled creates the form, and Show measures every caption to size the list. From
 * then on the list's measure, draw, mouse-move, release and key events are routed into the form.
 * Choose closes the form and clicks the chosen item. When the form loses activation it announces
 * the close and releases itself. If the menu or either template is freed, the form clears its
 * pointers and closes.
 */
#include "uikit/controls/ScrollingPopupMenu.h"

#include "uikit/controls/NotifyHub.h"

#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

// ---- TScrollingPopupMenu ----

TScrollingPopupMenu::TScrollingPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

// The free notification moves from the old form to the new one, so the pointer is cleared if that
// form is destroyed.
void TScrollingPopupMenu::SetScrollingPopupForm(TForm* Value) {
  if (fScrollingPopupForm == Value) return;
  if (fScrollingPopupForm) fScrollingPopupForm->RemoveFreeNotification(this);
  fScrollingPopupForm = Value;
  if (Value) Value->FreeNotification(this);
}

void TScrollingPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == fScrollingPopupForm) fScrollingPopupForm = nullptr;
}

void TScrollingPopupMenu::PopupNormal(int X, int Y, TPopupAlignment Alignment) {
  SetAlignment(Alignment);
  Popup(X, Y);
}

TScrollingPopupForm* TScrollingPopupMenu::PopupStyled(int X, int Y, TLabel* ALabel, TLabel* ASelectedLabel,
                                                      TPopupAlignment Alignment) {
  // The form has no owner, so it lives until it releases itself on deactivation. The list takes
  // the ordinary label's colour, and the form is only moved here; Show then sizes it and shifts it
  // for the alignment.
  auto* form = new TScrollingPopupForm(this, ALabel, ASelectedLabel);
  form->ListBox()->SetColor(ALabel->Color());
  form->SetBounds(X, Y, form->Width(), form->Height());
  form->Show(Alignment);
  return form;
}

// ---- TScrollingPopupForm ----

namespace {
// The frame the form draws around its list: nothing else (no drop shadow) sets the list apart from what
// lies behind it.
constexpr int kFrame = 1;
} // namespace

TScrollingPopupForm::TScrollingPopupForm(TScrollingPopupMenu* Menu, TLabel* ALabel, TLabel* ASelectedLabel)
    : TForm(nullptr), fMenu(Menu), fLabelTemplate(ALabel), fSelectedLabelTemplate(ASelectedLabel),
      fListBox(new TListBox(this)) {
  SetCaption(QStringLiteral("TScrollingPopupMenu"));
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPopupMode(true);
  for (TComponent* c : {static_cast<TComponent*>(fMenu), static_cast<TComponent*>(fLabelTemplate),
                        static_cast<TComponent*>(fSelectedLabelTemplate)})
    FreeNotification(c);
  // The list sits inside the 1-px frame; Show gives it its real size.
  fListBox->SetBounds(kFrame, kFrame, 0, 0);
  fListBox->SetBorderStyle(TBorderStyle::bsNone);
  fListBox->SetColor(clMenu);
  // Owner-draw with variable heights makes each row ask OnMeasureItem for its height, which comes
  // from measuring the caption.
  fListBox->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
  fListBox->SetParent(this);
  fListBox->OnMeasureItem = [this](TWinControl*, int Index, int& Height) { Height = MeasureRow(Index).height(); };
  fListBox->OnDrawItem = [this](TWinControl*, int Index, QRect Rect, TOwnerDrawState State) {
    DrawRow(Index, Rect, State);
  };
  // Hovering selects the row under the mouse, so the release picks the highlighted row.
  fListBox->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { SelectRowAt(X, Y); };
  // A press already keeps the mouse on the list until the release (the toolkit's implicit grab).
  fListBox->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Choose(); };
  fListBox->OnKeyDown = [this](TObject*, TVirtualKey& Key, TShiftState) { ListKeyDown(Key); };
}

void TScrollingPopupForm::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (AComponent != fMenu && AComponent != fLabelTemplate && AComponent != fSelectedLabelTemplate) return;
  // The list cannot be drawn or chosen from without its menu and templates: it closes.
  fMenu = nullptr;
  fLabelTemplate = fSelectedLabelTemplate = nullptr;
  if (Visible()) Close();
}

// Each template sets the list canvas's font, draws text and lines in the label's font colour, and
// fills with the label's colour.
void TScrollingPopupForm::ApplyTemplate(TLabel* Template) {
  TCanvas* c = fListBox->Canvas();
  c->Font()->Assign(Template->Font());
  c->Pen()->SetColor(Template->Font()->Color());
  c->Brush()->SetColor(Template->Color());
}

QRect TScrollingPopupForm::MeasureRow(int Index) {
  // An empty rectangle, with height 0, is returned when there is no menu or template or the index
  // is out of range.
  if (!fMenu || !fLabelTemplate || Index < 0 || Index >= fMenu->Items()->Count()) return QRect();
  ApplyTemplate(fLabelTemplate);
  // The large starting rectangle is a scratch area; with DT_CALCRECT, DrawText only resizes it to
  // the caption's extent and paints nothing.
  QRect r(0, 0, 1000, 1000);
  fListBox->Canvas()->DrawText(fMenu->Items()->Items(Index)->Caption(), r, fTextFlags | DT_CALCRECT);
  return r;
}

void TScrollingPopupForm::Show(TPopupAlignment Alignment) {
  // The text flags must be set before any measuring, because MeasureRow and DrawRow both use them.
  // Alignment selects one horizontal flag.
  fTextFlags = DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP |
               (Alignment == TPopupAlignment::paRight    ? DT_RIGHT
                : Alignment == TPopupAlignment::paCenter ? DT_CENTER
                                                         : DT_LEFT);
  const int count = fMenu ? fMenu->Items()->Count() : 0;
  const int limit = fMenu ? std::min(fMenu->ScrollingPopupCount(), count) : 0;
  int width = 0, height = 0, rows = 0, rowHeight = fListBox->ItemHeight();
  QStringList entries;
  for (int i = 0; i < count; ++i) {
    const QRect r = MeasureRow(i);
    width = std::max(width, r.width() + 4);
    // Rows while they fit the height (one at least) and the count.
    if (rows == i && i < limit && (i == 0 || height + r.height() <= fMenu->ScrollingHeight())) {
      height += r.height();
      ++rows;
    }
    // Every row gets the last measured height through SetItemHeight. The entries are empty strings
    // because DrawRow takes captions from the menu.
    rowHeight = r.height();
    entries << QString();
  }
  // A vertical scroll bar's width is added only when some items do not fit in the visible rows.
  if (rows < count) width += GetSystemMetrics(SM_CXVSCROLL);
  fListBox->SetItems(entries);
  fListBox->SetItemHeight(rowHeight);
  // The list is 2 px taller than its rows, and the form's client area adds the 1-px frame on each
  // side.
  fListBox->SetBounds(kFrame, kFrame, width, height + 2);
  SetClientWidth(width + 2 * kFrame);
  SetClientHeight(height + 2 + 2 * kFrame);
  // At this point Left is still PopupStyled's X, so paRight makes X the right edge and paCenter
  // makes it the centre.
  if (Alignment == TPopupAlignment::paRight) SetLeft(Left() - ClientWidth());
  if (Alignment == TPopupAlignment::paCenter) SetLeft(Left() - ClientWidth() / 2);
  KeepFormOnMonitor(this);
  TForm::Show();
  fListBox->SetFocus();
  // Taking the focus makes the toolkit's list pick its first row: no row is chosen until the mouse or a key
  // chooses one.
  fListBox->SetItemIndex(-1);
}

void TScrollingPopupForm::Paint() {
  TForm::Paint();
  if (!fLabelTemplate) return;
  TCanvas* c = Canvas();
  c->Pen()->SetColor(fLabelTemplate->Font()->Color());
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(ClientRect());
}

void TScrollingPopupForm::DrawRow(int Index, QRect Rect, TOwnerDrawState State) {
  if (!fMenu || !fLabelTemplate || !fSelectedLabelTemplate || Index >= fMenu->Items()->Count()) return;
  ApplyTemplate((State & odSelected) ? fSelectedLabelTemplate : fLabelTemplate);
  TCanvas* c = fListBox->Canvas();
  // The whole row is filled first so that a previous highlight does not show through.
  c->FillRect(Rect);
  // Two pixels clear of the row's ends, whichever way the text is aligned.
  QRect text = Rect.adjusted(2, 0, -2, 0);
  c->DrawText(fMenu->Items()->Items(Index)->Caption(), text, fTextFlags);
}

void TScrollingPopupForm::SelectRowAt(int X, int Y) {
  const int row = fListBox->ItemAtPos(QPoint(X, Y));
  // Reselecting the current row is skipped, and a position outside every row leaves the selection
  // alone.
  if (row >= 0 && row != fListBox->ItemIndex()) fListBox->SetItemIndex(row);
}

void TScrollingPopupForm::ListKeyDown(TVirtualKey& Key) {
  const int row = fListBox->ItemIndex();
  switch (Key) {
  case VK_RETURN:
    // Zeroing Key stops the list's own handling from moving the selection a second time.
    Key = 0;
    Choose();
    break;
  case VK_UP:
    Key = 0;
    // With no row selected (-1), both Up and Down select row 0. Up stops at the first row and Down
    // at the last.
    fListBox->SetItemIndex(std::max(row - 1, 0));
    break;
  case VK_DOWN:
    Key = 0;
    fListBox->SetItemIndex(std::min(row + 1, fListBox->Count() - 1));
    break;
  default:
    break;
  }
}

void TScrollingPopupForm::Choose() {
  const int row = fListBox->ItemIndex();
  // The item is looked up before Close, while the menu pointer is still valid; with no selection
  // the form just closes.
  TMenuItem* item = fMenu && row >= 0 && row < fMenu->Items()->Count() ? fMenu->Items()->Items(row) : nullptr;
  Close();
  // The form is freed only after this message: the click may still read it.
  if (item) item->Click();
}

void TScrollingPopupForm::WndProc(TMessage& Message) {
  TForm::WndProc(Message);
  // The base handler runs first. Any deactivation, whether a choice, Escape or a click elsewhere,
  // then announces the close and defers freeing the form through Release.
  if (Message.Msg == WM_ACTIVATE && Message.WParam == WA_INACTIVE) {
    Notify(QStringLiteral("ScrollingPopupClose"), false);
    Release();
  }
}
