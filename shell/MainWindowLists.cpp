// The lists' glue on the main window: the refresh of every page (the lists and the pages of the other features
// after them), the tile templates' options, the title bar's item title and summary, and the items' update
// markers.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "library/AlbumsView.h"
#include "library/ListsView.h"
#include "library/UpdateMarkers.h"
#include "library/search/SearchView.h"
#include "playback/ViewerView.h"
#include "sessions/SessionsView.h"
#include "shell/MainWindow.h"
#include "library/FeatureSetsView.h"

void TfVelmora::RefreshAll(TRefreshItems refreshSet, bool onlyIfVisible, bool search) {
  LogIf(llListRefresh, QStringLiteral("Refresh All:  onlyIfVisible=") + (onlyIfVisible ? "True" : "False"));
  auto wanted = [&](TRefreshItem item, const char* box) {
    return (refreshSet & RefreshItemBit(item)) &&
           (!onlyIfVisible || IsControlShowing(Named<TControl>(QString::fromLatin1(box))));
  };
  DeferUpdate(pArea);
  Lists().RefreshLists(refreshSet, onlyIfVisible, search);
  if (wanted(riAlbums, "sbAlbums")) {
    AlbumsView().RefreshAlbums();
    LogIf(llListRefresh, QStringLiteral("Refreshed Albums"));
  }
  if ((refreshSet & RefreshItemBit(riSessionPreview)) && (!onlyIfVisible || Sessions().PreviewBoxVisible())) {
    Sessions().RefreshSessionPreview(Sessions().Recorder().LastSessionPreview());
    LogIf(llListRefresh, QStringLiteral("Refreshed Session Preview"));
  }
  if ((refreshSet & RefreshItemBit(riFeatureSet)) && (!onlyIfVisible || FeatureSets().Page()->Visible()))
    FeatureSets().BuildTiles();
  Lists().ListsRefreshed(Content().Current().Shown());
  DeferUpdateEnd(pArea);
  Lists().PlacePanelBadgeAgain();
  if (search) Search().UpdateSearchCaption();
  ShowTitleOrSearchSummary();
  // What the rebuilt lists posted (their repaints, the thumbnails ready) is handled before the set's name is
  // hidden, so that its timer starts after them. Only then: a list built in slices (an album's folder listed a
  // slice at a time) posts its next slice, which waits for the next turn of the loop.
  if (wanted(riPresentations, "sbPresentations")) {
    Application()->ProcessMessages();
    FeatureSets().HideFeatureSetName(true);
  }
}

void TfVelmora::setDragPanelOptions(bool withRefresh) {
  Lists().setDragPanelOptions(withRefresh, Content().Current().Shown());
  if (withRefresh && FeatureSets().NamePanel()->Visible() &&
      Lists().ListShowing(riPresentations))
    FeatureSets().HideFeatureSetName(true);
}

void TfVelmora::UpdateItemTitle() {
  const QString text = Viewer().ShowItemName(Content().Current().Shown());
  // The viewer's page names the item it shows.
  if (currentPage == riMovies)
    resetTitleCaption(
        Content().Current().Shown() && Content().Current().Shown()->Name() == cv::MOVIE ? tmHot : tmDefault, text);
}

void TfVelmora::ShowTitleOrSearchSummary() {
  // The summary shows only with the search box.
  const bool shown = Search().SummaryWanted();
  lTitle->SetVisible(!shown);
  Search().ShowSummary(shown);
  spTitleResize(nullptr);
}

void TfVelmora::SetUpdateSignals(bool clear) {
  TUpdateMarkers(Content()).SetUpdateSignals(clear);
  PostUnique(WM_RefreshUpdateCount);
}
