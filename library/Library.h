// The library as one room: the lists, the albums page, the user's presentations, the search, the feature sets and
// the information panels, and the contrast colours the lists' tiles share. The window holds the room whole and
// reaches each view through it.
#pragma once

#include <memory>

class ILibraryHost;
class IProgramServices;
class TAlbumsView;
class TContrastColors;
class TFeatureSetsView;
class TForm;
class TInfoView;
class TListsView;
class TPresentationsView;
class TSearchView;

class TLibrary {
public:
  TLibrary();
  ~TLibrary();
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;

  TListsView& Lists() { return *fLists; }
  TAlbumsView& Albums() { return *fAlbums; }
  TPresentationsView& Presentations() { return *fPresentations; }
  TSearchView& Search() { return *fSearch; }
  TFeatureSetsView& FeatureSets() { return *fFeatureSets; }
  TInfoView& Info() { return *fInfo; }
  TContrastColors& ContrastColors() { return *fContrastColors; }
  // The lists are made: the window's panels are laid out before the room is filled.
  bool ListsMade() const { return fLists != nullptr; }

  // The views made into the room in the order they depend on each other: the lists, the albums page, the user's
  // presentations (which take the albums page), the search, the feature sets, the information panels; each answers
  // to the window through host.
  void Make(TForm& Form, IProgramServices& program, ILibraryHost& host);

private:
  // Declared in the order they are let go in reverse: the lists first, the albums page last.
  std::unique_ptr<TAlbumsView> fAlbums;
  std::unique_ptr<TPresentationsView> fPresentations;
  std::unique_ptr<TContrastColors> fContrastColors;
  std::unique_ptr<TSearchView> fSearch;
  std::unique_ptr<TFeatureSetsView> fFeatureSets;
  std::unique_ptr<TInfoView> fInfo;
  std::unique_ptr<TListsView> fLists;
};
