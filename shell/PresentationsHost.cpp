/*
 * Answers the library's requests through the main window: most methods forward to one member of
 * fForm, while Setup and State copy several of its fields into one value and AutoPlayFrom and
 * ShowPage chain several calls. Nothing is kept here but the form.
 */
#include "shell/PresentationsHost.h"

#include "library/search/SearchView.h"
#include "online/UsageStats.h"
#include "playback/Viewer.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/options/SarnOptionsDlg.h"

TContentStore& TPresentationsShellHost::Content() {
  return fForm.Content();
}

TAlbums& TPresentationsShellHost::Albums() {
  return fForm.Albums();
}

TOptionValues& TPresentationsShellHost::Options() {
  // odMain and rcMain are dereferenced, so they must be made before the library asks for them.
  return *fForm.odMain;
}

TRegConfig& TPresentationsShellHost::Settings() {
  return *fForm.rcMain;
}

QString TPresentationsShellHost::Xlate(const QString& text) const {
  return fForm.Xlate(text);
}

int TPresentationsShellHost::ShowMessageBox(const QString& body, const QString& title, int flags) {
  return ShellMessageBox(body, title, flags);
}

int TPresentationsShellHost::Confirm(const QString& body, const QString& title, int flags, TControl* from) {
  return ShellConfirmBox(body, title, flags, from);
}

int TPresentationsShellHost::HideableWarning(const QString& option, const QString& title, const QString& text) {
  return fForm.HideableWarning(option, title, text, false, true, false);
}

// With a source, only the control's event is counted and the text is ignored; without one, the
// text is counted as a string.
void TPresentationsShellHost::CountUse(const QString& what, TObject* source) {
  if (source)
    fForm.TrackControlEvent(source);
  else
    UsageStats().TrackString(what, false);
}

TLibrarySetup TPresentationsShellHost::Setup() {
  TLibrarySetup setup;
  setup.thumbnailSize = fForm.lastThumbnailSize;
  setup.debugLevel = fForm.debugMode;
  setup.newFileDialogs = fForm.newFileDialogs;
  setup.newFolderDialogs = fForm.newFolderDialogs;
  setup.searchActive = fForm.Search().Active();
  setup.screenScale = fForm.getScreenScaleFactor();
  setup.imageCache = fForm.anImageCache;
  setup.presentationFolder = fForm.Paths().presentationFolder;
  setup.importedPicturesFolder = fForm.Paths().importedUserImagesFolder;
  return setup;
}

// Braced initialisation is positional, so these values must stay in the order of TLibraryState's
// members.
TLibraryState TPresentationsShellHost::State() {
  return {fForm.currentSequenceName,   fForm.currentMovieName,
          fForm.lastDisplayedMovieXML, fForm.forceRefreshSequences,
          fForm.forceRefreshAlbums,    fForm.favoritesChanged,
          fForm.ignoreNextActivate,    fForm.nextSequencesVertScrollPosition};
}

void TPresentationsShellHost::Debug(const QString& text) {
  fForm.Debug(text);
}

void TPresentationsShellHost::ShowItem(TXMLElement* item, bool rewind, bool switchTo, bool fade) {
  fForm.SetMovie(item, rewind, switchTo, fade);
}

// Auto-play is turned on and the main picture cleared before the item is set, which rewinds and
// switches to it without a fade; only then is the main screen shown.
void TPresentationsShellHost::AutoPlayFrom(TXMLElement* item) {
  fForm.EnableAutoPlay(true);
  fForm.iMain->SetPicture(nullptr);
  fForm.SetMovie(item, true, true, false);
  fForm.Viewer().ShowMainScreen();
}

void TPresentationsShellHost::ViewerFollowsLists() {
  if (TViewer* viewer = fForm.Viewer().Viewer()) viewer->AdjustForMovieSequenceRelationship();
}

void TPresentationsShellHost::RefreshList(TRefreshItem list, bool scroll) {
  // Only the sequences and pictures lists refresh here; any other list is ignored.
  if (list == riSequences)
    fForm.RefreshSequences(scroll);
  else if (list == riPictures)
    fForm.RefreshPictures(false, fForm.Search().Active());
}

void TPresentationsShellHost::RefreshShown(TRefreshItems items) {
  fForm.RefreshAll(items, true, fForm.Search().Active());
}

void TPresentationsShellHost::ActivatePanel(TObject* sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) {
  fForm.ClickToActivatePanelX(sender, scrollTo, scroll, resetIsUpdate);
}

void TPresentationsShellHost::ShowListState(TListState what) {
  // Any state other than CurrentListName updates the hidden-items menu check.
  if (what == TListState::CurrentListName)
    fForm.UpdateSequenceNameLabel();
  else
    fForm.SetMenuHiddenCheck();
}

void TPresentationsShellHost::ShowPage(const QString& name) {
  // Named raises for a missing or mistyped action name.
  auto* action = fForm.Named<TAction>(name);
  action->SetChecked(true);
  // The action carries tag 1 only while AdjustMainArea runs, and 0 again afterwards.
  action->SetTag(1);
  fForm.AdjustMainArea(action);
  action->SetTag(0);
}

void TPresentationsShellHost::DeferUpdates(TWinControl* control, bool on) {
  if (on)
    fForm.DeferUpdate(control);
  else
    fForm.DeferUpdateEnd(control);
}
