#include "shell/ShellPresentationsHost.h"

#include "library/ListsView.h"
#include "library/search/SearchView.h"
#include "online/UsageStats.h"
#include "playback/Viewer.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/options/SarnOptionsDlg.h"

TContentStore& TPresentationsShellHost::Content() {
  return fServices.Content();
}

TAlbums& TPresentationsShellHost::Albums() {
  return fForm.Albums();
}

TOptionValues& TPresentationsShellHost::Options() {
  return fServices.Options();
}

TRegConfig& TPresentationsShellHost::Settings() {
  return fServices.Settings();
}

QString TPresentationsShellHost::Xlate(const QString& text) const {
  return fServices.Xlate(text);
}

int TPresentationsShellHost::ShowMessageBox(const TMessageBoxRequest& box) {
  return fServices.ShowMessageBox(box);
}

void TPresentationsShellHost::CountUse(const QString& what, TObject* source) {
  if (source)
    fForm.TrackControlEvent(source);
  else
    UsageStats().TrackString(what, false);
}

TLibraryState TPresentationsShellHost::State() {
  TLibraryState state{fForm.Lists().forceRefreshSequences, fForm.Lists().forceRefreshAlbums,
                      fForm.Lists().favoritesChanged, fForm.Lists().ignoreNextActivate,
                      fForm.Lists().nextSequencesVertScrollPosition};
  state.thumbnailSize = fForm.Lists().lastThumbnailSize;
  state.debugLevel = fForm.debugMode;
  state.newFileDialogs = fForm.newFileDialogs;
  state.newFolderDialogs = fForm.newFolderDialogs;
  state.searchActive = fForm.Search().Active();
  state.screenScale = fForm.getScreenScaleFactor();
  state.imageCache = fForm.anImageCache;
  state.presentationFolder = fForm.Paths().presentationFolder;
  state.importedPicturesFolder = fForm.Paths().importedUserImagesFolder;
  return state;
}

void TPresentationsShellHost::Debug(const QString& text) {
  fServices.Debug(text);
}

void TPresentationsShellHost::ShowItem(TXMLElement* item, TShowItem how) {
  if (how.followLists) {
    if (TViewer* viewer = fForm.Viewer().Viewer()) viewer->AdjustForMovieSequenceRelationship();
    return;
  }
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

void TPresentationsShellHost::ShowPage(TRefreshItem page) {
  fServices.ShowPage(page);
}

void TPresentationsShellHost::DeferUpdates(TWinControl* control, bool on) {
  fServices.DeferUpdates(control, on);
}

TWinControl* TPresentationsShellHost::MainArea() {
  return fServices.MainArea();
}
