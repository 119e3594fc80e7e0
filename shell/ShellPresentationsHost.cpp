#include "shell/ShellPresentationsHost.h"

#include "library/ListsView.h"
#include "library/search/SearchView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/controls/SarnImage.h"

void TPresentationsShellHost::ShowItem(TXMLElement* item, TShowItem how) {
  if (how.autoPlay) {
    fForm.EnableAutoPlay(true);
    fForm.iMain->SetPicture(nullptr);
  }
  fForm.SetMovie(item, how.rewind, how.switchTo, how.fade);
  if (how.autoPlay) fForm.Viewer().ShowMainScreen();
}

void TPresentationsShellHost::RefreshLists(TRefreshItems lists, TListRefresh how) {
  if (how == TListRefresh::ShownOnly) return fForm.RefreshAll(lists, true, fForm.Search().Active());
  if (lists & RefreshItemBit(riSequences)) fForm.Lists().RefreshSequences(how == TListRefresh::NowScrolled);
  if (lists & RefreshItemBit(riPictures)) fForm.Lists().RefreshPictures();
}

void TPresentationsShellHost::ActivatePanel(TObject* sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) {
  fForm.Lists().ClickToActivatePanelX(sender, scrollTo, scroll, resetIsUpdate);
}

void TPresentationsShellHost::ShowListState(TListState what) {
  if (what == TListState::CurrentListName)
    fForm.Lists().UpdateSequenceNameLabel();
  else
    fForm.Lists().SetMenuHiddenCheck();
}

void TPresentationsShellHost::RebuildAtNextRefresh(TRefreshItem list) {
  fForm.Lists().RebuildAtNextRefresh(list);
}

void TPresentationsShellHost::FavoritesChanged(TRefreshItems lists) {
  fForm.Lists().FavoritesChanged(lists);
}

void TPresentationsShellHost::IgnoreNextActivate() {
  fForm.Lists().IgnoreNextActivate();
}

void TPresentationsShellHost::KeepSequencesScroll(int position) {
  fForm.Lists().nextSequencesVertScrollPosition = position;
}

bool TPresentationsShellHost::SequencesScrollKept() const {
  return fForm.Lists().nextSequencesVertScrollPosition >= 0;
}

int TPresentationsShellHost::ThumbnailSize() const {
  return fForm.Lists().ThumbnailSize();
}
