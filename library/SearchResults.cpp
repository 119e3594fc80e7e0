/*
 * Holds a search's hits: Set stores them with a lookup set, Selects tests an element against that
 * set, and Forget drops hits an XML removal takes, rebuilding the set only if any went.
 */
#include "library/SearchResults.h"

#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"

void TSearchResults::Set(std::vector<TXMLElement*> hits) {
  fHits = std::move(hits);
  fFound = QSet<const TXMLElement*>(fHits.begin(), fHits.end());
  fActive = true;
}

void TSearchResults::Clear() {
  fHits.clear();
  fFound.clear();
  fActive = false;
}

bool TSearchResults::Selects(const TContentStore& store, TXMLElement* xml) const {
  if (!fActive || !xml) return false;
  const TXMLElementHolder* owner = xml->Owner();
  const TXMLElement* item = xml;
  // A movie or image owned by none of the store's three lists is matched through the element the
  // store looks up for it, when there is one.
  if (owner != store.MoviesXML && owner != store.PredefinedImagesXML && owner != store.PresentationsXML &&
      (xml->Name() == cv::MOVIE || xml->Name() == cv::Image))
    if (const TXMLElement* content = store.LookupXML(xml)) item = content;
  return fFound.contains(item);
}

void TSearchResults::Forget(const TXMLGoing& going) {
  if (std::erase_if(fHits, [&going](const TXMLElement* hit) { return going.Takes(hit); }) > 0)
    fFound = QSet<const TXMLElement*>(fHits.begin(), fHits.end());
}
