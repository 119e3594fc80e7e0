#include "shell/ShellLibraryHost.h"

#include "library/search/SearchView.h"
#include "online/WhatsNewView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/options/SarnOptionsDlg.h"

TListsParts TLibraryShellHost::Parts() {
  TAboutBoxDlg* splash = fForm.abMain && fForm.abMain->Showing() ? fForm.abMain : nullptr;
  return {&fForm.Library().ContrastColors(), splash, fForm.Choices().editDefaultPresentations};
}

void TLibraryShellHost::ShowItem(TXMLElement* item, TShowItem how) {
  if (how.autoPlay) {
    fForm.EnableAutoPlay(true);
    fForm.iMain->SetPicture(nullptr);
  }
  fForm.SetMovie(item, how.rewind, how.switchTo, how.fade);
  if (how.autoPlay) fForm.Viewer().ShowMainScreen();
}

void TLibraryShellHost::ShowItemAgain() {
  fForm.ShowItemAgain();
}

void TLibraryShellHost::ListActivated() {
  // A list activated again after its tiles were rebuilt (an item dropped into it or taken out) may have another
  // length while the current list and item stay: the tracker and the step buttons follow it, which the current
  // item's notice (only for a change of list or item) does not tell.
  if (TViewer* viewer = fForm.Viewer().Viewer()) viewer->AdjustForMovieSequenceRelationship();
  fForm.Viewer().CheckButtonEnabling();
}

void TLibraryShellHost::RedrawViewer(bool andButtons) {
  if (andButtons) fForm.Viewer().CheckButtonEnabling();
  if (fForm.Viewer().Page()->Visible()) fForm.Viewer().RedrawMovieFrame();
}

TControl* TLibraryShellHost::ViewerPage() {
  return fForm.Viewer().Page();
}

void TLibraryShellHost::RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) {
  fForm.RefreshAll(items, onlyIfVisible, search);
}

void TLibraryShellHost::ShowSetPage() {
  fForm.AdjustMainArea(fForm.Named<TAction>(QStringLiteral("aViewFeatureSet")));
}

void TLibraryShellHost::ForgetPage() {
  fForm.currentPage = riNone;
}

// The presentations of the feature set chosen, not the sets' page.
void TLibraryShellHost::ShowPresentations() {
  fForm.ShowPage(riPresentations);
}

void TLibraryShellHost::MakeWayForSummary() {
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
}

bool TLibraryShellHost::FollowLink(const QString& url) {
  return fForm.WhatsNew().FollowWhatsNewLink(url);
}

void TLibraryShellHost::WhatsNewPageShown(std::optional<uint32_t> pageDate) {
  fForm.WhatsNew().PageShown(pageDate);
}
