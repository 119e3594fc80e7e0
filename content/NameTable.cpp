#include "content/NameTable.h"

#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "content/ContentVocabulary.h"

#include <QHashFunctions>
#include <algorithm>

TNameTable::TNameTable(const TXMLElement& list, const QString& kind, const std::function<void(TXMLElement*)>& visit)
    : fKind(kind) {
  const int count = list.ElementCount();
  fBits = 4;
  while ((size_t(1) << fBits) < size_t(count) * 2)
    ++fBits;
  fSlots.resize(size_t(1) << fBits);
  // First the names of the kind and their hashes, in the list's order; then the slots. The slots of a long list
  // lie far apart in memory: each is asked for some names before it is needed, so that the waits for them
  // overlap instead of coming one after another.
  struct TNamed {
    TXMLElement* element;
    QStringView name;
    size_t hash;
  };
  std::vector<TNamed> named;
  named.reserve(count);
  qsizetype chars = 0;
  for (int i = 0; i < count; ++i) {
    TXMLElement* e = list.GetElement(i);
    if (visit) visit(e);
    if (!SameElementName(e->Name(), kind)) continue;
    const QStringView name = e->AttributeView(cv::Name);
    named.push_back(TNamed{e, name, qHash(name)});
    chars += name.size();
  }
  fEntries.reserve(named.size());
  // The names are copied into room taken once; what the names of later children alike did not take is cut off.
  fNames.resize(chars);
  QChar* const names = fNames.data();
  qsizetype used = 0;
  constexpr size_t kPrefetch = 16;
  for (size_t k = 0; k < named.size(); ++k) {
    if (k + kPrefetch < named.size()) __builtin_prefetch(&fSlots[home(named[k + kPrefetch].hash)]);
    const TNamed& n = named[k];
    TSlot& slot = fSlots[slotOf(n.name, n.hash)];
    if (slot.entry) continue; // an earlier child has that Name
    fEntries.push_back(TEntry{n.element, used, n.name.size()});
    slot = TSlot{uint32_t(n.hash), uint32_t(fEntries.size())};
    std::copy(n.name.begin(), n.name.end(), names + used);
    used += n.name.size();
  }
  fNames.truncate(used);
}

void TNameTable::Add(TXMLElement* child) {
  if (!SameElementName(child->Name(), fKind)) return;
  if ((fEntries.size() + 1) * 2 > fSlots.size()) { // twice the slots, the entries placed again
    fSlots.assign(fSlots.size() * 2, TSlot{});
    ++fBits;
    for (size_t k = 0; k < fEntries.size(); ++k) {
      const QStringView name = QStringView(fNames).mid(fEntries[k].from, fEntries[k].size);
      const size_t hash = qHash(name);
      fSlots[slotOf(name, hash)] = TSlot{uint32_t(hash), uint32_t(k + 1)};
    }
  }
  const QStringView name = child->AttributeView(cv::Name);
  const size_t hash = qHash(name);
  const size_t at = slotOf(name, hash);
  if (fSlots[at].entry) return;
  fEntries.push_back(TEntry{child, fNames.size(), name.size()});
  fSlots[at] = TSlot{uint32_t(hash), uint32_t(fEntries.size())};
  fNames.append(name);
}

size_t TNameTable::home(size_t hash) const {
  // The hash is spread over all the bits of the place: names that differ only at their end have hashes alike in
  // their low bits.
  return size_t(uint64_t(hash) * 0x9E3779B97F4A7C15u >> (64 - fBits));
}

size_t TNameTable::slotOf(QStringView name, size_t hash) const {
  const size_t mask = fSlots.size() - 1;
  for (size_t at = home(hash);; at = (at + 1) & mask) {
    const TSlot& slot = fSlots[at];
    if (!slot.entry) return at;
    if (slot.hash != uint32_t(hash)) continue;
    const TEntry& entry = fEntries[slot.entry - 1];
    if (QStringView(fNames).mid(entry.from, entry.size) == name) return at;
  }
}

TXMLElement* TNameTable::Find(QStringView name) const {
  for (size_t at = fNext; at < std::min(fNext + kAhead, fEntries.size()); ++at) {
    const TEntry& next = fEntries[at];
    if (QStringView(fNames).mid(next.from, next.size) == name) {
      fNext = at + 1;
      return next.element;
    }
  }
  const TSlot& slot = fSlots[slotOf(name, qHash(name))];
  if (!slot.entry) return nullptr;
  fNext = slot.entry;
  return fEntries[slot.entry - 1].element;
}
