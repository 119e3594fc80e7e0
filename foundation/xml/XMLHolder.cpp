/*
 * Keeps a holder's list of child elements and the rules for freeing them. A child whose fOwner is
 * this holder is owned and freed with it; a foreign child is only listed and is left alone.
 * fForeignBelow marks every holder that has a foreign child anywhere below it, so freeing can
 * first unlink those children and then delete whole owned subtrees inside a TReleaseBatch. Name
 * look-ups fold a-z to upper case and, from 32 children up, use a per-holder index that is built
 * lazily, extended on append and dropped on any other change to the list. The mutable iterator
 * caches the last position found by name, which speeds up the next and previous searches.
 */
#include "foundation/xml/XMLModel.h"

#include "foundation/xml/XMLNames.h"
#include "platform/rtl/SysUtils.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {
// A holder with fewer children is searched child by child.
constexpr int kIndexedChildren = 32;

// An element name with A-Z in one case, as SameElementName compares.
QString foldedName(QStringView name) {
  // Only a-z change, so "Row", "row" and "ROW" all fold to "ROW", while other letters must match
  // as they are.
  QString folded = name.toString();
  for (QChar& c : folded)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  return folded;
}
} // namespace

// The positions of the children by name, each name's in order.
struct TXMLElementHolder::TNameIndex {
  // Each list stays ascending because it is built in list order and appended() only adds the last
  // position; findChild's lower_bound depends on that.
  QHash<QString, std::vector<int>> positions;
};

TXMLElementHolder::TXMLElementHolder(TXMLElementHolder* aOwner) : fOwner(aOwner) {}

TXMLElementHolder::~TXMLElementHolder() {
  // Children go first: freeOwnedChildren clears their fOwner, so a dying child does not search
  // this list for itself.
  freeOwnedChildren();
  forgetNames();
  // Freed while its owner still lists it: leave that list, so the owner keeps no dangling reference.
  if (fOwner) {
    // Later siblings shift down a place, so the owner's index no longer holds.
    auto& siblings = fOwner->fElements;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) {
      siblings.erase(it);
      fOwner->forgetNames();
    }
  }
}

void TXMLElementHolder::forgetNames() {
  // Most holders never made an index: a plain read spares them the locked exchange, which a tree freed or read
  // would otherwise pay once or twice for every element.
  if (fNames.load(std::memory_order_acquire)) delete fNames.exchange(nullptr, std::memory_order_acq_rel);
}

void TXMLElementHolder::appended() {
  // Must follow the push_back directly; the new child is at ElementCount() - 1, so each name's
  // list stays ascending.
  if (TNameIndex* index = fNames.load(std::memory_order_acquire))
    index->positions[foldedName(fElements.back()->Name())].push_back(ElementCount() - 1);
}

const TXMLElementHolder::TNameIndex* TXMLElementHolder::names() const {
  if (TNameIndex* index = fNames.load(std::memory_order_acquire)) return index;
  auto* made = new TNameIndex;
  for (int i = 0; i < ElementCount(); ++i)
    made->positions[foldedName(fElements[i]->Name())].push_back(i);
  // Readers on other threads may make one at the same time: the first stored is the one kept.
  TNameIndex* stored = nullptr;
  if (fNames.compare_exchange_strong(stored, made, std::memory_order_acq_rel)) return made;
  delete made;
  return stored;
}

void TXMLElementHolder::freeOwnedChildren() {
  if (fElements.empty()) return; // most elements of a tree are leaves
  // Foreign children below are unlinked first, so deleting the owned subtree never deletes or
  // reads them.
  dropForeignBelow();
  TXMLChildList children;
  // The swap empties fElements before any child is deleted.
  children.swap(fElements);
  forgetNames();
  TXMLElementPool::TReleaseBatch batch;
  // First to last: a tree read in one go lies in memory in that order.
  for (TXMLElement* child : children) {
    // A child listed here but owned by another holder is left to that holder.
    if (child->fOwner != this) continue;
    child->fOwner = nullptr; // already out of the list
    delete child;
  }
}

void TXMLElementHolder::noteForeignBelow() {
  // A holder that noted one already has every owner above it noted.
  for (TXMLElementHolder* h = this; h && !h->fForeignBelow; h = h->fOwner)
    h->fForeignBelow = true;
}

void TXMLElementHolder::dropForeignBelow() {
  if (!fForeignBelow) return;
  fForeignBelow = false;
  // Foreign children leave this list; owned ones are searched further down only if they are
  // marked. Removals shift positions, so the index is dropped.
  if (std::erase_if(fElements, [this](TXMLElement* child) {
        if (child->fOwner != this) return true;
        child->dropForeignBelow();
        return false;
      }) > 0)
    forgetNames();
}

void TXMLElementHolder::Clear() {
  freeOwnedChildren();
}

TXMLElement* TXMLElementHolder::GetElement(int index) const {
  return index >= 0 && index < ElementCount() ? fElements[index] : nullptr;
}

void TXMLElementHolder::setElement(int index, TXMLElement* element) {
  if (index < 0 || index >= ElementCount()) return;
  // The element put in is not given this holder as owner, so it may be foreign and must be noted
  // as such.
  fElements[index] = element;
  forgetNames();
  if (element && (element->fOwner != this || element->fForeignBelow)) noteForeignBelow();
}

TXMLElement* TXMLElementHolder::NewElement(const QString& name) {
  // The new element is owned by this holder and is extended into the index if one exists.
  auto* e = new TXMLElement(this, name);
  fElements.push_back(e);
  appended();
  return e;
}

void TXMLElementHolder::AddElement(TXMLElement* element) {
  fElements.push_back(element);
  appended();
  element->fOwner = this;
  // An adopted subtree that already holds foreign children marks this holder and those above it.
  if (element->fForeignBelow) noteForeignBelow();
}

void TXMLElementHolder::AddForeignElement(TXMLElement* element) {
  // Its fOwner is left unchanged, so freeing this holder skips it.
  fElements.push_back(element);
  appended();
  noteForeignBelow();
}

void TXMLElementHolder::InsertElementBefore(TXMLElement* beforeMe, TXMLElement* newElement) {
  // A null beforeMe inserts at the front; an unlisted one raises before the list changes.
  int at = 0;
  if (beforeMe) {
    at = IndexOfElement(beforeMe);
    if (at < 0) throw Exception(Format("Insert before element not found: %s", {beforeMe->AsString()}));
  }
  fElements.insert(fElements.begin() + at, newElement);
  forgetNames();
  newElement->fOwner = this;
  if (newElement->fForeignBelow) noteForeignBelow();
}

void TXMLElementHolder::InsertElementAfter(TXMLElement* afterMe, TXMLElement* newElement) {
  // A null afterMe also inserts at the front (at 0); a listed one at position 2 puts the new
  // element at 3.
  int at = 0;
  if (afterMe) {
    at = IndexOfElement(afterMe);
    if (at < 0) throw Exception(Format("Insert after element not found: %s", {afterMe->AsString()}));
    ++at;
  }
  fElements.insert(fElements.begin() + at, newElement);
  forgetNames();
  newElement->fOwner = this;
  if (newElement->fForeignBelow) noteForeignBelow();
}

void TXMLElementHolder::RemoveElement(TXMLElement* element) {
  // Only the first listing is removed. The element is not freed, and it keeps an fOwner that
  // points elsewhere.
  auto it = std::find(fElements.begin(), fElements.end(), element);
  if (it == fElements.end()) return;
  fElements.erase(it);
  forgetNames();
  if (element->fOwner == this) element->fOwner = nullptr;
}

std::vector<TXMLElement*> TXMLElementHolder::TakeElements() {
  // The copy uses the heap allocator. The caller now holds the owned elements, their fOwner
  // cleared.
  std::vector<TXMLElement*> taken(fElements.begin(), fElements.end());
  fElements.clear();
  forgetNames();
  for (TXMLElement* element : taken)
    if (element->fOwner == this) element->fOwner = nullptr;
  return taken;
}

void TXMLElementHolder::DeleteElement(TXMLElement* element) {
  if (!element) return;
  RemoveElement(element);
  // The element is deleted whether this holder owned it or not.
  delete element;
}

void TXMLElementHolder::DeleteElements() {
  // Every child goes, foreign ones too; none reads another's freed elements on the way.
  if (fForeignBelow)
    for (TXMLElement* child : fElements)
      child->dropForeignBelow();
  TXMLElementPool::TReleaseBatch batch;
  // Taking from the back makes each erase the last element's.
  while (!fElements.empty())
    DeleteElement(fElements.back());
}

void TXMLElementHolder::DeleteElementsIf(const std::function<bool(TXMLElement*)>& drop) {
  std::vector<TXMLElement*> dropped;
  size_t kept = 0;
  // The predicate runs once per child in order; survivors are packed forward in place, keeping
  // their order.
  for (TXMLElement* child : fElements) {
    if (drop(child))
      dropped.push_back(child);
    else
      fElements[kept++] = child;
  }
  if (!dropped.empty()) {
    fElements.resize(kept);
    forgetNames();
  }
  // Foreign children below each dropped element are unlinked before it is deleted.
  if (fForeignBelow)
    for (TXMLElement* child : dropped)
      child->dropForeignBelow();
  TXMLElementPool::TReleaseBatch batch;
  for (TXMLElement* child : dropped) {
    if (child->fOwner == this) child->fOwner = nullptr; // already out of the list
    delete child;
  }
}

void TXMLElementHolder::Move(int oldIndex, int newIndex) {
  const int n = ElementCount();
  if (oldIndex < 0 || oldIndex >= n) throw EListError(Format("List index out of bounds (%d)", {oldIndex}));
  if (newIndex < 0 || newIndex >= n) throw EListError(Format("List index out of bounds (%d)", {newIndex}));
  TXMLElement* e = fElements[oldIndex];
  // newIndex counts in the list without the moved element: with [a,b,c], Move(0,2) gives [b,c,a].
  fElements.erase(fElements.begin() + oldIndex);
  fElements.insert(fElements.begin() + newIndex, e);
  forgetNames();
}

int TXMLElementHolder::IndexOfElement(const TXMLElement* element) const {
  auto it = std::find(fElements.begin(), fElements.end(), element);
  return it == fElements.end() ? -1 : static_cast<int>(it - fElements.begin());
}

// The 1-based rank among children of the same name, up to and including element: in [x,y,x], the
// last x ranks 2. An unlisted element gives 0.
int TXMLElementHolder::IndexOfElementType(const TXMLElement* element) const {
  const int at = IndexOfElement(element);
  if (at < 0) return 0;
  int rank = 0;
  for (int i = 0; i <= at; ++i)
    if (SameElementName(fElements[i]->Name(), element->Name())) ++rank;
  return rank;
}

TXMLElement* TXMLElementHolder::ElementAtIndexType(const QString& name, int i) const {
  // i counts from 1, and an i of 0 or 1 both give the first match; i = 3 searches twice more after
  // the first.
  int at = findChild(name);
  for (int k = 1; k < i && at >= 0; ++k)
    at = findChild(name, at + 1);
  return at < 0 ? nullptr : fElements[at];
}

int TXMLElementHolder::findChild(QStringView name, int from) const {
  const int n = ElementCount();
  // A negative from counts as 0.
  from = std::max(from, 0);
  // The linear scan uses SameElementName and the index uses foldedName, so the two must match the
  // same names.
  if (n < kIndexedChildren) {
    for (int i = from; i < n; ++i)
      if (SameElementName(fElements[i]->Name(), name)) return i;
    return -1;
  }
  const TNameIndex* index = names();
  const auto found = index->positions.constFind(foldedName(name));
  if (found == index->positions.cend()) return -1;
  // The first position of that name at or after from.
  const auto at = std::lower_bound(found->begin(), found->end(), from);
  return at == found->end() ? -1 : *at;
}

TXMLElement* TXMLElementHolder::GetFirstElementByName(const QString& name) const {
  const int at = findChild(name);
  if (at < 0) return nullptr;
  // The cached position lets a following GetNextElementByName skip its search.
  iterator.store(at, std::memory_order_relaxed);
  return fElements[at];
}

TXMLElement* TXMLElementHolder::GetLastElementByName(const QString& name) const {
  // It searches from the end, one child at a time, without the index.
  for (int i = ElementCount() - 1; i >= 0; --i)
    if (SameElementName(fElements[i]->Name(), name)) {
      iterator.store(i, std::memory_order_relaxed);
      return fElements[i];
    }
  return nullptr;
}

namespace {

// Where element stands: the cached position when it still points at it, else a look-up.
int positionOf(const TXMLChildList& list, const std::atomic<int>& cache, const TXMLElement* element) {
  const int cached = cache.load(std::memory_order_relaxed);
  // Edits since the last search can leave the cache stale; it is used only while it still points
  // at element.
  if (cached >= 0 && cached < static_cast<int>(list.size()) && list[cached] == element) return cached;
  auto it = std::find(list.begin(), list.end(), element);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

} // namespace

TXMLElement* TXMLElementHolder::GetNextElementByName(const TXMLElement* element) const {
  if (!element) return nullptr;
  const int at = positionOf(fElements, iterator, element);
  if (at < 0) return nullptr;
  const int next = findChild(element->Name(), at + 1);
  // Returns null when element is not listed or no later child has its name.
  if (next < 0) return nullptr;
  iterator.store(next, std::memory_order_relaxed);
  return fElements[next];
}

TXMLElement* TXMLElementHolder::GetPreviousElementByName(const TXMLElement* element) const {
  if (!element) {
    // With no element given, the last child is returned whatever its name.
    if (fElements.empty()) return nullptr;
    iterator.store(ElementCount() - 1, std::memory_order_relaxed);
    return fElements.back();
  }
  const int at = positionOf(fElements, iterator, element);
  // An unlisted element gives at = -1, so the loop does not run.
  for (int i = at - 1; i >= 0; --i)
    if (SameElementName(fElements[i]->Name(), element->Name())) {
      iterator.store(i, std::memory_order_relaxed);
      return fElements[i];
    }
  return nullptr;
}

QString TXMLElementHolder::ValueFromSubElement(const QString& elementName) const {
  const int at = findChild(elementName);
  // A missing child gives an empty string.
  return at < 0 ? QString() : fElements[at]->Value();
}

bool TXMLElementHolder::OwnedBy(const TXMLElementHolder* holder) const {
  // A holder counts as owned by itself; the walk follows fOwner links up to the root.
  for (const TXMLElementHolder* h = this; h; h = h->fOwner)
    if (h == holder) return true;
  return false;
}

bool TXMLElementHolder::IdenticalElements(const TXMLElementHolder* e, const TXMLElementHolder* f, bool subElements) {
  // Two nulls are identical; one null alone is not.
  if (!e || !f) return e == f;
  const auto* ee = dynamic_cast<const TXMLElement*>(e);
  const auto* fe = dynamic_cast<const TXMLElement*>(f);
  if (ee && fe) {
    // Names and values are compared exactly, with no case folding; attributes are compared line by
    // line in order.
    if (ee->Name() != fe->Name() || ee->Value() != fe->Value() || ee->AttributeCount() != fe->AttributeCount())
      return false;
    for (int i = 0; i < ee->AttributeCount(); ++i)
      if (ee->AttributeLine(i) != fe->AttributeLine(i)) return false;
    if (!subElements) return true;
  }
  // When one side is not an element, only the children are compared, and always to full depth.
  if (e->ElementCount() != f->ElementCount()) return false;
  for (int i = 0; i < e->ElementCount(); ++i)
    if (!IdenticalElements(e->fElements[i], f->fElements[i], true)) return false;
  return true;
}

namespace {

void renameTree(TXMLElementHolder* h, const std::vector<std::pair<QString, QString>>& renames) {
  // Children are renamed first, then h. For one element the pairs apply in order, so "a=b" then
  // "b=c" turns a into c.
  for (int i = 0; i < h->ElementCount(); ++i)
    renameTree(h->GetElement(i), renames);
  if (auto* e = dynamic_cast<TXMLElement*>(h))
    for (const auto& [from, to] : renames)
      if (e->Name() == from) e->SetName(to);
}

} // namespace

void TXMLElementHolder::ConvertTags(const TStringList& renames) {
  // Renaming one element by every line in order equals renaming the tree once per line.
  std::vector<std::pair<QString, QString>> pairs;
  for (int i = 0; i < renames.Count(); ++i) {
    const QString& line = renames[i];
    const qsizetype eq = line.indexOf(u'=');
    // A line is split at its first '='; a line without one is skipped.
    if (eq >= 0) pairs.emplace_back(line.left(eq), line.mid(eq + 1));
  }
  if (!pairs.empty()) renameTree(this, pairs);
}

bool IsXMLName(const QString& text) {
  // Empty text passes; otherwise every character must be an ASCII letter, a digit, '-', '_' or
  // '@'.
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '@'))
      return false;
  }
  return true;
}
