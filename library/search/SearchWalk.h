// The search over the content: which elements are searched, their keyword texts, and the match of those texts.
// The main thread takes a snapshot of (element, keyword text) pairs; a worker may then match the texts alone,
// never touching the trees, and only the main thread looks at the elements of the hits.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class TXMLElement;
class TXMLElementHolder;
class TSearchPattern;

// The searchable elements of a tree (a document: its root; an element: itself): the children of the first
// MOVIES, IMAGES and PRESENTATIONS, and the children of every ALBUM, in that order.
std::vector<TXMLElement*> SearchableElements(TXMLElementHolder* tree);

// The element's keywords (inherited from its owners when it has none) with %NAME% macros expanded: %LOCALE%
// gives the locale, %\NAME% the attribute with a "\" before it when not empty, any other %NAME% the attribute
// (inherited too). An unclosed "%" is kept as written. Carriage returns become blanks.
QString ExpandSearchKeywords(const TXMLElement* element, const QString& locale);

struct TSearchEntry {
  TXMLElement* element;
  QString text;
};
using TSearchSnapshot = std::vector<TSearchEntry>;

// The searchable elements of every tree with their expanded keywords.
TSearchSnapshot SnapshotSearch(const std::vector<TXMLElementHolder*>& trees, const QString& locale);

// The elements whose keywords match, in snapshot order; stops with what it has once stopped answers true (asked
// between elements).
std::vector<TXMLElement*> MatchSearch(const TSearchPattern& pattern, const TSearchSnapshot& snapshot,
                                      const std::function<bool()>& stopped);
