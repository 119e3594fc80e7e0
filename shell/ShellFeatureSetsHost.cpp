/*
 * Turns the feature sets' requests into changes of the main window's shown page.
 */
#include "shell/ShellFeatureSetsHost.h"

#include "shell/MainWindow.h"

void TFeatureSetsShellHost::ShowSetPage() {
  fForm.AdjustMainArea(fForm.Named<TAction>(QStringLiteral("aViewFeatureSet")));
}

void TFeatureSetsShellHost::ForgetPage() {
  fForm.currentPage = riNone;
}
