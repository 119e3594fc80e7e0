/*
 * Masking replaces all of a session entry's attributes with a fixed placeholder set plus its
 * TIMESTAMP, and stores the old ones as text in UNHIDDEN. Unmasking parses that text back and
 * assigns it whole. KeptText and KeptAttributes are the two directions of that text, and the only
 * place where values holding line breaks are encoded and decoded. An entry counts as masked
 * exactly while it has UNHIDDEN.
 */
#include "content/HiddenEntries.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/StringList.h"

#include <QByteArray>

namespace {
// A kept value that holds a line break is stored as name@b64=<base64 of its UTF-8>, so that it stays on its line.
const QString kBase64Mark = QStringLiteral("@b64");

QString KeptText(const TXMLElement* entry) {
  const TStringList& attributes = entry->Attributes();
  QStringList lines;
  for (int i = 0; i < attributes.Count(); ++i) {
    const QString value = attributes.ValueFromIndex(i);
    // SetText splits the stored text at line breaks, so a value holding one would come back as
    // several lines; e.g. Note = "a\nb" is kept as Note@b64=YQpi.
    if (value.contains('\r') || value.contains('\n'))
      lines << attributes.Names(i) + kBase64Mark + '=' + QString::fromLatin1(value.toUtf8().toBase64());
    else
      lines << attributes[i];
  }
  return lines.join(QStringLiteral("\r\n"));
}

// The attributes as they were before masking.
TStringList KeptAttributes(const TXMLElement* entry) {
  TStringList kept;
  kept.SetText(entry->GetAttribute(cv::UNHIDDEN));
  for (int i = 0; i < kept.Count(); ++i) {
    const QString name = kept.Names(i);
    if (!name.endsWith(kBase64Mark)) continue;
    const QByteArray value = QByteArray::fromBase64(kept.ValueFromIndex(i).toLatin1());
    kept.SetStrings(i, name.chopped(kBase64Mark.size()) + '=' + QString::fromUtf8(value));
  }
  return kept;
}
} // namespace

void MaskHiddenSessionEntry(TXMLElement* entry) {
  if (!entry) return;
  const QString kept = KeptText(entry);
  // Read before Clear and set again in the clear, since the session log is pruned by TIMESTAMP and
  // an entry without one reads as 0.
  const QString timeStamp = entry->GetAttribute(cv::TIMESTAMP);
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
  entry->Attributes().Assign(KeptAttributes(entry));
}

bool IsMaskedSessionEntry(TXMLElement* entry) {
  return entry && entry->hasAttribute(cv::UNHIDDEN);
}

QString UnmaskedAttribute(TXMLElement* entry, const QString& name) {
  return KeptAttributes(entry).Values(name);
}
