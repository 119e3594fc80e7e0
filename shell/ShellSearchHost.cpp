#include "shell/ShellSearchHost.h"

#include "shell/MainWindow.h"
#include "uikit/options/SarnOptionsDlg.h"

void TSearchShellHost::ShowTitle() {
  fForm.lTitle->Show();
  fForm.resetTitleCaption(tmDefault);
  fForm.spTitleResize(fForm.spTitle);
}

void TSearchShellHost::MakeWayForSummary() {
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
}

void TSearchShellHost::FitTitle() {
  fForm.FitLabelFontToWidth(fForm.defaultTitleFontSize);
}

void TSearchShellHost::ShowPresentations() {
  fForm.ShowPage(riPresentations);
}
