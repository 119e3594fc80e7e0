#include "content/CurrentItem.h"

#include "foundation/xml/XMLRemovals.h"

void TCurrentItem::ItemShown(const TItemShown& shown) {
  fShown = shown.item;
  for (const TShownListener& listener : fShownListeners)
    listener(shown);
}

void TCurrentItem::Forget(const TXMLGoing& going, TXMLElement* nilList, TXMLElement* nilItem) {
  if (going.Takes(fList)) fList = going.Takes(nilList) ? nullptr : nilList;
  if (going.Takes(fItem)) fItem = going.Takes(nilItem) ? nullptr : nilItem;
  if (going.Takes(fShown)) fShown = nullptr;
}
