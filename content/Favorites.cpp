// Favourites and hidden pictures in the trees.
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/FolderMatch.h"
#include "content/HiddenEntries.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {
// HC stays Y after an unhide. Hidden is removed rather than set to a negative value, which is why
// AllAlbumsHidden only tests for a non-empty Hidden.
void MarkHidden(TXMLElement* xml, bool hide) {
  xml->SetAttribute(cv::HC, cv::Y);
  xml->prioritiseAttribtue(cv::HC);
  if (hide)
    xml->SetAttribute(cv::Hidden, cv::Y);
  else
    xml->clearAttribute(cv::Hidden);
}
} // namespace

bool TContentStore::isFavorite(TXMLElement* xml) const {
  // fFavorites is mutable because Find may rebuild the index from FavoritesXML. Without a
  // favourites list the answer is false.
  return FavoritesXML && fFavorites.Find(FavoritesXML, xml) != nullptr;
}

void TContentStore::setFavorite(TXMLElement* xml, bool on,
                                bool /*onlyIfNotPresent: an entry is only added when absent*/) {
  // Without a favourites list or an element, nothing changes. Turning a favourite on that already
  // has an entry adds nothing, so entries are never duplicated this way.
  if (!FavoritesXML || !xml) return;
  TXMLElement* entry = fFavorites.Find(FavoritesXML, xml);
  if (!on)
    Removals().Delete(entry);
  else if (!entry)
    addFavorite(xml->Name(), xml->GetAttribute(cv::Name));
}

void TContentStore::addFavorite(const QString& element, const QString& name) {
  // Each call tells the index through Added and calls UserDataChanged, so AddFavorites with three
  // new names calls UserDataChanged three times.
  TXMLElement* entry = FavoritesXML->NewElement(element);
  entry->SetAttribute(cv::Name, name);
  fFavorites.Added(FavoritesXML, entry);
  UserDataChanged();
}

void TContentStore::AddFavorites(const QString& element, const QStringList& names) {
  if (!FavoritesXML) return;
  for (const QString& name : names)
    if (!fFavorites.Find(FavoritesXML, element, name)) addFavorite(element, name);
}

bool TContentStore::MarkedFavorite(const TXMLElement* item) {
  return item->AttributeView(cv::FAVORITE) == cv::YES;
}

void TContentStore::SetFavoritesFromDefault() {
  std::vector<TXMLElement*> marked;
  // The order is movies, then pictures, then presentations; a list that is null is skipped by the
  // loop condition.
  for (TXMLElement* list : {MoviesXML, PredefinedImagesXML, AllPresentationsXML})
    for (int i = 0; list && i < list->ElementCount(); ++i)
      if (MarkedFavorite(list->GetElement(i))) marked.push_back(list->GetElement(i));
  SetFavoritesFromDefault(marked);
}

void TContentStore::SetFavoritesFromDefault(const std::vector<TXMLElement*>& marked) {
  if (!FavoritesXML) return;
  // Every entry goes through Removals, so each holder lets go of it before it is freed, and Forget
  // counts the change.
  Removals().DeleteIf(FavoritesXML, [](TXMLElement*) { return true; });
  // The content's own list wins. Its entries are cloned, so the content tree keeps them, and the
  // index is not told through Added.
  if (TXMLElement* defaults = VelmoraXML ? VelmoraXML->GetFirstElementByName(cv::FAVORITES) : nullptr) {
    for (int i = 0; i < defaults->ElementCount(); ++i)
      FavoritesXML->AddElement(defaults->GetElement(i)->Clone());
  } else {
    for (TXMLElement* item : marked)
      addFavorite(item->Name(), item->GetAttribute(cv::Name));
  }
}

void TContentStore::SetImageHidden(bool hide, const QString& path) {
  // An empty path covers every album, sequence picture and session entry.
  const bool all = path.isEmpty();
  const QString folder = ExcludeTrailingPathDelimiter(path);
  for (TXMLElement* a = AlbumsXML ? AlbumsXML->GetFirstElementByName(cv::ALBUM) : nullptr; a;
       a = AlbumsXML->GetNextElementByName(a)) {
    if (!all && !AnsiSameText(ExcludeTrailingPathDelimiter(a->GetAttribute(cv::FOLDER)), folder)) continue;
    MarkHidden(a, hide);
    for (TXMLElement* p = a->GetFirstElementByName(cv::Image); p; p = a->GetNextElementByName(p))
      MarkHidden(p, hide);
  }
  for (TXMLElement* s = SequencesXML ? SequencesXML->GetFirstElementByName(cv::SEQUENCE) : nullptr; s;
       s = SequencesXML->GetNextElementByName(s))
    for (TXMLElement* p = s->GetFirstElementByName(cv::Image); p; p = s->GetNextElementByName(p)) {
      const QString file = p->GetAttribute(cv::FILENAME);
      // A picture without FILENAME is skipped even when hiding everything.
      if (!file.isEmpty() && (all || IsDirectlyInFolder(file, folder))) MarkHidden(p, hide);
    }
  // The entries of the current session (after the last marker), in the folder or below it.
  for (int i = SessionRecordXML ? SessionRecordXML->ElementCount() - 1 : -1; i >= 0; --i) {
    TXMLElement* entry = SessionRecordXML->GetElement(i);
    if (SameText(entry->Name(), cv::SESSIONMARKER)) break;
    if (!SameText(entry->Name(), cv::Image)) continue;
    const bool masked = IsMaskedSessionEntry(entry);
    // A masked entry's file name is read back through UnmaskedAttribute.
    const QString file = masked ? UnmaskedAttribute(entry, cv::FILENAME) : entry->GetAttribute(cv::FILENAME);
    if (!all && !IsInFolder(file, path)) continue;
    // An entry is only switched when its state differs, so hiding twice never masks an entry
    // twice.
    if (hide && !masked)
      MaskHiddenSessionEntry(entry);
    else if (!hide && masked)
      UnmaskHiddenSessionEntry(entry);
  }
  // Called even when nothing matched the folder.
  UserDataChanged();
}

bool TContentStore::AllAlbumsHidden() const {
  if (!AlbumsXML) return false;
  bool any = false;
  for (TXMLElement* a = AlbumsXML->GetFirstElementByName(cv::ALBUM); a; a = AlbumsXML->GetNextElementByName(a)) {
    // Any non-empty Hidden value counts as hidden. With no ALBUM children, the result is false.
    if (a->GetAttribute(cv::Hidden).isEmpty()) return false;
    any = true;
  }
  return any;
}
