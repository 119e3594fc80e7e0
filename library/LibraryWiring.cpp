// The library's wiring: its views made into the room one after the other, each wired as it is made.
#include "library/AlbumsView.h"
#include "library/FeatureSetsView.h"
#include "library/Library.h"
#include "library/ListsView.h"
#include "library/PresentationsView.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"

void TLibrary::Make(TForm& Form, IProgramServices& program, ILibraryHost& host) {
  // Each view is in the room before the next is made: a later one's wiring may reach an earlier one.
  fLists = WireLists(Form, program, host, *this);
  fAlbums = WireAlbums(Form, program, host, *this);
  fPresentations = WirePresentations(Form, program, host, *this);
  fSearch = WireSearch(Form, program, host, *this);
  fFeatureSets = WireFeatureSets(Form, program, host, *this);
  fInfo = WireInfo(Form, program, host, *this);
}
