#include "shell/ShellSearchHost.h"

#include "shell/MainWindow.h"

void TSearchShellHost::MakeWayForSummary() {
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
}

// The presentations of the feature set chosen, not the sets' page.
void TSearchShellHost::ShowPresentations() {
  fForm.ShowPage(riPresentations);
}
