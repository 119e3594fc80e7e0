/*
 * Reads, counts and switches the update marks through the content store. Reads go through
 * IndirectAttributeFromXML, with level 0 for the item and group marks and level 1 for the order
 * mark, which belongs to an item within its group. Writes go to the user-notes entry that
 * XMLFromParallel returns for the same level. The counts feed the badges, and CountText turns them
 * into text.
 */
#include "library/UpdateMarkers.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"

namespace {
bool IsYes(const QString& value) {
  return SameText(value, cv::YES);
}

constexpr int kMaxShownCount = 9;
} // namespace

// The level picks the parallel entry: 0 is the item's own entry, 1 is the item within its group.
// When no entry comes back, nothing is written.
void TUpdateMarkers::SetMark(TXMLElement* item, const QString& mark, int level, bool reset) {
  TXMLElement* entry = fStore.XMLFromParallel(fStore.userNotesXML, item, true, level);
  if (!entry) return;
  // Clearing the attribute lets the content's own mark show through again, while "NO" overrides
  // it.
  if (reset)
    entry->clearAttribute(mark);
  else
    entry->SetAttribute(mark, cv::NO);
}

void TUpdateMarkers::ResetIsUpdate(TXMLElement* item, bool reset) {
  SetMark(item, cv::ISUPDATE, 0, reset);
}

void TUpdateMarkers::ResetIsSeqUpdate(TXMLElement* item, bool reset) {
  SetMark(item, cv::ISSEQUPDATE, 0, reset);
}

void TUpdateMarkers::ResetIsMoved(TXMLElement* item, bool reset) {
  SetMark(item, cv::ISMOVED, 1, reset);
}

void TUpdateMarkers::SetUpdateSignals(bool clear) {
  // A list that is missing is skipped by the loop condition, which tests it before each step.
  for (TXMLElement* list : {fStore.MovieGroupsXML, fStore.ImageGroupsXML, fStore.PresentationsXML, fStore.SequencesXML})
    for (int i = 0; list && i < list->ElementCount(); ++i) {
      TXMLElement* group = list->GetElement(i);
      // Only groups whose mark reads "YES" are touched, so groups that were never marked get no
      // user-notes entry created for them.
      if (IsYes(fStore.IndirectAttributeFromXML(group, cv::ISSEQUPDATE, false, false, 0)))
        ResetIsSeqUpdate(group, clear);
      // The order mark lives on the member within its group, so the group's members are visited for it.
      for (int m = 0; m < group->ElementCount(); ++m)
        if (IsItemMoved(group->GetElement(m))) ResetIsMoved(group->GetElement(m), clear);
    }
  // For movies and predefined images, only updated items are visited, and both their update mark
  // and their order mark are reset.
  for (TXMLElement* list : {fStore.MoviesXML, fStore.PredefinedImagesXML})
    for (int i = 0; list && i < list->ElementCount(); ++i) {
      TXMLElement* item = list->GetElement(i);
      if (!IsYes(fStore.IndirectAttributeFromXML(item, cv::ISUPDATE, false, false, 0))) continue;
      ResetIsUpdate(item, clear);
      ResetIsMoved(item, clear);
    }
}

bool TUpdateMarkers::IsGroupUpdated(TXMLElement* group) const {
  return IsYes(fStore.IndirectAttributeFromXML(group, cv::ISSEQUPDATE, false, true, 0));
}

bool TUpdateMarkers::IsItemUpdated(TXMLElement* item) const {
  return IsYes(fStore.IndirectAttributeFromXML(item, cv::ISUPDATE, false, true, 0));
}

bool TUpdateMarkers::IsItemMoved(TXMLElement* item) const {
  return IsYes(fStore.IndirectAttributeFromXML(item, cv::ISMOVED, false, true, 1));
}

// A member that is both updated and moved counts once. For example, an updated group whose members
// are updated, moved and both counts 1 + 3 = 4.
int TUpdateMarkers::CountGroup(TXMLElement* group) const {
  int count = IsGroupUpdated(group) ? 1 : 0;
  for (int i = 0; i < group->ElementCount(); ++i) {
    TXMLElement* member = group->GetElement(i);
    if (IsItemUpdated(member) || IsItemMoved(member)) ++count;
  }
  return count;
}

int TUpdateMarkers::CountChanges(TXMLElement* groups) const {
  int count = 0;
  // A null list counts 0.
  for (int i = 0; groups && i < groups->ElementCount(); ++i)
    count += CountGroup(groups->GetElement(i));
  return count;
}

// Each member of a feature set is resolved to the presentation it references; members that resolve
// to nothing are skipped. UPDATES is written as a decimal string, even when it is 0.
void TUpdateMarkers::CountFeatureSets() const {
  TXMLElement* features = fStore.FeaturesXML;
  for (int i = 0; features && i < features->ElementCount(); ++i) {
    TXMLElement* feature = features->GetElement(i);
    int count = 0;
    for (int m = 0; m < feature->ElementCount(); ++m)
      if (TXMLElement* presentation = fStore.IndirectXMLFromXML(feature->GetElement(m)))
        count += CountGroup(presentation);
    feature->SetAttribute(QStringLiteral("UPDATES"), QString::number(count));
  }
}

QString TUpdateMarkers::CountText(int count) {
  // For example, 9 gives "9" and 10 gives "9+".
  return count > kMaxShownCount ? QStringLiteral("9+") : QString::number(count);
}

bool TUpdateMarkers::HasChangedMember(TXMLElement* group) const {
  for (int i = 0; group && i < group->ElementCount(); ++i) {
    TXMLElement* member = group->GetElement(i);
    // The first changed member ends the search.
    if (IsYes(fStore.IndirectAttributeFromXML(member, cv::ISUPDATE, false, false, 0)) ||
        IsYes(fStore.IndirectAttributeFromXML(member, cv::ISMOVED, false, true, 1)))
      return true;
  }
  return false;
}

bool TUpdateMarkers::ResetOrderChanged(TXMLElement* group) {
  bool any = false;
  for (int i = 0; group && i < group->ElementCount(); ++i) {
    TXMLElement* member = group->GetElement(i);
    // Any value of the order mark counts here, even "NO". A member already at "NO" is written "NO"
    // again and still makes the result true.
    if (fStore.IndirectAttributeFromXML(member, cv::ISMOVED, false, true, 1).isEmpty()) continue;
    ResetIsMoved(member, false);
    any = true;
  }
  return any;
}

bool TUpdateMarkers::ClearGroupUpdate(TXMLElement* group) {
  if (!group || !IsGroupUpdated(group)) return false;
  // A group counts as a user presentation when its owner is the sequences list.
  if (group->Owner() == fStore.SequencesXML)
    group->SetAttribute(cv::ISSEQUPDATE, cv::NO);
  else
    ResetIsSeqUpdate(group, false);
  return true;
}

void TUpdateMarkers::ToggleItemMark(TXMLElement* item, bool moved) {
  TXMLElement* entry = fStore.XMLFromParallel(fStore.userNotesXML, item, true, moved ? 1 : 0);
  if (!entry) return;
  const QString& mark = moved ? cv::ISMOVED : cv::ISUPDATE;
  // The comparison is exact and case-sensitive, unlike IsYes, so "yes" turns into "YES".
  entry->SetAttribute(mark, entry->GetAttribute(mark) == cv::YES ? cv::NO : cv::YES);
}

void TUpdateMarkers::ToggleGroupUpdate(TXMLElement* group) {
  TXMLElement* entry = group && group->Owner() == fStore.SequencesXML
                           ? group
                           : fStore.XMLFromParallel(fStore.userNotesXML, group, true, 0);
  if (!entry) return;
  // Turning the mark off removes the attribute rather than writing "NO".
  if (entry->GetAttribute(cv::ISSEQUPDATE) == cv::YES)
    entry->clearAttribute(cv::ISSEQUPDATE);
  else
    entry->SetAttribute(cv::ISSEQUPDATE, cv::YES);
}
