// Presentations in the trees: the blank one that ends the list, automatic names, renaming and duplicating.
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/UniqueNames.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

namespace {
const QString kNewPresentation = QStringLiteral("New Presentation");

bool IsBlank(TXMLElement* e, const QString& tag) {
  return e && SameText(e->Name(), tag) && e->GetAttribute(cv::Name).isEmpty() && e->ElementCount() == 0;
}
} // namespace

// Repeats a walk over the tag's children until a walk makes no change, since a move or a delete
// leaves the walk's position invalid. Unnamed children with items get a unique translated name;
// each unnamed empty one not already last is moved to the end, or deleted when the last child is
// already blank.
void TContentStore::CheckBlankSequence(TXMLElement* list, const QString& tag) {
  if (!list) return;
  bool named = false;
  for (bool again = true; again;) {
    again = false;
    for (TXMLElement* e = list->GetFirstElementByName(tag); e; e = list->GetNextElementByName(e)) {
      if (!e->GetAttribute(cv::Name).isEmpty()) continue;
      if (e->ElementCount() > 0) {
        e->SetAttribute(cv::Name, MakeUniqueElementName(list, Services().Xlate(kNewPresentation)));
        named = true;
        continue;
      }
      const int last = list->ElementCount() - 1;
      if (list->GetElement(last) == e) break;
      // One blank is enough: a second one is dropped rather than moved behind the first for ever.
      if (IsBlank(list->GetElement(last), tag))
        Removals().Delete(e);
      else
        list->Move(list->IndexOfElement(e), last);
      again = true;
      break;
    }
  }
  // An empty list, or one whose last child is named or has items, gets a fresh blank appended, so
  // the list ends with one.
  if (!IsBlank(list->ElementCount() > 0 ? list->GetElement(list->ElementCount() - 1) : nullptr, tag))
    list->NewElement(tag);
  // A presentation that got its first item has a name now, which the user file keeps.
  if (named) UserDataChanged();
}

// Deletes an emptied presentation only while its name is automatic, in English or translated: the
// base alone, or followed by spaces and a bracketed number such as "New Presentation (3)". A
// renamed one such as "Trip" is kept and false returned.
bool TContentStore::CheckXMLSourceAfterRemove(TXMLElement* presentation) {
  if (!presentation || presentation->ElementCount() > 0) return false;
  auto automatic = [](const QString& base) {
    return QRegularExpression('^' + QRegularExpression::escape(base) + QStringLiteral("( *\\(\\d*\\)){0,1}$"));
  };
  const QString name = presentation->GetAttribute(cv::Name);
  if (!automatic(kNewPresentation).match(name).hasMatch() &&
      !automatic(Services().Xlate(kNewPresentation)).match(name).hasMatch())
    return false;
  Removals().Delete(presentation);
  return true;
}

QString TContentStore::RenamePresentation(TXMLElement* presentation, const QString& text) {
  if (!presentation) return text;
  QString caption = text;
  if (caption != presentation->GetAttribute(cv::Name)) {
    // Without this, the presentation's own old DISPLAYNAME would count as taken, so renaming
    // "trip" to "Trip" would give "Trip (1)".
    presentation->clearAttribute(cv::DISPLAYNAME);
    caption = MakeUniqueAttributeValue(presentation->Owner(), caption, cv::DISPLAYNAME);
  }
  presentation->SetAttribute(cv::Name, caption);
  presentation->SetAttribute(cv::SHORTDISPLAYNAME, caption);
  presentation->SetAttribute(cv::DISPLAYNAME, caption);
  UserDataChanged();
  return caption;
}

TXMLElement* TContentStore::DuplicatePresentation(TXMLElement* source) {
  if (!source) return nullptr;
  const QString tag = effectivetagSequence();
  const bool samekind = SameText(source->Name(), tag) && source->Owner();
  TXMLElementHolder* list = samekind ? source->Owner() : effectiveSequencesXML();
  if (!list) return nullptr;
  TXMLElement* copy = source->Clone();
  const QString displayName = DisplayNameFromXML(source);
  // Backwards because each clear shifts the later attributes down; every attribute whose name ends
  // with the DISPLAYNAME name goes, so no display text of the source survives.
  for (int i = copy->Attributes().Count() - 1; i >= 0; --i) {
    const QString attribute = copy->Attributes().Names(i);
    if (attribute.endsWith(cv::DISPLAYNAME, Qt::CaseInsensitive)) copy->clearAttribute(attribute);
  }
  if (LoggingEnabled) LogLine("Duplicate presentation: " + source->GetAttribute(cv::Name));
  // Unique among the list's DISPLAYNAMEs: duplicating "Trip" beside itself gives "Trip (1)", and a
  // copy of "Trip (1)" gives "Trip (2)" when that is free.
  copy->SetAttribute(cv::DISPLAYNAME, MakeUniqueAttributeValue(list, displayName, cv::DISPLAYNAME));
  copy->SetAttribute(cv::SHORTDISPLAYNAME,
                     MakeUniqueAttributeValue(list, copy->GetAttribute(cv::DISPLAYNAME), cv::SHORTDISPLAYNAME));
  copy->SetAttribute(cv::Name, MakeUniqueElementName(list, source->GetAttribute(cv::Name)));
  if (samekind)
    list->InsertElementAfter(source, copy);
  else {
    copy->SetName(tag);
    list->AddElement(copy);
    // The appended copy now follows the list's blank, which this moves back to the end.
    if (auto* element = dynamic_cast<TXMLElement*>(list)) CheckBlankSequence(element, tag);
  }
  UserDataChanged();
  return copy;
}
