/*
 * Owns the main and user documents and standalone elements held in slots, with raw view pointers
 * into them; each free sets the views to nil alongside the owners they point into. The
 * search-completion list is gathered from the main document and the albums and cached against
 * changeCount.
 */
#include "library/ContentStore.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"

// With no host given, the store's own default host is used, so fHost is never null; files are
// written through the atomic writer unless WriteFile is replaced.
TContentStore::TContentStore(TContentHost* host) : WriteFile(WriteFileAtomic), fHost(host ? host : &fDefaultHost) {}

TContentStore::~TContentStore() = default;

TXMLElement* TContentStore::Standalone(std::unique_ptr<TXMLElement>& slot, const QString& name) {
  // Assigning frees any element the slot already held; the new element has no parent, so the slot
  // is its only owner.
  slot = std::make_unique<TXMLElement>(nullptr, name);
  return slot.get();
}

void TContentStore::FreeDocuments() {
  mainXML.reset();
  userXML.reset();
  for (TXMLElement** view :
       {&VelmoraXML,         &UserVelmoraXML, &CurrentProductXML, &MoviesXML,           &PredefinedImagesXML,
        &MovieGroupsXML,     &ImageGroupsXML, &PresentationsXML,  &AllPresentationsXML, &FeaturesXML,
        &SequencesXML,       &AlbumsXML,      &userNotesXML,      &FavoritesXML,        &SessionRecordXML,
        &SessionConfigXML,   &nilMovieXML,    &nilSequenceXML,    &SearchSummaryXML,    &FavoritesFilterOutAllXML,
        &currentSequenceXML, &currentMovieXML})
    *view = nullptr;
  for (auto* slot : {&fSequences, &fAlbums, &fRecording, &fSessionConfig, &fSearchSummary, &fFavoritesFilter})
    slot->reset();
}

void TContentStore::FreeSearchState() {
  SearchSummaryXML = nullptr;
  FavoritesFilterOutAllXML = nullptr;
  fSearchSummary.reset();
  fFavoritesFilter.reset();
  searchCompleteList.Clear();
}

void TContentStore::BuildSearchCompleteList() {
  searchCompleteList.Clear();
  searchCompleteList.SetCaseSensitive(false);
  searchCompleteList.SetDuplicates(TStringList::dupIgnore);
  searchCompleteList.SetSorted(true);
  fHost->PrepareSearch(mainXML.get(), searchCompleteList);
  fHost->PrepareSearch(AlbumsXML, searchCompleteList);
  fSearchCompleteListAt = changeCount;
}

const TStringList& TContentStore::SearchCompleteList() {
  // Rebuilt only when changeCount has moved since the last build; otherwise the cached list is
  // returned as it is.
  if (fSearchCompleteListAt != changeCount) BuildSearchCompleteList();
  return searchCompleteList;
}

void TContentStore::FreeUserSide() {
  // The current presentation may be one of the merged ones.
  currentSequenceXML = nullptr;
  SequencesXML = nullptr;
  fSequences.reset();
  SessionRecordXML = nullptr;
  SessionConfigXML = nullptr;
  fRecording.reset();
  fSessionConfig.reset();
  LogIf(llClosing, QStringLiteral("Free AlbumsXML"));
  AlbumsXML = nullptr;
  fAlbums.reset();
  LogIf(llClosing, QStringLiteral("Free UserXML"));
  UserVelmoraXML = nullptr;
  userNotesXML = nullptr;
  FavoritesXML = nullptr;
  userXML.reset();
}
