// The components one component is linked with for free notifications: adding, removing and the membership
// test take constant time on average however many there are, and the members keep the order they came in.
#pragma once

#include <QHash>
#include <vector>

class TComponent;

class TComponentSet {
public:
  bool IsEmpty() const { return fSlots.isEmpty(); }
  bool Contains(const TComponent* AComponent) const { return fSlots.contains(AComponent); }
  // Nothing when it is a member already.
  void Add(TComponent* AComponent);
  // Nothing when it is not a member.
  void Remove(const TComponent* AComponent);
  // The member added last, taken out; the set must not be empty.
  TComponent* TakeLast();

private:
  void DropTrailingGaps();
  void Compact();

  std::vector<TComponent*> fItems; // nil where a member was removed
  QHash<const TComponent*, size_t> fSlots;
};
