/*
 * Masks a session entry by saving its whole attribute list as text in the UNHIDDEN attribute and
 * putting placeholder attributes in its place. Unmasking assigns that saved text back as the
 * attribute list. UnmaskedAttribute reads one saved value without unmasking.
 */
#include "library/HiddenEntries.h"

#include "foundation/xml/XMLModel.h"
#include "library/ContentVocabulary.h"
#include "platform/rtl/StringList.h"

void MaskHiddenSessionEntry(TXMLElement* entry) {
  if (!entry) return;
  const QString kept = entry->Attributes().Text();
  const QString timeStamp = entry->GetAttribute(cv::TIMESTAMP);
  // Both the saved text and the timestamp are read before the clear, so the timestamp is the only
  // original attribute kept beside the placeholders.
  entry->Attributes().Clear();
  entry->SetAttribute(cv::UNHIDDEN, kept);
  entry->SetAttribute(cv::TIMESTAMP, timeStamp);
  entry->SetAttribute(cv::Hidden, cv::Y);
  entry->SetAttribute(cv::DISPLAYNAME, QStringLiteral("Hidden Image"));
  entry->SetAttribute(cv::SHORTDISPLAYNAME, QStringLiteral(" "));
  entry->SetAttribute(cv::FILENAME, QStringLiteral("A hidden image was shown"));
  entry->SetAttribute(cv::EXCLUDEFROMREPORT, cv::Y);
}

void UnmaskHiddenSessionEntry(TXMLElement* entry) {
  if (!IsMaskedSessionEntry(entry)) return;
  TStringList kept;
  kept.SetText(entry->GetAttribute(cv::UNHIDDEN));
  entry->Attributes().Assign(kept);
}

bool IsMaskedSessionEntry(TXMLElement* entry) {
  return entry && entry->hasAttribute(cv::UNHIDDEN);
}

QString UnmaskedAttribute(TXMLElement* entry, const QString& name) {
  TStringList kept;
  // Entry must not be null here, since it is used without the check the other functions make.
  kept.SetText(entry->GetAttribute(cv::UNHIDDEN));
  return kept.Values(name);
}
