// The lists' favourites and hidden pictures: a favourite button's state taken by its item and by the item's other
// buttons, the favourites filter, hiding an album or a picture and every album, and the album folders' watch.
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/xml/XMLModel.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/LibraryHost.h"
#include "library/ListsView.h"
#include "library/NearTiles.h"
#include "library/search/SearchView.h"
#include "platform/ui/Actions.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"

// Sets the favourite from the button's state, with down meaning favourite. It then flags every
// refresh bit, so the next page change posts a refresh. Other buttons are matched by tag name and
// Name attribute, not by element pointer. This lets copies of the item in other lists and panels
// follow, while the clicked button is left alone.
void TListsView::sibFavoriteClick(TObject* Sender) {
  auto* button = dynamic_cast<TSarnImageButton*>(Sender);
  TXMLElement* item = button ? ElementOf(button->Parent()) : nullptr;
  if (!item) return;
  const TSarnImageButtonState state = button->ButtonState();
  fProgram.Content().setFavorite(item, state == TSarnImageButtonState::sibsDown, false);
  favoritesChanged = TRefreshItems(~0u);
  // The item's other buttons follow: on its tiles and, for a presentation, on its panels. A picture tile made later,
  // as the view comes near, reads the favourite from the content.
  const auto same = [item](const TXMLElement* other) {
    return other && other->Name() == item->Name() && other->GetAttribute(cv::Name) == item->GetAttribute(cv::Name);
  };
  const auto follow = [&](TXMLElement* other, TControl* otherButton) {
    auto* b = dynamic_cast<TSarnImageButton*>(otherButton);
    if (b && b != button && same(other)) b->SetButtonState(state);
  };
  for (TWinControl* box : {fPresentations, fPictures, fMovies})
    for (TDragPanel* panel : GroupPanels(box)) {
      if (TPanel* info = panel->InfoArea())
        follow(ElementOf(panel), GetSubControlByName(info, QStringLiteral("sibPresentationFavoriteVisibleDupable")));
      for (TWinControl* tile : PanelTiles(panel))
        follow(ElementOf(tile), GetSubControlByName(tile, QStringLiteral("sibFavorite")));
    }
}

void TListsView::sibFavoriteControlClick(TObject* Sender) {
  // During a search the search runs again, so that its summary and counts follow the filter.
  if (TSearchView& search = fLibrary.Search(); search.Active()) search.ssSearchChange(Sender);
  favoritesChanged = TRefreshItems(~0u);
  // A single refresh of the four lists is posted, with 3 as its last argument while the summary
  // shows and 1 otherwise.
  fProgram.PostUnique(WM_RefreshAll,
                      RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                          RefreshItemBit(riSequences),
                      fSummary->Visible() ? 3 : 1);
}

// Sets the filter button's state and then runs its click handler, so the search and the refresh
// follow as if the user had clicked.
void TListsView::ShowFavoritesOnly(bool only) {
  fFavoriteControl->SetButtonState(only ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  sibFavoriteControlClick(fFavoriteControl);
}

void TListsView::FavoritesOff() {
  ShowFavoritesOnly(false);
}

// The hide-user-images menu item shows only when albums exist and the item is enabled. It is
// checked when all albums are hidden. Each album panel's hide button is down exactly when the
// album's Hidden attribute is non-empty.
void TListsView::SetMenuHiddenCheck() {
  TContentStore& content = fProgram.Content();
  TXMLElement* albums = content.AlbumsXML;
  fHideUserImages->SetVisible(albums && albums->ElementCount() > 0 && fHideUserImages->Enabled());
  fHideUserImages->SetChecked(content.AllAlbumsHidden());
  for (TDragPanel* panel : GroupPanels(fPictures)) {
    TXMLElement* album = ElementOf(panel);
    if (!album || album->Name() != cv::ALBUM || !panel->InfoArea()) continue;
    if (auto* hide = dynamic_cast<TSarnImageButton*>(
            GetSubControlByNameFragment(panel->InfoArea(), QStringLiteral("sibHideVisibleHideable"))))
      hide->SetButtonState(album->GetAttribute(cv::Hidden).isEmpty() ? TSarnImageButtonState::sibsNormal
                                                                     : TSarnImageButtonState::sibsDown);
  }
}

// The path is the element's FILENAME, or its FOLDER when FILENAME is empty. forceRefreshAlbums is
// set before the refresh so the albums are rebuilt, and the menu and hide buttons are resynced
// afterwards.
void TListsView::aHideFolderClick(TObject* Sender) {
  auto* button = dynamic_cast<TSarnImageButton*>(Sender);
  TXMLElement* xml = effectiveSenderXML(Sender, QStringLiteral("pDragPanelInfo"));
  if (!button || !xml) return;
  QString path = xml->GetAttribute(cv::FILENAME);
  if (path.isEmpty()) path = xml->GetAttribute(cv::FOLDER);
  fProgram.Content().SetImageHidden(button->ButtonState() == TSarnImageButtonState::sibsDown, path);
  forceRefreshAlbums = true;
  fHost.RefreshAll(RefreshItemBit(riPictures) | RefreshItemBit(riAlbums) | RefreshItemBit(riSequences), true, false);
  SetMenuHiddenCheck();
  fProgram.CountUse(QString(), Sender);
}

// Hiding follows the action's checked state; a sender that is not an action unhides. On the movies
// page only the viewer's item is shown again. Other pages refresh the lists and albums.
void TListsView::aMenuHideUserImagesExecute(TObject* Sender) {
  fProgram.Content().SetImageHidden(dynamic_cast<TAction*>(Sender) && static_cast<TAction*>(Sender)->Checked(),
                                    QString());
  forceRefreshAlbums = true;
  if (fProgram.CurrentPage() == riMovies)
    fHost.ShowItemAgain();
  else
    fHost.RefreshAll(kListsAndAlbums, true, false);
  SetMenuHiddenCheck();
}

void TListsView::tAlbumChangeTimer() {
  // A non-empty result from the folder watch forces an album rebuild and posts a single refresh.
  if (fProgram.Content().Albums().CheckWatchAlbumFolder().isEmpty()) return;
  forceRefreshAlbums = true;
  fProgram.PostUnique(WM_RefreshAll, kListsAndAlbums, 0);
}
