#include "shell/ShellSearchHost.h"

#include "library/ListsView.h"
#include "library/FeatureSetsView.h"
#include "shell/MainWindow.h"
#include "uikit/options/SarnOptionsDlg.h"

void TSearchShellHost::SummaryShown() {
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
  if (fForm.FeatureSets().Page()->Visible()) fForm.FeatureSets().BuildTiles();
}

void TSearchShellHost::ShowFavorites(bool only) {
  fForm.Lists().ShowFavoritesOnly(only);
}

// The presentations of the feature set chosen, not the sets' page.
void TSearchShellHost::ShowPresentations() {
  fForm.presentationMode = pmPresentations;
  fForm.ShowPage(riPresentations);
}

void TSearchShellHost::ShowFeatureSet(const QString& name) {
  if (TXMLElement* set = fForm.FeatureSets().Current(); set && fForm.Content().DisplayNameFromXML(set) == name) {
    if (fForm.currentPage != riPresentations) ShowPresentations();
  } else if (fForm.FeatureSets().ListsSet(name)) {
    fForm.FeatureSets().selectFeatureSet(name);
    ShowPresentations();
  }
}
