/*
 * Indexes a list's children of one element kind by their Name in an open-addressing table with
 * linear probing. The constructor appends each name into the one text fNames, and each slot
 * records its span there. slotOf serves both building and Find.
 */
#include "library/NameTable.h"

#include "foundation/xml/XMLModel.h"
#include "library/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"

#include <QHashFunctions>

TNameTable::TNameTable(const TXMLElement& list, const QString& kind) {
  const int count = list.ElementCount();
  // With 20 children, room grows 16, 32, 64, which keeps at least half the slots empty. Every
  // child is counted, not only those of kind.
  size_t room = 16;
  while (room < size_t(count) * 2)
    room *= 2;
  fSlots.resize(room);
  for (int i = 0; i < count; ++i) {
    TXMLElement* e = list.GetElement(i);
    if (!SameText(e->Name(), kind)) continue;
    const QStringView name = e->AttributeView(cv::Name);
    const size_t hash = qHash(name);
    TSlot& slot = fSlots[slotOf(name, hash)];
    // On a duplicate Name the probe stops at the first child's slot, so later children are
    // skipped.
    if (slot.element) continue; // an earlier child has that Name
    slot = TSlot{e, hash, fNames.size(), name.size()};
    fNames += name;
  }
}

size_t TNameTable::slotOf(QStringView name, size_t hash) const {
  const size_t mask = fSlots.size() - 1;
  // Masking wraps the probe because the size is a power of two. The loop always ends because at
  // least half the slots stay empty.
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const TSlot& slot = fSlots[at];
    // The stored hash is compared first, so the name text is read only on a hash match.
    if (!slot.element || (slot.hash == hash && QStringView(fNames).mid(slot.from, slot.size) == name)) return at;
  }
}

TXMLElement* TNameTable::Find(QStringView name) const {
  return fSlots[slotOf(name, qHash(name))].element;
}
