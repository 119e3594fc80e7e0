#include "shell/ShellSearchHost.h"

#include "shell/MainWindow.h"
#include "uikit/options/SarnOptionsDlg.h"

void TSearchShellHost::MakeWayForSummary() {
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
}

// The presentations of the feature set chosen, not the sets' page.
void TSearchShellHost::ShowPresentations() {
  fForm.ShowPage(riPresentations);
}
