#include "library/ContentStore.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"

TContentStore::TContentStore(TContentHost* host) : WriteFile(WriteFileAtomic), fHost(host ? host : &fDefaultHost) {}

TContentStore::~TContentStore() = default;

TXMLElement* TContentStore::Standalone(std::unique_ptr<TXMLElement>& slot, const QString& name) {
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
