/*
 * Carries out drag-and-drop edits on the store's presentation list: reordering presentations,
 * moving an item within one, moving it between user presentations, copying items in from other
 * lists, and removing one. Drop checks compatibility and routes to Reorder, MoveWithin, Between or
 * Add. Each returns a TDropOutcome with done set and the item and presentation touched, and it
 * carries a usage text only when something changed. Between and Remove go through AfterRemove,
 * which asks the store whether the source list goes and moves the current selection when it does.
 */
#include "library/PresentationDrop.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Gives nil for a nil element or an owner that is not an element.
TXMLElement* OwnerOf(const TXMLElement* e) {
  return e ? dynamic_cast<TXMLElement*>(e->Owner()) : nullptr;
}

// Puts the element after the reference, or first when the reference is not one of the presentation's items.
void InsertAfter(TXMLElement* presentation, TXMLElement* reference, TXMLElement* e) {
  // A reference equal to the element itself also counts as no reference.
  if (reference && reference != e && OwnerOf(reference) == presentation)
    presentation->InsertElementAfter(reference, e);
  else
    presentation->InsertElementBefore(nullptr, e);
}
} // namespace

// True only for an item whose owner is a sequence-tagged child of the effective sequences list.
bool TPresentationDrop::InUserPresentation(const TXMLElement* item) const {
  const TXMLElement* presentation = OwnerOf(item);
  return presentation && fStore.effectiveSequencesXML() && presentation->Owner() == fStore.effectiveSequencesXML() &&
         SameText(presentation->Name(), fStore.effectivetagSequence());
}

TDropOutcome TPresentationDrop::Drop(TXMLElement* source, TVelmoraDragType dragType, TXMLElement* target,
                                     TXMLElement* reference) {
  const QString tag = fStore.effectivetagSequence(), tags = fStore.effectivetagSequences();
  TXMLElement* list = fStore.effectiveSequencesXML();
  // An empty outcome, done unset, means nothing was changed.
  if (!list || !CheckDropCompatibility(source, target, tag, tags)) return {};
  if (dragType == dtOrderSequences)
    return target == list && OwnerOf(source) == list ? Reorder(source, reference) : TDropOutcome{};
  // A tile let go over the list itself goes to the end of the presentation above the pointer (else the last).
  TXMLElement* presentation = target;
  if (target == list) {
    // A reference among the list's presentations picks that presentation, else the last one is
    // picked. The new reference is its last item, or the presentation itself when empty, which
    // InsertAfter then treats as "first".
    presentation = OwnerOf(reference) == list ? reference : list->GetLastElementByName(tag);
    reference = presentation && presentation->ElementCount() > 0
                    ? presentation->GetElement(presentation->ElementCount() - 1)
                    : presentation;
  }
  if (!presentation || OwnerOf(presentation) != list || !SameText(presentation->Name(), tag)) return {};
  // Within the same presentation the item is moved, never copied.
  if (OwnerOf(source) == presentation) return MoveWithin(source, reference);
  // Only a user presentation gives its tile away; a tile of any other list is copied.
  if (InUserPresentation(source)) return Between(source, presentation, reference);
  return Add(source, presentation, reference);
}

TDropOutcome TPresentationDrop::Reorder(TXMLElement* presentation, TXMLElement* reference) {
  TXMLElement* list = OwnerOf(presentation);
  if (OwnerOf(reference) != list) return {};
  const int from = list->IndexOfElement(presentation);
  const int to = list->IndexOfElement(reference);
  // For example, a presentation at 2 dropped on a reference at 5 goes to index 4, and one at 5
  // dropped on 2 goes to 2.
  return MoveTo(presentation, to > from ? to - 1 : to, QStringLiteral("Drag: reorder Presentations"));
}

// A reference outside the presentation sends the item to index 0. For example, item 5 with
// reference 2 goes to 3, and item 2 with reference 5 goes to 5.
TDropOutcome TPresentationDrop::MoveWithin(TXMLElement* item, TXMLElement* reference) {
  TXMLElement* presentation = OwnerOf(item);
  const int from = presentation->IndexOfElement(item);
  int to = 0;
  if (OwnerOf(reference) == presentation) {
    to = presentation->IndexOfElement(reference);
    if (from > to) ++to;
  }
  return MoveTo(item, to, QStringLiteral("Drag: reorder Presentation"));
}

TDropOutcome TPresentationDrop::MoveTo(TXMLElement* e, int to, const QString& usage) {
  TXMLElement* holder = OwnerOf(e);
  const int from = holder->IndexOfElement(e);
  TDropOutcome outcome;
  outcome.done = true;
  outcome.item = e;
  outcome.presentation = holder;
  // An unmoved element still reports done, but with an empty usage.
  if (to != from) {
    holder->Move(from, to);
    outcome.usage = usage;
  }
  return outcome;
}

TDropOutcome TPresentationDrop::Add(TXMLElement* item, TXMLElement* presentation, TXMLElement* reference) {
  TXMLElement* copy = item->Clone();
  InsertAfter(presentation, reference, copy);
  TDropOutcome outcome;
  outcome.done = true;
  outcome.usage = QStringLiteral("Drag: add to Presentation");
  // Set only for an Image whose owner is an ALBUM.
  outcome.albumPicture = SameText(item->Name(), cv::Image) && OwnerOf(item) && OwnerOf(item)->Name() == cv::ALBUM;
  outcome.item = copy;
  outcome.presentation = presentation;
  return outcome;
}

TDropOutcome TPresentationDrop::Between(TXMLElement* item, TXMLElement* presentation, TXMLElement* reference) {
  TXMLElement* from = OwnerOf(item);
  // The item is taken out of its source before insertion, so it never has two owners.
  from->RemoveElement(item);
  InsertAfter(presentation, reference, item);
  TDropOutcome outcome;
  outcome.done = true;
  outcome.usage = QStringLiteral("Drag: between Presentations");
  outcome.item = item;
  outcome.presentation = presentation;
  outcome.listRemoved = AfterRemove(from, presentation);
  return outcome;
}

bool TPresentationDrop::AfterRemove(TXMLElement* presentation, TXMLElement* replacementList) {
  // Read before the check, which may remove the presentation.
  const bool current = fStore.Current().List() == presentation;
  if (!fStore.CheckXMLSourceAfterRemove(presentation)) return false;
  if (current) fStore.Current().Select(replacementList, fStore.Current().Item());
  return true;
}

TDropOutcome TPresentationDrop::Remove(TXMLElement* item, TXMLElement*& lastShown) {
  if (!InUserPresentation(item)) return {};
  TXMLElement* presentation = OwnerOf(item);
  // Without the presentation the viewer falls back to the first animation group, else to the nil items.
  TXMLElement* group = fStore.MovieGroupsXML ? fStore.MovieGroupsXML->GetFirstElementByName(cv::MOVIEGROUP) : nullptr;
  TXMLElement* fallbackList = group ? group : fStore.nilSequenceXML;
  if (fStore.Current().Item() == item) {
    // Removing a presentation's only item selects the fallback list's first movie, or the nil
    // movie. Otherwise it selects the previous item, or the next one when the item is first.
    if (presentation->ElementCount() == 1) {
      TXMLElement* first = group ? group->GetFirstElementByName(cv::MOVIE) : nullptr;
      fStore.Current().Select(fallbackList, first ? first : fStore.nilMovieXML);
    } else {
      const int at = presentation->IndexOfElement(item);
      fStore.Current().Select(fStore.Current().List(), presentation->GetElement(at == 0 ? 1 : at - 1));
    }
  }
  // lastShown moves to the item's group when the store finds one, else to the current item.
  if (lastShown == item) {
    TXMLElement* member = fStore.LookupXMLGroup(item);
    lastShown = member ? member : fStore.Current().Item();
  }
  fStore.Removals().Delete(item);
  TDropOutcome outcome;
  outcome.done = true;
  outcome.usage = QStringLiteral("Drag: remove from Presentation");
  outcome.presentation = presentation;
  outcome.listRemoved = AfterRemove(presentation, fallbackList);
  // A removed presentation is not reported back.
  if (outcome.listRemoved) outcome.presentation = nullptr;
  return outcome;
}
