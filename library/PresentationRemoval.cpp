/*
 * Works out the list, item and last-shown item that replace those inside a deleted presentation,
 * without changing the store; the caller applies the result. Only elements whose owner is the
 * presentation itself count as inside it.
 */
#include "library/PresentationRemoval.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The nearest sibling before the presentation of its own kind; nothing for the first.
TXMLElement* PreviousPresentation(TXMLElement* presentation) {
  TXMLElementHolder* list = presentation->Owner();
  // Earlier siblings of another kind are skipped. A presentation with no owner has no previous
  // one.
  for (int i = list ? list->IndexOfElement(presentation) - 1 : -1; i >= 0; --i)
    if (TXMLElement* e = list->GetElement(i); SameText(e->Name(), presentation->Name())) return e;
  return nullptr;
}
} // namespace

TAfterRemoval AfterRemoval(const TContentStore& store, TXMLElement* presentation, TXMLElement* shown,
                           TXMLElement* fallback) {
  const auto inside = [presentation](const TXMLElement* e) { return e && e->Owner() == presentation; };
  TAfterRemoval after{store.Current().List(), store.Current().Item(), shown};
  if (inside(after.item)) {
    TXMLElement* entry = store.LookupXML(after.item);
    // A current item inside falls back to its content entry, else to the nil movie.
    after.item = entry ? entry : store.nilMovieXML;
  }
  if (after.list == presentation) {
    TXMLElement* previous = PreviousPresentation(presentation);
    after.list = previous ? previous : fallback ? fallback : store.nilSequenceXML;
    const bool items = after.list && after.list != store.nilSequenceXML && after.list->ElementCount() > 0;
    // When the current list changes, the item becomes the first item of the new list. It is the
    // nil movie when that list is the nil list or empty, and this overrides any entry chosen
    // above.
    after.item = items ? after.list->GetElement(0) : store.nilMovieXML;
  }
  if (inside(after.shown)) {
    TXMLElement* member = store.LookupXMLGroup(after.shown);
    // The last-shown item takes its content group's member, else the current item as settled
    // above.
    after.shown = member ? member : after.item;
  }
  return after;
}
