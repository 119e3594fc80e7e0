/*
 * Holds one language's texts as an ordered list of entries, each with a key, a base text and a
 * translation, loaded from and saved to XML language files. LoadFromFile reads the file through
 * ReadLanguageFile, picks each ITEM's text for the locale and appends it with Add. SaveToFile
 * reads the existing file, finds each entry's ITEM by COMPONENT and BASE, and sets the locale
 * attribute. Every lookup scans the entries in insertion order, so the first match wins; Add never
 * checks for duplicates.
 */
#include "foundation/xlate/XlateStrings.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

// For example, "de-AT" gives "de", while "de" and an empty locale come back unchanged.
QString LanguagePart(const QString& locale) {
  const int dash = locale.indexOf('-');
  return dash < 0 ? locale : locale.left(dash);
}

namespace {

// An ITEM's text for the locale: the locale's own attribute; for a regional locale the language's;
// the first attribute of a region of that language; else the base text.
QString LanguageValue(const TXMLElement& item, const QString& locale, const QString& language) {
  QString value = item.GetAttribute(locale);
  // A locale without a dash is its own language, so the same attribute is not read twice.
  if (value.isEmpty() && language != locale) value = item.GetAttribute(language);
  if (value.isEmpty()) {
    const QString prefix = language + '-';
    const TStringList& attributes = item.Attributes();
    for (int i = 0; i < attributes.Count(); ++i)
      if (attributes.Names(i).startsWith(prefix, Qt::CaseInsensitive)) {
        value = attributes.ValueFromIndex(i);
        break;
      }
  }
  // An ITEM with no text for the locale gets its base text as its translation.
  return value.isEmpty() ? item.GetAttribute("BASE") : value;
}

} // namespace

void ReadLanguageFile(TXML& xml, const QString& fileName, TSarnImageFiles* loader) {
  // Language files come with the content; one far beyond any real translation is refused unread.
  constexpr int64_t kMaxLanguageFile = 64 * 1024 * 1024;
  std::unique_ptr<TStream> s;
  if (loader) s = loader->OpenFile(fileName, true);
  else s = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyNone);
  if (!s) throw EFOpenError(QString("Cannot open file \"%1\".").arg(fileName));
  // The size is checked before any parsing, so an oversized file raises without being read.
  CheckFileSize(fileName, s->Size(), kMaxLanguageFile);
  xml.XMLFromStream(*s);
}

void TXlateStrings::LoadFromFile(const QString& fileName, const QString& locale) {
  TXML xml;
  ReadLanguageFile(xml, fileName, fileLoader);
  const TXMLElement* root = xml.GetFirstElementByName("XLATE");
  // A file without an XLATE root adds nothing and raises nothing.
  if (!root) return;
  const QString language = LanguagePart(locale);
  // Loading appends, so a second load of the same file duplicates every entry; lookups then keep
  // finding the earlier copy.
  for (const TXMLElement* item = root->GetFirstElementByName("ITEM"); item; item = root->GetNextElementByName(item))
    Add(item->GetAttribute("COMPONENT"), item->GetAttribute("BASE"), LanguageValue(*item, locale, language));
}

void TXlateStrings::SaveToFile(const QString& fileName, const QString& locale) const {
  TXML xml;
  // With a loader, existence is checked in the loader's files rather than on disk.
  const bool exists = fileLoader ? fileLoader->FileExists(fileName) : ::FileExists(fileName);
  if (exists) ReadLanguageFile(xml, fileName, fileLoader);
  TXMLElement* root = xml.GetFirstElementByName("XLATE");
  if (!root) root = xml.NewElement("XLATE");
  for (const auto& entry : fItems) {
    TXMLElement* item = root->GetFirstElementByName("ITEM");
    // The ITEMs are searched once per entry, so saving costs entries times items.
    while (item && !(item->GetAttribute("COMPONENT") == entry->Component && item->GetAttribute("BASE") == entry->Original))
      item = root->GetNextElementByName(item);
    if (!item) {
      item = root->NewElement("ITEM");
      item->SetAttribute("COMPONENT", entry->Component);
      item->SetAttribute("BASE", entry->Original);
    }
    // SetAttribute deletes the attribute when the value is empty, so an empty translation removes
    // the locale's text from the ITEM.
    item->SetAttribute(locale, entry->Translation);
  }
  xml.XMLToFile(fileLoader ? NativePath(fileLoader->LocalFilename(fileName)) : fileName);
}

void TXlateStrings::ReverseStrings() {
  // After the swap, Xlate maps translated texts back to base texts.
  for (auto& entry : fItems) std::swap(entry->Original, entry->Translation);
}

TXlateString* TXlateStrings::find(const QString& text) const {
  for (const auto& entry : fItems)
    if (entry->Original == text) return entry.get();
  return nullptr;
}

TXlateString* TXlateStrings::find(const QString& component, const QString& text) const {
  for (const auto& entry : fItems)
    if (entry->Component == component && entry->Original == text) return entry.get();
  return nullptr;
}

bool TXlateStrings::Knows(const QString& text) const { return find(text) != nullptr; }

bool TXlateStrings::Knows(const QString& component, const QString& text) const {
  return find(component, text) != nullptr;
}

void TXlateStrings::Forget(const QString& component) {
  // Every matching entry is freed, so pointers returned earlier by Add or find for them must no
  // longer be used.
  std::erase_if(fItems, [&](const auto& entry) { return entry->Component == component; });
}

void TXlateStrings::Forget(const QString& component, const QString& text) {
  std::erase_if(fItems, [&](const auto& entry) { return entry->Component == component && entry->Original == text; });
}

TXlateString* TXlateStrings::Add(const QString& component, const QString& original, const QString& translation) {
  // Each entry is owned by its own unique_ptr, so the returned pointer stays valid as the vector
  // grows.
  fItems.push_back(std::make_unique<TXlateString>(TXlateString{component, original, translation}));
  return fItems.back().get();
}

QString TXlateStrings::Xlate(const QString& text) const {
  if (text.isEmpty()) return text;
  const TXlateString* entry = find(text);
  // An entry with an empty translation gives back the text itself.
  return entry && !entry->Translation.isEmpty() ? entry->Translation : text;
}

QString TXlateStrings::Xlate(const QString& component, const QString& text) const {
  const TXlateString* entry = find(component, text);
  if (entry && !entry->Translation.isEmpty()) return entry->Translation;
  // The fallback can take the first entry of any key with that text.
  return Xlate(text);
}

QString TXlateStrings::UnXlate(const QString& text) const {
  for (const auto& entry : fItems)
    if (entry->Translation == text) return entry->Original;
  return text;
}

QString TXlateStrings::Retrieve(const QString& component, const QString& text) const {
  for (const auto& entry : fItems)
    if (entry->Component == component) return entry->Translation;
  return text;
}
