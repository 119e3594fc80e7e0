#include "content/NameTable.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"

#include <QHashFunctions>
#include <algorithm>

TNameTable::TNameTable(const TXMLElement& list, const QString& kind) {
  const int count = list.ElementCount();
  fBits = 4;
  while ((size_t(1) << fBits) < size_t(count) * 2)
    ++fBits;
  fSlots.resize(size_t(1) << fBits);
  fEntries.reserve(count);
  for (int i = 0; i < count; ++i) {
    TXMLElement* e = list.GetElement(i);
    if (!SameText(e->Name(), kind)) continue;
    const QStringView name = e->AttributeView(cv::Name);
    const size_t hash = qHash(name);
    TSlot& slot = fSlots[slotOf(name, hash)];
    if (slot.entry) continue; // an earlier child has that Name
    fEntries.push_back(TEntry{e, fNames.size(), name.size()});
    slot = TSlot{uint32_t(hash), uint32_t(fEntries.size())};
    fNames += name;
  }
}

size_t TNameTable::slotOf(QStringView name, size_t hash) const {
  const size_t mask = fSlots.size() - 1;
  // The hash is spread over all the bits of the place first: names that differ only at their end have
  // hashes alike in their low bits.
  for (size_t at = size_t(uint64_t(hash) * 0x9E3779B97F4A7C15u >> (64 - fBits));; at = (at + 1) & mask) {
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
