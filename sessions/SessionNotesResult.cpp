#include "sessions/SessionNotesResult.h"

#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include "platform/rtl/SysUtils.h"
#include "content/ContentVocabulary.h"

namespace {
bool IsItem(const TXMLElement* element) {
  return SameText(element->Name(), cv::MOVIE) || SameText(element->Name(), cv::Image);
}

void Store(const TSessionNotesAnswer& answer, const TUserNotesEntry& entryOf, TXMLRemovals& removals) {
  TXMLElement* subject = answer.subject;
  const bool item = IsItem(subject);
  TXMLElement* target = item ? entryOf(subject, true) : subject;
  if (!target) return;
  if (target->GetAttribute(cv::Name).isEmpty() && !subject->GetAttribute(cv::FILENAME).isEmpty())
    target->SetAttribute(cv::Name, subject->GetAttribute(cv::FILENAME));
  // The child holds the notes from now on: an attribute beside it would be read in their place.
  target->clearAttribute(cv::NOTES);
  TXMLElement* notes = target->GetFirstElementByName(cv::NOTES);
  if (!notes) notes = target->NewElement(cv::NOTES);
  const bool ownTitle = !answer.title.isEmpty() && answer.title != answer.defaultTitle;
  if (!answer.notes.isEmpty() || ownTitle) {
    if (notes->Value() != answer.notes) notes->SetValue(answer.notes);
  } else if (item) {
    removals.Delete(target);
    return;
  } else {
    removals.Delete(notes);
  }
  if (ownTitle)
    target->SetAttribute(cv::DISPLAYNAME, answer.title);
  else
    target->clearAttribute(cv::DISPLAYNAME);
}
} // namespace

TSessionNotesFollowUp SessionNotesResult(const TSessionNotesAnswer& answer, int code, const TUserNotesEntry& entryOf,
                                         TXMLRemovals& removals) {
  TSessionNotesFollowUp followUp;
  const bool stores = code == sncOK || code == sncModeChanged || code == sncApply || code == sncClose;
  if (stores && answer.subject) {
    Store(answer, entryOf, removals);
    // The page shows what was stored, however it was handed over; the automatic save, which comes again and
    // again while the practitioner types, refreshes only what shows.
    followUp.refreshPreview = true;
    followUp.onlyVisiblePart = code == sncApply;
    followUp.saveUserFile = (code == sncOK || code == sncClose) && answer.changed;
  }
  if (code == sncOK || code == sncCancel || code == sncClose) followUp.answer = sncCancel;
  return followUp;
}
