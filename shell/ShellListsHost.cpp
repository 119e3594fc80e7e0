#include "shell/ShellListsHost.h"

#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/options/SarnOptionsDlg.h"

TListsParts TListsShellHost::Parts() {
  TAboutBoxDlg* splash = fForm.abMain && fForm.abMain->Showing() ? fForm.abMain : nullptr;
  return {&fForm.Library().ContrastColors(), splash, fForm.Choices().editDefaultPresentations};
}

void TListsShellHost::RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) {
  fForm.RefreshAll(items, onlyIfVisible, search);
}

void TListsShellHost::ShowItemAgain() {
  fForm.ShowItemAgain();
}

void TListsShellHost::ListActivated() {
  // A list activated again after its tiles were rebuilt (an item dropped into it or taken out) may have another
  // length while the current list and item stay: the tracker and the step buttons follow it, which the current
  // item's notice (only for a change of list or item) does not tell.
  if (TViewer* viewer = fForm.Viewer().Viewer()) viewer->AdjustForMovieSequenceRelationship();
  fForm.Viewer().CheckButtonEnabling();
}
