// The favourites by key, so that asking about one item costs the same however many favourites there are (an
// album adds every one of its pictures). An entry's key is its element name (A-Z without regard to case) with its
// "Name" (without regard to case). Needs no window.
#pragma once

#include <QHash>
#include <QString>

class TXMLElement;

class TFavoritesIndex {
public:
  // The entry of the favourites list for the item (its element name and "Name"); nothing when none is.
  TXMLElement* Find(const TXMLElement* favorites, const TXMLElement* item);
  // The entry of that element name and name; nothing when none is.
  TXMLElement* Find(const TXMLElement* favorites, const QString& element, const QString& name);
  // An entry just appended to the list.
  void Added(const TXMLElement* favorites, TXMLElement* entry);
  // Entries went, or may have: the index is built again when next asked.
  void Forget() { fCount = -1; }

private:
  // Builds the index again unless it stands for this list as it is.
  void Follow(const TXMLElement* favorites);

  QHash<QString, TXMLElement*> fEntries; // the first entry of each key
  const TXMLElement* fFavorites = nullptr;
  int fCount = -1; // the number of entries the index stands for; -1: build again
};
