// The lists' boxes as the window sees them: which shows, the list element each carries, the height of the user's
// presentations and the splitter's title above them.
#include "library/ListsView.h"

#include "content/ContentStore.h"
#include "library/ListsHost.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/ui/Controls.h"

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

void TListsView::TagListBoxes() {
  const TContentStore& c = fHost.Content();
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

void TListsView::FitSplitterTitle() {
  setSplitterTitle(fSequences->Visible());
}
