/*
 * Frees elements only after telling listeners which roots go, so each holder of an element pointer
 * can let go first. A notice holds its roots sorted by address, and Takes walks an element's chain
 * of owners, binary-searching each one, so asking costs the depth rather than the count freed.
 */
#include "foundation/xml/XMLRemovals.h"

#include "foundation/xml/XMLModel.h"

#include <algorithm>

namespace {
// A total order on pointers, even unrelated ones; the sort here and the search in Takes must use
// the same one.
const std::less<const TXMLElementHolder*> kByAddress;
} // namespace

TXMLGoing::TXMLGoing(const TXMLElement* element) {
  if (element) fRoots.push_back(element);
}

TXMLGoing::TXMLGoing(const std::vector<TXMLElement*>& elements) : fRoots(elements.begin(), elements.end()) {
  // Nulls are dropped before sorting, so the roots are real elements only.
  std::erase(fRoots, nullptr);
  std::sort(fRoots.begin(), fRoots.end(), kByAddress);
}

TXMLGoing TXMLGoing::ChildrenOf(const TXMLElementHolder* holder) {
  TXMLGoing going;
  if (holder) going.fRoots.push_back(holder);
  going.fRootsStay = true;
  return going;
}

bool TXMLGoing::Takes(const TXMLElement* element) const {
  for (const TXMLElementHolder* h = element; h; h = h->Owner())
    if (std::binary_search(fRoots.begin(), fRoots.end(), h, kByAddress)) return !(fRootsStay && h == element);
  return false;
}

void TXMLRemovals::Delete(TXMLElement* element) {
  if (!element) return;
  // Told first, so listeners still see the element and its owners while the notice is heard.
  Tell(TXMLGoing(element));
  if (TXMLElementHolder* owner = element->Owner())
    owner->DeleteElement(element);
  else
    delete element;
}

void TXMLRemovals::DeleteIf(TXMLElementHolder* holder, const std::function<bool(TXMLElement*)>& drop) {
  std::vector<TXMLElement*> going;
  for (int i = 0; i < holder->ElementCount(); ++i)
    if (TXMLElement* child = holder->GetElement(i); drop(child)) going.push_back(child);
  if (going.empty()) return;
  Tell(TXMLGoing(going));
  // Sorted so that the predicate below can binary-search each child.
  std::sort(going.begin(), going.end(), std::less<TXMLElement*>());
  holder->DeleteElementsIf(
      [&going](TXMLElement* child) { return std::binary_search(going.begin(), going.end(), child, std::less<>()); });
}

TXMLElementHandle::TXMLElementHandle(TXMLRemovals& removals, TXMLElement* element)
    : fElement(element), fListener(removals, [this](const TXMLGoing& going) {
        if (going.Takes(fElement)) fElement = nullptr;
      }) {}

void TXMLRemovals::Clear(TXMLElementHolder* holder) {
  Tell(TXMLGoing::ChildrenOf(holder));
  holder->Clear();
}
