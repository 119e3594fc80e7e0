/*
 * Menu items form a tree in which each item holds its sub-items in order and points back to its
 * parent, and pop-up menus each own a root item and register themselves in a process-wide pop-up
 * list. Insert takes an item out of any earlier parent first, so an item never sits in two lists.
 * Freeing an item frees its sub-items and takes it out of its parent.
 */
#include "platform/ui/Menus.h"

#include <memory>

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner),
      fActionLink(this, [this](TBasicAction* a, TActionChanges Changed) { ActionChange(a, Changed); }) {}

TMenuItem::~TMenuItem() {
  Clear();
  if (fParent) fParent->Remove(this);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->fParent) Item->fParent->Remove(Item);
  // Out-of-range indexes are clamped: with two items, Insert(-3, x) puts x first and Insert(99, x)
  // puts it at index 2.
  fItems.insert(std::clamp(Index, 0, Count()), Item);
  Item->fParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  if (fItems.removeOne(Item)) Item->fParent = nullptr;
}

// Ends because each child's destructor calls Remove on this item, which shortens the list.
void TMenuItem::Clear() {
  while (!fItems.isEmpty()) delete fItems.last();
}

void TMenuItem::SetChecked(bool Value) {
  fChecked = Value;
  // Only sub-items of the same parent that are radio items in the same GroupIndex are unchecked;
  // unchecking an item touches no other.
  if (Value && fRadioItem && fParent)
    for (TMenuItem* sibling : fParent->fItems)
      if (sibling != this && sibling->fRadioItem && sibling->fGroupIndex == fGroupIndex) sibling->fChecked = false;
}

void TMenuItem::ActionChange(TBasicAction* Sender, TActionChanges Changed) {
  auto* a = dynamic_cast<TAction*>(Sender);
  if (!a) return;
  if (Changed & acCaption) fCaption = a->Caption();
  if (Changed & acHint) fHint = a->Hint();
  if (Changed & acEnabled) fEnabled = a->Enabled();
  if (Changed & acVisible) fVisible = a->Visible();
  if (Changed & acChecked) fChecked = a->Checked();
  if (Changed & acShortCut) fShortCut = a->GetShortCut();
  if (Changed == acAll) { // what an action does not announce it changing comes with the link
    fAutoCheck = a->AutoCheck();
    fGroupIndex = a->GroupIndex();
  }
}

void TMenuItem::Click() {
  if (!fEnabled) return;
  if (OnClick) {
    // Here a linked action is never executed, so the item toggles itself only when it has no
    // action.
    if (fAutoCheck && !fActionLink.Action()) SetChecked(!fChecked);
    OnClick(this);
  } else if (fActionLink.Action()) {
    fActionLink.Execute(this);
  } else if (fAutoCheck) {
    SetChecked(!fChecked);
  }
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), fItems(nullptr) { PopupList()->Add(this); }

TPopupMenu::~TPopupMenu() {
  PopupList()->Remove(this);
  fItems.Clear();
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == fPopupComponent) fPopupComponent = nullptr;
}

void TPopupList::WndProc(TMessage&) {}

namespace {
std::unique_ptr<TPopupList>& CurrentPopupList() {
  static std::unique_ptr<TPopupList> list = std::make_unique<TPopupList>();
  return list;
}
} // namespace

TPopupList* PopupList() { return CurrentPopupList().get(); }

TPopupList* ReplacePopupList(TPopupList* NewList) {
  // Release comes before reset so that the old list is not freed here.
  TPopupList* old = CurrentPopupList().release();
  CurrentPopupList().reset(NewList);
  return old;
}
