/*
 * Implements the caption-and-button drop-down. A click on either part fills a reused scrolling
 * popup menu with the items and opens it under the control, and choosing a row sets the caption
 * and fires OnChange. The button stays down while the list is open. The list-closed condition on
 * the notification hub raises it again by calling DDClick with no Sender, and the destructor
 * unregisters from it. An optional dropdown parent, watched through a free notification, limits
 * the list's height in place of the parent.
 */
#include "uikit/controls/SarnDropdown.h"

#include "uikit/controls/NotifyHub.h"

namespace {
const QString kListClosed = QStringLiteral("ScrollingPopupClose");
}

TSarnDropdown::TSarnDropdown(TComponent* AOwner)
    : TSarnPanel(AOwner), lUnselected(new TLabel(this)), DDButton(new TSarnImageButton(this)) {
  lUnselected->SetAlignment(TAlignment::taRightJustify);
  lUnselected->SetAutoSize(true);
  lUnselected->SetTransparent(true);
  lUnselected->SetAnchors(akLeft | akTop);
  lUnselected->SetParentColor(true);
  lUnselected->SetParent(this);
  lUnselected->OnClick = [this](TObject* Sender) { DDClick(Sender); };
  DDButton->SetCenter(true);
  DDButton->SetParent(this);
  DDButton->OnClick = [this](TObject* Sender) { DDClick(Sender); };
  SetShowCaption(false);
  SetSelected(QStringLiteral("Selected text"));
}

TSarnDropdown::~TSarnDropdown() {
  // An open list closing while the parts go must not reach them.
  RegisterNotify(kListClosed, false, this);
  // Setting nil also drops the free notification held on the dropdown parent.
  SetDropdownParent(nullptr);
}

const QString& TSarnDropdown::Selected() const {
  return lUnselected->Caption();
}

void TSarnDropdown::SetSelected(const QString& Value) {
  // Unchanged text skips the relayout and repaint.
  if (Value == lUnselected->Caption()) return;
  lUnselected->SetCaption(Value);
  if (Parent() && Visible()) {
    Resize();
    Invalidate();
  }
}

void TSarnDropdown::SetDropdownImage(TPicture* Value) {
  DDButton->SetPictures(Value);
  Resize();
}

void TSarnDropdown::SetDropdownParent(TWinControl* Value) {
  // Switching parents moves the free notification, so only the current dropdown parent can clear
  // the pointer when freed.
  if (fDropdownParent == Value) return;
  if (fDropdownParent) fDropdownParent->RemoveFreeNotification(this);
  fDropdownParent = Value;
  if (Value) Value->FreeNotification(this);
}

void TSarnDropdown::Notification(TComponent* AComponent, TOperation Operation) {
  TSarnPanel::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == fDropdownParent) fDropdownParent = nullptr;
}

void TSarnDropdown::Loaded() {
  TSarnPanel::Loaded();
  Resize();
}

void TSarnDropdown::SetParent(TWinControl* AParent) {
  TSarnPanel::SetParent(AParent);
  if (AParent && Visible()) Resize();
}

void TSarnDropdown::Resize() {
  if (TransparencyParent()) Invalidate();
  const int button = DDButton->Width();
  // The caption is right-aligned two button widths in from the right edge and centred vertically.
  // With width 200, button 16 and caption 60, its left is 200 - 60 - 32 = 108.
  lUnselected->SetBounds(Width() - lUnselected->Width() - 2 * button, (Height() - lUnselected->Height()) / 2,
                         lUnselected->Width(), lUnselected->Height());
  // The button sits one and a half button widths in from the right edge: width 200 and button 16
  // give left 176.
  DDButton->SetBounds(Width() - (3 * button) / 2, (Height() - DDButton->Height()) / 2, button, DDButton->Height());
  TSarnPanel::Resize();
}

int TSarnDropdown::PreferredWidth() {
  return lUnselected->Width() + 2 * DDButton->Width() + Margins()->Left() + Margins()->Right();
}

int TSarnDropdown::PreferredHeight() {
  return 2 * (Margins()->Top() + Margins()->Bottom()) + lUnselected->Height();
}

void TSarnDropdown::DDClick(TObject* Sender) {
  if (DDButton->Down() || !Sender) {
    DDButton->SetDown(false);
    return;
  }
  if (fItems.Count() == 0) return;
  TWinControl* container = fDropdownParent ? fDropdownParent : Parent();
  // Without a parent there is no point to map to the screen.
  if (!container || !Parent()) return;
  DDButton->SetDown(true);

  // One menu and one selected-row label serve every opening.
  if (!DDPopupMenu) {
    DDPopupMenu = new TScrollingPopupMenu(this);
    DDPopupMenu->SetScrollingPopupMode(TScrollingPopupMode::pmCustom);
  }
  DDPopupMenu->SetScrollingPopupForm(GetParentForm(this));
  // The rows are rebuilt at every opening, so changes to the items show at the next opening.
  DDPopupMenu->Items()->Clear();
  for (int i = 0; i < fItems.Count(); ++i) {
    auto* item = new TScrollingMenuItem(DDPopupMenu);
    item->SetCaption(fItems[i]);
    // The tag holds the item's index.
    item->SetTag(i);
    item->OnClick = [this](TObject* Sender) {
      SetSelected(static_cast<TMenuItem*>(Sender)->Caption());
      if (OnChange) OnChange(this);
    };
    DDPopupMenu->Items()->Add(item);
  }

  // As many rows as fit below the control (all of them when the caption has no height).
  const int height = container->ClientHeight() - 2 * container->Margins()->Bottom() - Top();
  const int rowHeight = lUnselected->Height();
  DDPopupMenu->SetScrollingPopupCount(rowHeight > 0 ? std::min(height / rowHeight, fItems.Count()) : fItems.Count());
  DDPopupMenu->SetScrollingHeight(height);

  // Below the control, its right edge at the caption's: a point on the screen in every case.
  const QPoint at = Parent()->ClientToScreen(
      QPoint(Left() + Width() - 2 * DDButton->Width() - 2 * Margins()->Left(), Top() + Height() + Margins()->Bottom()));

  if (!lSelected) {
    // The template of the selected row: only its look counts, so it stays hidden.
    lSelected = new TLabel(this);
    lSelected->SetAlignment(TAlignment::taRightJustify);
    lSelected->SetAutoSize(true);
    lSelected->SetTransparent(true);
    lSelected->SetVisible(false);
    lSelected->SetParent(this);
    lSelected->OnClick = [this](TObject* Sender) { DDClick(Sender); };
  }
  lSelected->SetParentFont(false);
  lSelected->Font()->Assign(&fHighlightFont);
  lSelected->SetColor(fHighlightColor);

  // The button goes up when the list closes, however it closes.
  RegisterNotify(kListClosed, true, this, [this](bool) { DDClick(nullptr); });
  DDPopupMenu->PopupStyled(at.x(), at.y(), lUnselected, lSelected, TPopupAlignment::paRight);
}
