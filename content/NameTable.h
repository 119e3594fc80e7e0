// The children of a list by their Name, for resolving many references against a long list. One open table
// of name hashes and one text holding the names: building it takes no allocation per child, and a look-up
// reads a short run of slots and the names it compares there. The first child of a name is the one found.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

class TXMLElement;

class TNameTable {
public:
  // The children whose element name equals kind without regard to case. Every child of the list, of any kind, is
  // shown to visit (when given) in the same walk, in order: a caller that looks at each child as well reads the list
  // once, where a long one costs as much again for every walk.
  TNameTable(const TXMLElement& list, const QString& kind, const std::function<void(TXMLElement*)>& visit = nullptr);
  // A child appended to the list since: found from now on, unless it is of another kind or a child of its Name is
  // found already.
  void Add(TXMLElement* child);
  // nil when no such child has that Name. References mostly follow the order of the list they refer to,
  // so the kAhead children after the one found last are tried first: a walk in order, or in short steps,
  // then reads the table's memory in order, not at random. Not for use from two threads at once.
  TXMLElement* Find(QStringView name) const;

private:
  // A slot is 8 bytes, so that a look-up in a long list's table seldom leaves the cache.
  struct TSlot {
    uint32_t hash = 0;
    uint32_t entry = 0; // 1 + the index in fEntries; 0: the slot is empty
  };
  struct TEntry {
    TXMLElement* element;
    qsizetype from, size; // the Name in fNames
  };
  // Where the search for a name of that hash begins.
  size_t home(size_t hash) const;
  // The slot that holds the name, or the empty one where it would go.
  size_t slotOf(QStringView name, size_t hash) const;

  // 2 to the power fBits of them, at most half of them taken.
  std::vector<TSlot> fSlots;
  int fBits = 0;
  std::vector<TEntry> fEntries;
  QString fNames;
  QString fKind;
  static constexpr size_t kAhead = 4;
  // The entry after the one found last.
  mutable size_t fNext = 0;
};
