/*
 * Runs a text search over XML trees in two passes. SnapshotSearch first collects each tree's
 * searchable elements along with their expanded keyword text. MatchSearch then tests the pattern
 * against that snapshot, so the trees themselves are not read while matching.
 */
#include "library/SearchWalk.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "library/SearchPattern.h"

std::vector<TXMLElement*> SearchableElements(TXMLElementHolder* tree) {
  std::vector<TXMLElement*> found;
  if (!tree) return found;
  TXMLElementHolder* root = tree;
  // A holder that is not itself an element starts from its first VELMORA element.
  if (!dynamic_cast<TXMLElement*>(tree)) root = tree->GetFirstElementByName(cv::VELMORA);
  if (!root) return found;
  auto addChildren = [&found](const TXMLElement* list) {
    for (int i = 0; i < list->ElementCount(); ++i)
      found.push_back(list->GetElement(i));
  };
  // Only the direct children of the movie, image and presentation lists and of each album under
  // the root are collected; deeper elements are not.
  for (const QString& tag : {cv::MOVIES, cv::IMAGES, cv::PRESENTATIONS})
    if (const TXMLElement* list = root->GetFirstElementByName(tag)) addChildren(list);
  for (int i = 0; i < root->ElementCount(); ++i)
    if (const TXMLElement* album = root->GetElement(i); album->Name().compare(cv::ALBUM, Qt::CaseInsensitive) == 0)
      addChildren(album);
  return found;
}

QString ExpandSearchKeywords(const TXMLElement* element, const QString& locale) {
  const QString keywords = element->GetAttributeEx(cv::SEARCH);
  QString out;
  qsizetype i = 0;
  while (i < keywords.size()) {
    const qsizetype open = keywords.indexOf(u'%', i);
    const qsizetype close = open < 0 ? -1 : keywords.indexOf(u'%', open + 1);
    // Text after an unpaired '%' is copied as it stands: "a%LOCALE%b%x" with locale "de" gives
    // "adeb%x".
    if (close < 0) {
      out += keywords.mid(i);
      break;
    }
    out += keywords.mid(i, open - i);
    const QString name = keywords.mid(open + 1, close - open - 1);
    if (name.compare(QLatin1String("LOCALE"), Qt::CaseInsensitive) == 0)
      out += locale;
    else if (name.startsWith(u'\\')) {
      const QString value = element->GetAttributeEx(name.mid(1));
      if (!value.isEmpty()) out += u'\\' + value;
    } else
      out += element->GetAttributeEx(name);
    i = close + 1;
  }
  out.replace(u'\r', u' ');
  return out;
}

TSearchSnapshot SnapshotSearch(const std::vector<TXMLElementHolder*>& trees, const QString& locale) {
  TSearchSnapshot snapshot;
  for (TXMLElementHolder* tree : trees)
    for (TXMLElement* e : SearchableElements(tree))
      snapshot.push_back({e, ExpandSearchKeywords(e, locale)});
  return snapshot;
}

std::vector<TXMLElement*> MatchSearch(const TSearchPattern& pattern, const TSearchSnapshot& snapshot,
                                      const std::function<bool()>& stopped) {
  std::vector<TXMLElement*> hits;
  for (const TSearchEntry& entry : snapshot) {
    // stopped is checked before each entry, so the hits found so far are returned.
    if (stopped()) break;
    if (pattern.Matches(entry.text)) hits.push_back(entry.element);
  }
  return hits;
}
