// The lists' boxes as the window sees them: which shows, the list element each carries, the height of the user's
// presentations and the splitter's title above them.
#include "library/ListsView.h"

#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "library/Library.h"
#include "library/search/SearchView.h"
#include "platform/ui/Controls.h"

#include <utility>

// Only presentations and pictures are answered. Any other item, the animations included, yields
// false.
bool TListsView::ListShowing(TRefreshItem list) const {
  switch (list) {
  case riPresentations:
    return IsControlShowing(fPresentations);
  case riPictures:
    return IsControlShowing(fPictures);
  default:
    return false;
  }
}

// Hides the other boxes first and shows the page's box last. Thumbnail buttons are shown for pages
// that fall between riPresentations and riSessionPreview in the enum's order. A refresh is posted
// only for the favourites changes among the four lists, with 2 as its last argument during a
// search and 0 otherwise.
void TListsView::FollowPage(TRefreshItem page) {
  const std::pair<TWinControl*, TRefreshItem> lists[] = {
      {fPresentations, riPresentations}, {fMovies, riAnimations}, {fPictures, riPictures}};
  for (const auto& [box, list] : lists)
    if (page != list) box->Hide();
  ShowThumbnailButtons(page >= riPresentations && page <= riSessionPreview);
  CheckPanelUpdate(page, true);
  if (const TRefreshItems changed = favoritesChanged & (RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) |
                                                        RefreshItemBit(riPictures) | RefreshItemBit(riSequences)))
    fProgram.PostUnique(WM_RefreshAll, changed, fLibrary.Search().Active() ? 2 : 0);
  for (const auto& [box, list] : lists)
    if (page == list) box->Show();
}

// Stores each box's groups element address in the box's Tag.
void TListsView::TagListBoxes() {
  const TContentStore& c = fProgram.Content();
  fPresentations->SetTag(intptr_t(c.PresentationsXML));
  fPictures->SetTag(intptr_t(c.ImageGroupsXML));
  fMovies->SetTag(intptr_t(c.MovieGroupsXML));
}

bool TListsView::GroupViewerVisible() const {
  return fGroupViewer->Visible();
}

int TListsView::UsersPresentationsHeight() const {
  return fSequences->Height();
}

void TListsView::SetUsersPresentationsHeight(int height) {
  fSequences->SetHeight(height);
}
