/*
 * Keeps the current list, item and shown item, and tells listeners of Changed what each call
 * altered. LetGo alone tells nothing: while elements are freed it only falls back to the
 * placeholders the store passes in.
 */
#include "content/CurrentItem.h"

#include "content/ContentStore.h"
#include "foundation/xml/XMLRemovals.h"

void TCurrentItem::Select(TXMLElement* list, TXMLElement* item, const QString& listKey, const QString& itemKey) {
  // The flags are taken before the fields are overwritten. A call with the same list and item but
  // a new key updates the key and tells nothing.
  const TItemChange change{.list = list != fList, .item = item != fItem};
  fList = list;
  fItem = item;
  if (!listKey.isEmpty())
    fListName = listKey;
  else if (list && change.list)
    fListName = TContentStore::getSequenceName(list);
  if (!itemKey.isEmpty()) fItemName = itemKey;
  if (change.list || change.item) fChanged.Tell(change);
}

void TCurrentItem::Show(const TItemShown& shown) {
  if (shown.entry) fItemName = TContentStore::getMovieName(shown.entry);
  fShown = shown.item;
  fChanged.Tell({.shown = true, .show = &shown});
}

void TCurrentItem::ShowNext(TXMLElement* item) {
  // Unlike Show, repeating the item already shown returns without a notice.
  if (item == fShown) return;
  fShown = item;
  fChanged.Tell({.shown = true});
}

void TCurrentItem::EditPresentations(bool on) {
  if (on == fSequenceIsPresentation) return;
  fSequenceIsPresentation = on;
  fChanged.Tell({.userLists = true});
}

void TCurrentItem::LetGo(const TXMLGoing& going, TXMLElement* nilList, TXMLElement* nilItem) {
  // When the placeholder itself is going, the field becomes nullptr rather than pointing at freed
  // memory.
  if (going.Takes(fList)) fList = going.Takes(nilList) ? nullptr : nilList;
  if (going.Takes(fItem)) fItem = going.Takes(nilItem) ? nullptr : nilItem;
  if (going.Takes(fShown)) fShown = nullptr;
}
