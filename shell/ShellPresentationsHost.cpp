/*
 * Shows an item from the albums or presentations on the main window's viewer and refreshes the
 * visible pages with the search's current state.
 */
#include "shell/ShellPresentationsHost.h"

#include "library/search/SearchView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/controls/SarnImage.h"

void TPresentationsShellHost::ShowItem(TXMLElement* item, TShowItem how) {
  // Auto-play is switched on and the picture cleared before the movie is set; the main screen is
  // shown only afterwards.
  if (how.autoPlay) {
    fForm.EnableAutoPlay(true);
    fForm.iMain->SetPicture(nullptr);
  }
  fForm.SetMovie(item, how.rewind, how.switchTo, how.fade);
  if (how.autoPlay) fForm.Viewer().ShowMainScreen();
}

void TPresentationsShellHost::RefreshShownPages(TRefreshItems pages) {
  fForm.RefreshAll(pages, true, fForm.Search().Active());
}
