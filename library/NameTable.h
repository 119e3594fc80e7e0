// The children of a list by their Name, for resolving many references against a long list. One open table
// of name hashes and one text holding the names: building it takes no allocation per child, and a look-up
// reads a short run of slots and the names it compares there. The first child of a name is the one found.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

class TXMLElement;

class TNameTable {
public:
  // The children whose element name equals kind without regard to case.
  TNameTable(const TXMLElement& list, const QString& kind);
  // nil when no such child has that Name.
  TXMLElement* Find(QStringView name) const;

private:
  struct TSlot {
    TXMLElement* element = nullptr; // nil: the slot is empty
    size_t hash = 0;
    qsizetype from = 0, size = 0;
  };
  // The slot that holds the name, or the empty one where it would go.
  size_t slotOf(QStringView name, size_t hash) const;

  // A power of two in size, at most half of them taken.
  std::vector<TSlot> fSlots;
  QString fNames;
};
