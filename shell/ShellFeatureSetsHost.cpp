#include "shell/ShellFeatureSetsHost.h"

#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "shell/MainWindow.h"
#include "uikit/options/SarnOptionsDlg.h"

bool TFeatureSetsShellHost::SearchActive() {
  return fForm.Search().Active();
}

void TFeatureSetsShellHost::UpdateSearchCaption() {
  fForm.Search().UpdateSearchCaption();
}

void TFeatureSetsShellHost::ShowSetPresentations() {
  fForm.presentationMode = pmPresentations;
  fForm.Search().UpdateSearchCaption();
  fForm.AdjustMainArea(fForm.Named<TAction>(QStringLiteral("aViewFeatureSet")));
}

void TFeatureSetsShellHost::SetChanged(TXMLElement* infoPresentation) {
  fForm.Info().SetPresInfo(infoPresentation);
  fForm.currentPage = riNone;
  fForm.Search().UpdateSearchCaption();
  fForm.Info().CheckInfoVisible();
}
