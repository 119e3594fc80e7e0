#include "content/ContentStore.h"

#include "content/Albums.h"
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "content/UserFileAutosave.h"
#include "platform/rtl/AtomicFile.h"
#include "uikit/options/OptionValues.h"

namespace {

// The answers of a store made without the program: the built-in options (each answering its default), no
// translator, and, as nobody can answer a box, its cautious answer.
class TBuiltInServices : public IContentServices {
public:
  TOptionValues& Options() override {
    if (!fOptions) fOptions = NewBuiltInOptionValues();
    return *fOptions;
  }
  const TContentTranslator* LookupTranslator() const override { return nullptr; }
  QString Xlate(const QString& text) const override { return text; }
  int ShowMessageBox(const TMessageBoxRequest& box) override { return CautiousAnswer(box.flags); }
  int DebugLevel() const override { return 0; }
  void Debug(const QString&) override {}

private:
  std::unique_ptr<TOptionValues> fOptions;
};

} // namespace

int CautiousAnswer(int flags) {
  switch (flags & 7) {
  case mbOK:
    return idOK;
  case mbYesNo:
    return idNo;
  default:
    return idCancel;
  }
}

TContentStore::TContentStore()
    : WriteFile(WriteFileAtomic), fBuiltIn(std::make_unique<TBuiltInServices>()), fServices(fBuiltIn.get()),
      fAlbumModel(std::make_unique<TAlbums>(*this)) {}

TContentStore::TContentStore(IContentServices& services)
    : WriteFile(WriteFileAtomic), fServices(&services), fAlbumModel(std::make_unique<TAlbums>(*this)) {}

void TContentStore::SaveAutomatically(unsigned delayMs) {
  fAutosave = std::make_unique<TUserFileAutosave>(*this, delayMs);
}

void TContentStore::UserDataChanged() {
  if (fAutosave) fAutosave->Changed();
}

// Whoever still listens hears that the trees go; the store's own views go with it.
TContentStore::~TContentStore() {
  fEnding = true;
  fAlbumModel.reset();
  FreeDocuments();
}

TXMLElement* TContentStore::Standalone(std::unique_ptr<TXMLElement>& slot, const QString& name) {
  slot = std::make_unique<TXMLElement>(nullptr, name);
  return slot.get();
}

void TContentStore::Forget(const TXMLGoing& going) {
  if (fEnding) return;
  ++changeCount;
  UserDataChanged();
  fFavorites.Forget();
  fCurrent.LetGo(going, nilSequenceXML, nilMovieXML);
  // The feature set shown goes: the lists show every presentation until another is chosen.
  if (going.Takes(PresentationsXML))
    PresentationsXML = going.Takes(AllPresentationsXML) ? nullptr : AllPresentationsXML;
  // A feature set lists the shared presentations it shows without owning them: one that goes leaves the set.
  for (TXMLElement* set = FeaturesXML ? FeaturesXML->GetFirstElementByName(cv::FEATURE) : nullptr; set;
       set = FeaturesXML->GetNextElementByName(set)) {
    if (going.Takes(set)) continue;
    for (int i = set->ElementCount() - 1; i >= 0; --i)
      if (TXMLElement* shown = set->GetElement(i); shown->Owner() != set && going.Takes(shown))
        set->RemoveElement(shown);
  }
}

void TContentStore::FreeDocuments() {
  // The content goes last: what lets go of the user's side falls back to its placeholders, which go with it.
  fRemovals.Tell(TXMLGoing({fSequences.get(), fAlbums.get(), fRecording.get(), fSessionConfig.get(),
                            fSearchSummary.get(), fFavoritesFilter.get()}));
  for (TXML* doc : {userXML.get(), mainXML.get()})
    if (doc) fRemovals.Tell(TXMLGoing::ChildrenOf(doc));
  mainXML.reset();
  userXML.reset();
  for (TXMLElement** view :
       {&VelmoraXML,       &UserVelmoraXML, &CurrentProductXML, &MoviesXML,           &PredefinedImagesXML,
        &MovieGroupsXML,   &ImageGroupsXML, &PresentationsXML,  &AllPresentationsXML, &FeaturesXML,
        &SequencesXML,     &AlbumsXML,      &userNotesXML,      &FavoritesXML,        &SessionRecordXML,
        &SessionConfigXML, &nilMovieXML,    &nilSequenceXML,    &SearchSummaryXML,    &FavoritesFilterOutAllXML})
    *view = nullptr;
  for (auto* slot : {&fSequences, &fAlbums, &fRecording, &fSessionConfig, &fSearchSummary, &fFavoritesFilter})
    slot->reset();
}

void TContentStore::FreeSearchState() {
  fRemovals.Tell(TXMLGoing({fSearchSummary.get(), fFavoritesFilter.get()}));
  SearchSummaryXML = nullptr;
  FavoritesFilterOutAllXML = nullptr;
  fSearchSummary.reset();
  fFavoritesFilter.reset();
}

void TContentStore::FreeUserSide() {
  // Nothing is saved by itself any more: the close saved what there was.
  fAutosave.reset();
  fRemovals.Tell(TXMLGoing({fSequences.get(), fRecording.get(), fSessionConfig.get(), fAlbums.get()}));
  if (userXML) fRemovals.Tell(TXMLGoing::ChildrenOf(userXML.get()));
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
