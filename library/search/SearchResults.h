// The hits of the last search and the question every list asks of them: did the search find this item?
#pragma once

#include <QSet>
#include <vector>

class TContentStore;
class TXMLElement;
class TXMLGoing;

class TSearchResults {
public:
  void Set(std::vector<TXMLElement*> hits);
  void Clear();
  // A search has delivered hits (none found counts as results too, so the lists show the summary).
  bool Active() const { return fActive; }
  const std::vector<TXMLElement*>& Hits() const { return fHits; }
  // An item of the animations, the pictures or the presentations shown is looked up as it is; a reference
  // elsewhere (a group's member, a presentation's child) through the content item it names, itself when it
  // names none.
  bool Selects(const TContentStore& store, TXMLElement* xml) const;
  // The hits that go are no hits any more; the results stay active.
  void Forget(const TXMLGoing& going);

private:
  bool fActive = false;
  std::vector<TXMLElement*> fHits;
  QSet<const TXMLElement*> fFound;
};
