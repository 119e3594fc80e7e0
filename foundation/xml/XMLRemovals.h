// Freeing elements that others still point into. The owner of the trees frees elements only through its one
// TXMLRemovals, which first tells every listener what is about to go; a holder of element pointers listens and
// lets go of each one the notice takes, before the memory goes. A notice names only the roots of what goes (no
// cost per element freed); a holder asks about the few elements it holds, walking up their owners.
#pragma once

#include "foundation/notice/Notice.h"

#include <functional>
#include <vector>

class TXMLElement;
class TXMLElementHolder;

// What is about to be freed: elements with everything they own, or every child of a holder that stays.
class TXMLGoing {
public:
  // The element and everything it owns.
  explicit TXMLGoing(const TXMLElement* element);
  // Each element and everything it owns.
  explicit TXMLGoing(const std::vector<TXMLElement*>& elements);
  // Every child of the holder and everything they own; the holder itself stays.
  static TXMLGoing ChildrenOf(const TXMLElementHolder* holder);

  // The element is freed with what goes (the element still exists while the notice is heard); nothing: false.
  bool Takes(const TXMLElement* element) const;

private:
  TXMLGoing() = default;
  std::vector<const TXMLElementHolder*> fRoots; // sorted by address
  bool fRootsStay = false;
};

// The owner of the trees frees elements through these; its listeners hear what is about to go.
class TXMLRemovals : public TNotice<const TXMLGoing&> {
public:
  TXMLRemovals() = default;

  // Tells, then frees the element (taken out of its owner's list first).
  void Delete(TXMLElement* element);
  // Tells, then frees the children drop answers true for; drop sees each child once, in order, and must leave the
  // list alone.
  void DeleteIf(TXMLElementHolder* holder, const std::function<bool(TXMLElement*)>& drop);
  // Tells, then empties the holder (its Clear: an element's attributes go too).
  void Clear(TXMLElementHolder* holder);
};

// One element pointer that holds nothing once a notice takes its element.
class TXMLElementHandle {
public:
  explicit TXMLElementHandle(TXMLRemovals& removals, TXMLElement* element = nullptr);
  TXMLElementHandle& operator=(TXMLElement* element) {
    fElement = element;
    return *this;
  }
  TXMLElement* get() const { return fElement; }
  operator TXMLElement*() const { return fElement; }

private:
  TXMLElement* fElement;
  TXMLRemovals::TListener fListener;
};
