#include "shell/ShellListsHost.h"

#include "library/AlbumsView.h"
#include "library/ListsView.h"
#include "library/PresentationsView.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/options/SarnOptionsDlg.h"

TListsParts TListsShellHost::Parts() {
  TAboutBoxDlg* splash = fForm.abMain && fForm.abMain->Showing() ? fForm.abMain : nullptr;
  return {&fForm.Library().ContrastColors(), splash, fForm.Choices().editDefaultPresentations};
}

TListsSearch TListsShellHost::Search() {
  TSearchView& search = fForm.Search();
  return {search.Active(), search.Comment(), [&search](TXMLElement* item) { return search.SearchSelect(item); }};
}

void TListsShellHost::SearchAgain(TObject* sender) {
  fForm.Search().ssSearchChange(sender);
}

void TListsShellHost::RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) {
  fForm.RefreshAll(items, onlyIfVisible, search);
}

void TListsShellHost::ShowItemAgain() {
  fForm.ShowItemAgain();
}

void TListsShellHost::ListActivated(TXMLElement* group) {
  // A list activated again after its tiles were rebuilt (an item dropped into it or taken out) may have another
  // length while the current list and item stay: the tracker and the step buttons follow it, which the current
  // item's notice (only for a change of list or item) does not tell.
  if (TViewer* viewer = fForm.Viewer().Viewer()) viewer->AdjustForMovieSequenceRelationship();
  fForm.Viewer().CheckButtonEnabling();
  fForm.Info().SetPresInfo(group);
}

bool TListsShellHost::ListRebuilt(TRefreshItem list, TWinControl* box) {
  if (list == riPictures) return fForm.AlbumsView().ScrollToClickedAlbum();
  if (list == riPresentations) {
    TListsView& lists = fForm.Lists();
    lists.currentInfoSequenceXML = fForm.Info().SequenceInfoXML(lists.currentInfoSequenceXML);
    fForm.Info().AdjustPresInfoButtons(box);
  }
  return false;
}

void TListsShellHost::EndInPlaceEdit() {
  fForm.Presentations().EndInPlaceEdit();
}

void TListsShellHost::SetPlaybackUI(TWinControl* panel, bool on) {
  fForm.Presentations().setPlaybackUI(panel, on);
}
