// The content store: the content document and the user document, the views into them, the file names and the
// shared file's revision, and the lookups every feature uses to find items, their texts and their files.
// It needs no window: the main window's methods of the same names call into it.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "content/ContentServices.h"
#include "content/ContentSteps.h"
#include "content/CurrentItem.h"
#include "content/FavoritesIndex.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>
#include <memory>

class TXML;
class TXMLElement;
class TXMLElementHolder;
class TAlbums;
class TStream;
class TUserFileAutosave;

enum TTryAgain { taFatal, taSuccess, taTryAgain };
enum TExpandPathLocaleBehaviour { eplbIgnore, eplbReplace, eplbRemove };

class TContentStore {
public:
  // A store made without the program answers the built-in defaults: the built-in options, no translator, the
  // cautious answer of every box, no debug lines.
  TContentStore();
  explicit TContentStore(IContentServices& services);
  ~TContentStore();
  TContentStore(const TContentStore&) = delete;
  TContentStore& operator=(const TContentStore&) = delete;

  // The program's options, texts, message boxes and debug lines.
  IContentServices& Services() const { return *fServices; }
  // The one way elements of the trees are freed while the program runs: every holder of an element pointer
  // listens here and lets go of what a notice takes before the memory goes.
  TXMLRemovals& Removals() { return fRemovals; }
  // The current list and item, the item shown last, and their notice.
  TCurrentItem& Current() { return fCurrent; }
  const TCurrentItem& Current() const { return fCurrent; }

  // Paths, given by the main window.
  QString exePath;                // the program's folder with a trailing separator
  QString basePath;               // the data folder
  QString presentationFolder;     // the public presentations folder
  QString importedPicturesFolder; // the public folder the pictures an imported presentation carries go into
  QString baseFilename;           // the base content file
  QString userFilename;           // the user file
  bool baseXMLOnly = false;       // "-I": the base content file only
  bool resetUpdated = false;      // clear the update marks of the user notes after loading
  bool preflightDownloaded = false;
  // This run, given by the main window: the product running (the update server's "pn", the first What's New
  // folder), whether the updater may start the program again after installing, whether this start writes the
  // user's files (the statistics file among them).
  QString product;
  bool allowRestart = false;
  bool writesUserFiles = true;
  // The update cache; the user's own cache (below the per-user data folder), used when the update cache is empty,
  // cannot be made, or is the installation's and this user may not write it.
  QString downloadFolder;
  QString spareDownloadFolder;
  QString statsFilename; // the usage counters between runs
  QString appDataPath;   // the per-user folder (unexpanded): the statistics upload's debug log goes there

  // The two documents and their views (elements owned by a document or by the store).
  std::unique_ptr<TXML> mainXML, userXML;
  TXMLElement* VelmoraXML = nullptr;
  TXMLElement* UserVelmoraXML = nullptr;
  TXMLElement* CurrentProductXML = nullptr;
  TXMLElement* MoviesXML = nullptr;
  TXMLElement* PredefinedImagesXML = nullptr;
  TXMLElement* MovieGroupsXML = nullptr;
  TXMLElement* ImageGroupsXML = nullptr;
  TXMLElement* PresentationsXML = nullptr;
  TXMLElement* AllPresentationsXML = nullptr;
  TXMLElement* FeaturesXML = nullptr;
  TXMLElement* SequencesXML = nullptr;
  TXMLElement* AlbumsXML = nullptr;
  TXMLElement* userNotesXML = nullptr;
  TXMLElement* FavoritesXML = nullptr;
  TXMLElement* SessionRecordXML = nullptr;
  TXMLElement* SessionConfigXML = nullptr;
  TXMLElement* nilMovieXML = nullptr;
  TXMLElement* nilSequenceXML = nullptr;
  TXMLElement* SearchSummaryXML = nullptr;
  TXMLElement* FavoritesFilterOutAllXML = nullptr;
  int sharedMVSRevision = 0;
  // Counts the changes that add searchable elements (albums added or refreshed) or free elements (every removal):
  // a search begun before a change drops its hits and starts again, its completions are built again.
  int changeCount = 0;

  // Loading (the content, further base, user, shared and merge files) and saving (the user and shared files).
  TTryAgain LoadXML(IContentSteps& steps);
  // The content document replaced by another (the user's side stays): every holder is told that the old one goes,
  // and the views are resolved again as loading resolves them. Nothing changes when the document lacks what
  // loading needs: the answer is then why, else empty.
  QString ReplaceContent(std::unique_ptr<TXML> doc, IContentSteps& steps);
  bool SaveXML(bool prompt);
  // The user's side changed in a way the user file keeps: a session recorded or ended, a note, an album, a
  // presentation or a favourite added, changed or removed (every removal through Removals() counts by itself).
  // Once the store saves by itself, the user file is saved a moment later (UserFileAutosave.h).
  void UserDataChanged();
  // From now on the store saves the user file by itself, delayMs after the first change that waits for a save.
  void SaveAutomatically(unsigned delayMs = kAutosaveDelayMs);
  static constexpr unsigned kAutosaveDelayMs = 2000;
  QString getSharedMVSFilename() const;
  // The message, and its title, for the caller that ends the start when LoadXML failed: a missing base file, or
  // one that cannot be used, with the reason.
  QString BaseFileErrorText() const;
  QString BaseFileErrorTitle() const;
  // The writer of every file the store writes (atomic by default); tests replace it to simulate a failure. The user
  // file is written for the user alone, the shared information file as it was.
  std::function<void(const QString&, const QByteArray&, TFileAccess)> WriteFile;

  // Item identity and lookups.
  QString Realize(const QString& tag, TXMLElement* source, const TContentTranslator* XL) const;
  QString ExpandPath(const QString& path) const { return ExpandPath(path, eplbIgnore); }
  QString ExpandPath(const QString& path, TExpandPathLocaleBehaviour behaviour) const;
  QString CheckIndirect(const QString& s) const;
  QString NotesFromXML(TXMLElement* xml, const QString& tag, bool allowUser = true) const;
  TXMLElement* XMLFromParallel(TXMLElement* parallelXML, TXMLElement* likeMe, bool createIfNotPresent, int level) const;
  TXMLElement* IndirectXMLFromXML(TXMLElement* xml) const;
  // The content list that references of an element name (Image, MOVIE, PRESENTATION) resolve into; nothing for
  // other names.
  TXMLElement* ReferenceList(const QString& element) const;
  QString IndirectAttributeFromXML(TXMLElement* xml, const QString& tag, bool localise, bool fallBackToSelf,
                                   int level) const;
  QString IndirectAttributeFromXMLdefault(TXMLElement* xml, const QString& tag) const {
    return IndirectAttributeFromXML(xml, tag, true, false, 0);
  }
  QString DisplayNameFromXML(TXMLElement* xml) const;
  TXMLElement* LookupXML(TXMLElement* lookfor, TXMLElement* source) const;
  TXMLElement* LookupXML(TXMLElement* lookfor) const;
  TXMLElement* LookupXMLGroup(TXMLElement* lookfor) const;
  static QString getMovieName(TXMLElement* xml);
  static QString getSequenceName(TXMLElement* xml);
  void SetCurrentSequenceAndMovieFromName(const QString& seqName, const QString& movieName);
  TXMLElement* effectiveSequencesXML() const {
    return fCurrent.SequenceIsPresentation() ? PresentationsXML : SequencesXML;
  }
  QString effectivetagSequence() const;
  QString effectivetagSequences() const;

  // The items of a list in the order its tiles show them: the list's children, or for an album whose folder the
  // album model has listed, the pictures of that listing (each picture's element made as it is first asked for).
  int ListItemCount(TXMLElement* list);
  // The item at the index; nil outside the list.
  TXMLElement* ListItemAt(TXMLElement* list, int index);
  // The item's index in the list; -1 when it is none of its items.
  int ListItemIndex(TXMLElement* list, const TXMLElement* item);
  // The album model: the albums' folders' listings and watches.
  TAlbums& Albums() { return *fAlbumModel; }

  // Favourites and hidden pictures (the trees only).
  bool isFavorite(TXMLElement* xml) const;
  void setFavorite(TXMLElement* xml, bool on, bool onlyIfNotPresent);
  // Many favourites of one element name at once (an album's pictures); names already favourites are skipped.
  void AddFavorites(const QString& element, const QStringList& names);
  // The content's favourites: its own list of them, else the movies, pictures and presentations it marks as such.
  void SetFavoritesFromDefault();
  // The same, with the children marked found already (in the order of the lists and within each).
  void SetFavoritesFromDefault(const std::vector<TXMLElement*>& marked);
  // Whether the content marks the child of a list as a favourite by default.
  static bool MarkedFavorite(const TXMLElement* item);
  void SetImageHidden(bool hide, const QString& path);
  bool AllAlbumsHidden() const;

  // Presentations: the blank one at the end, automatic names, renaming and duplicating (the trees only).
  void CheckBlankSequence(TXMLElement* list, const QString& tag);
  // Removes and frees a presentation left empty that still has an automatic name; true when it did.
  bool CheckXMLSourceAfterRemove(TXMLElement* presentation);
  // Gives a presentation the caption typed for it; returns the caption made unique.
  QString RenamePresentation(TXMLElement* presentation, const QString& text);
  // Copies a presentation (or another list, which becomes a presentation) under a unique name; returns the copy.
  TXMLElement* DuplicatePresentation(TXMLElement* source);

  // Closing: the search's markers go; the store keeps nothing of them.
  void FreeSearchState();
  // Closing: the user's side goes before the content (the merged presentations and albums, the session
  // log and configuration when the user file does not hold them, then the user file's tree).
  void FreeUserSide();

private:
  friend class TContentLoad;
  friend class TContentSave;
  friend class TUserFileAutosave;
  void FreeDocuments();
  // The text of the user file as the trees give it now; raises for a name the writer cannot write.
  QByteArray UserFileText();
  // The shared information file is written with the user file.
  bool SharesInformation();
  TXMLElement* Standalone(std::unique_ptr<TXMLElement>& slot, const QString& name);
  // The store's own holders let go of what goes: the current list and item fall back to the placeholders, the
  // feature sets drop the shared presentations they show.
  void Forget(const TXMLGoing& going);
  // Appends a favourite entry of that element name and name.
  void addFavorite(const QString& element, const QString& name);

  bool fEnding = false; // the store is being freed: its views are not looked at any more
  bool fSaving = false; // SaveXML runs (and may wait for the user's answer)
  std::unique_ptr<TUserFileAutosave> fAutosave;
  TCurrentItem fCurrent;
  std::unique_ptr<IContentServices> fBuiltIn; // the answers without the program
  IContentServices* fServices;
  // Why the last LoadXML could not use the base file; empty when the file is missing.
  QString fBaseFileFault;
  // The favourites by key; their look-ups build it again when the list changed behind it.
  mutable TFavoritesIndex fFavorites;
  // Standalone elements owned by the store.
  std::unique_ptr<TXMLElement> fSequences, fAlbums, fRecording, fSessionConfig, fSearchSummary, fFavoritesFilter;
  // The destructor frees the documents while these still tell.
  TXMLRemovals fRemovals;
  // Made once the store is, listening to its removals; it goes before the documents.
  std::unique_ptr<TAlbums> fAlbumModel;
  TXMLRemovals::TListener fForgetGoing{fRemovals, [this](const TXMLGoing& going) { Forget(going); }};
};

// The child of the list that a stored item key names ("element\name", a bare name for a MOVIE): the first of that
// element name whose FILENAME or Name is the name, without regard to case; nothing when none is.
TXMLElement* ItemFromKey(TXMLElement* list, const QString& key);

// The first child of that name, created when absent; nothing for no parent.
TXMLElement* GetOrCreateChild(TXMLElementHolder* parent, const QString& name);
