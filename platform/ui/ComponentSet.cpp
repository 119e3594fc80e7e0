/*
 * Keeps the members in a vector in the order they arrived, with nil gaps where members left, and a
 * hash from each member to its slot. Remove nils the slot rather than shifting the rest, and
 * Compact packs the vector when gaps pile up.
 */
#include "platform/ui/ComponentSet.h"

void TComponentSet::Add(TComponent* AComponent) {
  if (fSlots.contains(AComponent)) return;
  fSlots.insert(AComponent, fItems.size());
  fItems.push_back(AComponent);
}

void TComponentSet::Remove(const TComponent* AComponent) {
  auto it = fSlots.find(AComponent);
  if (it == fSlots.end()) return;
  fItems[*it] = nullptr;
  fSlots.erase(it);
  DropTrailingGaps();
  // The gaps never outnumber the members by much, so a removal costs constant time on average.
  if (fItems.size() > 2 * static_cast<size_t>(fSlots.size()) + 8) Compact();
}

TComponent* TComponentSet::TakeLast() {
  TComponent* last = fItems.back();
  fItems.pop_back();
  fSlots.remove(last);
  // Trailing gaps are dropped so that back() is a member at the next call.
  DropTrailingGaps();
  return last;
}

void TComponentSet::DropTrailingGaps() {
  while (!fItems.empty() && !fItems.back())
    fItems.pop_back();
}

void TComponentSet::Compact() {
  size_t kept = 0;
  for (TComponent* c : fItems)
    if (c) {
      fSlots[c] = kept;
      fItems[kept++] = c;
    }
  fItems.resize(kept);
}
