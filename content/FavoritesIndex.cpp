#include "content/FavoritesIndex.h"

#include "content/ContentVocabulary.h"
#include "foundation/xml/XMLModel.h"

namespace {
QString KeyOf(const QString& element, const QString& name) {
  QString key = element;
  for (QChar& c : key)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  return key + u'\n' + name.toCaseFolded();
}
} // namespace

void TFavoritesIndex::Follow(const TXMLElement* favorites) {
  if (favorites == fFavorites && fCount == (favorites ? favorites->ElementCount() : 0)) return;
  fFavorites = favorites;
  fEntries.clear();
  fCount = favorites ? favorites->ElementCount() : 0;
  // From the last to the first, so that the first of a key is the one kept.
  for (int i = fCount - 1; i >= 0; --i) {
    TXMLElement* entry = favorites->GetElement(i);
    fEntries.insert(KeyOf(entry->Name(), entry->GetAttribute(cv::Name)), entry);
  }
}

TXMLElement* TFavoritesIndex::Find(const TXMLElement* favorites, const QString& element, const QString& name) {
  Follow(favorites);
  return fEntries.value(KeyOf(element, name));
}

TXMLElement* TFavoritesIndex::Find(const TXMLElement* favorites, const TXMLElement* item) {
  return item ? Find(favorites, item->Name(), item->GetAttribute(cv::Name)) : nullptr;
}

void TFavoritesIndex::Added(const TXMLElement* favorites, TXMLElement* entry) {
  // The index stood for the list without the entry: it takes it in; else it is built again with it.
  if (favorites != fFavorites || fCount != favorites->ElementCount() - 1) return Follow(favorites);
  ++fCount;
  const QString key = KeyOf(entry->Name(), entry->GetAttribute(cv::Name));
  if (!fEntries.contains(key)) fEntries.insert(key, entry);
}
