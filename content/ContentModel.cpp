// Item identity and the lookups: localised attributes with %NAME% macros, user notes, references to content
// elements, display names, group lookups and stored selections.
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

// True for text starting with y, Y, t or T: "Yes" and "true" count, while "no" and an empty value
// do not.
bool IsDisabledValue(const QString& value) {
  return !value.isEmpty() && QStringLiteral("yYtT").contains(value.front());
}

namespace {
bool IsElement(TXMLElement* xml, const QString& name) {
  return xml && SameText(xml->Name(), name);
}

// An expansion that keeps growing (macros that refer to each other) ends empty after this many steps or characters.
constexpr int kMaxMacroSteps = 256;
constexpr int kMaxMacroLength = 1 << 20;

// The folder of a file path without its trailing separator; a drive root keeps its backslash.
QString FolderOf(const QString& fileName) {
  QString dir = ExtractFileDir(fileName);
  // "C:\a.jpg" gives "C:", which becomes "C:\".
  if (dir.endsWith(':')) dir += '\\';
  return dir;
}
} // namespace

// Reads the locale's own attribute, then each later locale of the fall-back list, then the bare
// tag. With locale de and fall-back de, en, the tag NOTES tries de_NOTES, en_NOTES and NOTES. The
// text's %NAME% macros are then expanded in place.
QString TContentStore::Realize(const QString& tag, TXMLElement* source, const TContentTranslator* XL) const {
  if (!source) return QString();
  QStringList fallback;
  QString locale;
  QString s;
  if (XL) {
    locale = XL->Locale();
    fallback = XL->LocaleFallback();
    s = source->GetAttributeEx(locale + '_' + tag);
    // A locale missing from its own list gives indexOf -1, so the whole list is tried.
    for (int i = fallback.indexOf(locale) + 1; s.isEmpty() && i < fallback.size(); ++i)
      s = source->GetAttributeEx(fallback[i] + '_' + tag);
  }
  if (s.isEmpty()) s = source->GetAttributeEx(tag);

  // LOCALE gives the trimmed locale. With the list above, LOCALE_TITLE tries de_TITLE and en_TITLE
  // from the current locale on, then TITLE, or _TITLE without a translator. Other names read that
  // attribute, or go through ExpandPath as %name% when it is empty.
  auto macroValue = [&](QString name) {
    static const QString kLocale = QStringLiteral("LOCALE");
    if (name == kLocale) return XL ? Trim(locale) : QString();
    if (name.startsWith(kLocale)) {
      const QString rest = name.mid(kLocale.size());
      for (int i = qMax(0, fallback.indexOf(locale)); i < fallback.size(); ++i) {
        const QString v = source->GetAttributeEx(fallback[i] + rest);
        if (!v.isEmpty()) return v;
      }
      name = XL && rest.startsWith('_') ? rest.mid(1) : rest;
    }
    QString v = source->GetAttributeEx(name);
    if (v.isEmpty()) v = ExpandPath('%' + name + '%');
    return v;
  };

  int steps = 0;
  for (int pos = 0;;) {
    const int open = s.indexOf('%', pos);
    // A lone % at the end, a % without a partner, or %% ends the expansion and keeps the rest of
    // the text as it is.
    if (open < 0 || open == s.size() - 1) break;
    const int close = s.indexOf('%', open + 1);
    if (close < 0) break;
    QString name = s.mid(open + 1, close - open - 1);
    if (name.isEmpty()) break;
    const QString macro = s.mid(open, close - open + 1);
    // %\X% gives \X only when X has a value, so an empty macro leaves no stray separator.
    const bool backslash = name.startsWith('\\');
    if (backslash) name.remove(0, 1);
    QString value = macroValue(name);
    if (backslash && !value.isEmpty()) value.prepend('\\');
    // A value holding its own macro becomes empty. Longer cycles (A gives %B%, B gives %A%) hit
    // the step limit instead, which returns an empty string.
    if (value.contains(macro)) value.clear();
    s.replace(open, macro.size(), value);
    if (++steps > kMaxMacroSteps || s.size() > kMaxMacroLength) return QString();
    // Scanning resumes at the replacement, so with A = x%B% and B = y, %A% becomes x%B% and then
    // xy.
    pos = open;
  }
  return s;
}

// Finds the child with likeMe's element name whose Name equals likeMe's Name, or its FILENAME when
// Name is empty. A level above zero first finds the owner's counterpart, level - 1 steps further
// up, and searches under it. Missing entries are created at each level only with
// createIfNotPresent; otherwise the result is null.
TXMLElement* TContentStore::XMLFromParallel(TXMLElement* parallelXML, TXMLElement* likeMe, bool createIfNotPresent,
                                            int level) const {
  if (!parallelXML || !likeMe) return nullptr;
  TXMLElement* parent = parallelXML;
  if (level > 0) {
    if (auto* owner = dynamic_cast<TXMLElement*>(likeMe->Owner()))
      parent = XMLFromParallel(parallelXML, owner, createIfNotPresent, level - 1);
    if (!parent) return nullptr;
  }
  QString key = likeMe->GetAttribute(cv::Name);
  if (key.isEmpty()) key = likeMe->GetAttribute(cv::FILENAME);
  for (TXMLElement* c = parent->GetFirstElementByName(likeMe->Name()); c; c = parent->GetNextElementByName(c))
    if (c->GetAttribute(cv::Name) == key) return c;
  if (!createIfNotPresent) return nullptr;
  // The entry carries the key it is found by, also for a picture known only by its file.
  TXMLElement* entry = parent->NewElement(likeMe->Name());
  entry->SetAttribute(cv::Name, key);
  return entry;
}

TXMLElement* TContentStore::ReferenceList(const QString& element) const {
  if (SameText(element, cv::Image)) return PredefinedImagesXML;
  if (SameText(element, cv::MOVIE)) return MoviesXML;
  if (SameText(element, cv::PRESENTATION)) return AllPresentationsXML;
  return nullptr;
}

// The definition with the same element name and exactly the same Name, or null.
TXMLElement* TContentStore::IndirectXMLFromXML(TXMLElement* xml) const {
  TXMLElement* list = xml ? ReferenceList(xml->Name()) : nullptr;
  if (!list) return nullptr;
  const QString name = xml->GetAttribute(cv::Name);
  for (TXMLElement* c = list->GetFirstElementByName(xml->Name()); c; c = list->GetNextElementByName(c))
    if (c->GetAttribute(cv::Name) == name) return c;
  return nullptr;
}

// A movie or picture read with allowUser takes the user's note entry (never created here) and,
// failing that, its definition. The element's own attributes are then not read.
QString TContentStore::NotesFromXML(TXMLElement* xml, const QString& tag, bool allowUser) const {
  if (!xml) return QString();
  const TContentTranslator* XL = Services().LookupTranslator();
  TXMLElement* source = xml;
  if (allowUser && (IsElement(xml, cv::MOVIE) || IsElement(xml, cv::Image)))
    source = XMLFromParallel(userNotesXML, xml, false, 0);
  QString s = Realize(tag, source, XL);
  if (s.isEmpty()) {
    source = IndirectXMLFromXML(xml);
    s = Realize(tag, source, XL);
    // A localised text starting with '_' is read again without the translator.
    if (s.startsWith('_')) s = Realize(tag, source, nullptr);
  }
  s = CheckIndirect(s);
  // A leading '_' after CheckIndirect marks an indirect file that could not be read, so the
  // unlocalised text of the same source is tried.
  if (s.startsWith('_')) s = CheckIndirect(Realize(tag, source, nullptr));
  return s;
}

// The user's note entry counts only when it holds the tag as an attribute or a child element.
// Otherwise the definition is read, and without one the element itself. fallBackToSelf rereads the
// element when that gave nothing; no indirect file is read here.
QString TContentStore::IndirectAttributeFromXML(TXMLElement* xml, const QString& tag, bool localise,
                                                bool fallBackToSelf, int level) const {
  if (!xml) return QString();
  TXMLElement* source = XMLFromParallel(userNotesXML, xml, false, level);
  if (source && !source->hasAttribute(tag) && !source->GetFirstElementByName(tag)) source = nullptr;
  if (!source) source = IndirectXMLFromXML(xml);
  if (!source) source = xml;
  const TContentTranslator* XL = localise ? Services().LookupTranslator() : nullptr;
  QString s = Realize(tag, source, XL);
  if (s.isEmpty() && fallBackToSelf) s = Realize(tag, xml, XL);
  return s;
}

// DISPLAYNAME, then SHORTDISPLAYNAME, then Name; an album with none of them takes the folder of
// its first child's FILENAME.
QString TContentStore::DisplayNameFromXML(TXMLElement* xml) const {
  if (!xml) return QString();
  QString s = IndirectAttributeFromXMLdefault(xml, cv::DISPLAYNAME);
  if (s.isEmpty()) s = IndirectAttributeFromXMLdefault(xml, cv::SHORTDISPLAYNAME);
  if (s.isEmpty()) s = IndirectAttributeFromXMLdefault(xml, cv::Name);
  if (s.isEmpty() && IsElement(xml, cv::ALBUM) && xml->ElementCount() > 0)
    s = FolderOf(xml->GetElement(0)->GetAttribute(cv::FILENAME));
  return s;
}

TXMLElement* TContentStore::LookupXML(TXMLElement* lookfor, TXMLElement* source) const {
  if (!lookfor || !source) return nullptr;
  const QString name = lookfor->GetAttributeEx(cv::Name);
  for (TXMLElement* c = source->GetFirstElementByName(lookfor->Name()); c; c = source->GetNextElementByName(c))
    if (AnsiSameText(c->GetAttributeEx(cv::Name), name)) return c;
  return nullptr;
}

// Other elements, null included, give nilMovieXML rather than null.
TXMLElement* TContentStore::LookupXML(TXMLElement* lookfor) const {
  if (IsElement(lookfor, cv::MOVIE)) return LookupXML(lookfor, MoviesXML);
  if (IsElement(lookfor, cv::Image)) return LookupXML(lookfor, PredefinedImagesXML);
  return nilMovieXML;
}

// Returns the member from the first group that holds one, not the group itself. Groups are named
// by the element name followed by cv::GROUP.
TXMLElement* TContentStore::LookupXMLGroup(TXMLElement* lookfor) const {
  TXMLElement* groups = nullptr;
  if (IsElement(lookfor, cv::MOVIE))
    groups = MovieGroupsXML;
  else if (IsElement(lookfor, cv::Image))
    groups = ImageGroupsXML;
  if (!groups) return nullptr;
  const QString groupName = lookfor->Name() + cv::GROUP;
  for (TXMLElement* g = groups->GetFirstElementByName(groupName); g; g = groups->GetNextElementByName(g))
    if (TXMLElement* member = LookupXML(lookfor, g)) return member;
  return nullptr;
}

// The key element\file, or element\name without a file, which ItemFromKey splits at its first
// backslash.
QString TContentStore::getMovieName(TXMLElement* xml) {
  if (!xml) return QString();
  QString key = xml->GetAttribute(cv::FILENAME);
  if (key.isEmpty()) key = xml->GetAttribute(cv::Name);
  return xml->Name() + '\\' + key;
}

QString TContentStore::getSequenceName(TXMLElement* xml) {
  if (!xml) return QString();
  QString key = xml->GetAttribute(cv::Name);
  if (key.isEmpty() && IsElement(xml, cv::ALBUM)) key = ExtractFilePath(xml->GetAttribute(cv::FOLDER));
  return xml->Name() + '\\' + key;
}

QString TContentStore::effectivetagSequence() const {
  return fCurrent.SequenceIsPresentation() ? cv::PRESENTATION : cv::SEQUENCE;
}

QString TContentStore::effectivetagSequences() const {
  return fCurrent.SequenceIsPresentation() ? cv::PRESENTATIONS : cv::SEQUENCES;
}

TXMLElement* GetOrCreateChild(TXMLElementHolder* parent, const QString& name) {
  if (!parent) return nullptr;
  TXMLElement* child = parent->GetFirstElementByName(name);
  return child ? child : parent->NewElement(name);
}
