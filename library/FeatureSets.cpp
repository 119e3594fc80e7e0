/*
 * Picks the feature set whose presentations are shown and lists the sets' display names. The
 * chosen set becomes PresentationsXML, its owned copies of presentations that also exist among all
 * presentations are swapped for the shared ones, and the presentation to show information for is
 * found by name.
 */
#include "library/FeatureSets.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"

namespace {
TXMLElement* FindSet(const TContentStore& store, const QString& name) {
  if (name.isEmpty()) return nullptr;
  for (TXMLElement* set = store.FeaturesXML->GetFirstElementByName(cv::FEATURE); set;
       set = store.FeaturesXML->GetNextElementByName(set))
    if (set->GetAttribute(cv::Name) == name || store.DisplayNameFromXML(set) == name) return set;
  return nullptr;
}

TXMLElement* SharedPresentation(const TContentStore& store, const QString& name) {
  if (!store.AllPresentationsXML) return nullptr;
  for (int i = 0; i < store.AllPresentationsXML->ElementCount(); ++i)
    if (TXMLElement* p = store.AllPresentationsXML->GetElement(i);
        p->Name() == cv::PRESENTATION && p->GetAttribute(cv::Name) == name)
      return p;
  return nullptr;
}
} // namespace

TFeatureSetChoice SelectFeatureSet(TContentStore& store, const QString& wanted, TXMLElement* previous) {
  TFeatureSetChoice choice;
  if (!store.FeaturesXML) return choice;
  TXMLElement* set = FindSet(store, wanted);
  if (!set && previous) set = FindSet(store, previous->GetAttribute(cv::Name));
  // Order of choice: the wanted name, then the previous set's name, then the first set.
  if (!set) set = store.FeaturesXML->GetFirstElementByName(cv::FEATURE);
  // Without sets every presentation is shown.
  if (!set) {
    store.PresentationsXML = store.AllPresentationsXML;
    return choice;
  }
  choice.set = set;
  store.PresentationsXML = set;

  QString infoName;
  // The set's parallel in the user's notes names the info presentation; failing that, the name of
  // the set's first child is used.
  if (TXMLElement* notes = store.XMLFromParallel(store.userNotesXML, set, true, 0))
    infoName = notes->GetAttribute(cv::SEQUENCEATTR);
  if (infoName.isEmpty() && set->ElementCount() > 0) infoName = set->GetElement(0)->GetAttribute(cv::Name);

  for (int i = 0; i < set->ElementCount(); ++i) {
    TXMLElement* reference = set->GetElement(i);
    // A child the set does not own is already a shared presentation.
    if (reference->Owner() == set)
      if (TXMLElement* shared = SharedPresentation(store, reference->GetAttribute(cv::Name))) {
        // The removal is announced before the copy is deleted so holders can let go of it; the
        // shared presentation takes the same index, keeping the set's order.
        store.Removals().Tell(TXMLGoing(reference));
        set->setElement(i, shared);
        delete reference;
        reference = shared;
      }
    // Checked after the swap, so the info presentation is the shared element when one replaced the
    // copy; the first match wins.
    if (!choice.infoPresentation && reference->GetAttribute(cv::Name) == infoName) choice.infoPresentation = reference;
  }
  return choice;
}

QStringList FeatureSetNames(const TContentStore& store) {
  QStringList names;
  if (!store.FeaturesXML) return names;
  for (TXMLElement* set = store.FeaturesXML->GetFirstElementByName(cv::FEATURE); set;
       set = store.FeaturesXML->GetNextElementByName(set))
    names << store.DisplayNameFromXML(set);
  return names;
}
