#include "shell/ShellSearchHost.h"

#include "foundation/xlate/Xlate.h"
#include "online/UsageStats.h"
#include "library/ListsView.h"
#include "library/FeatureSetsView.h"
#include "shell/MainWindow.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/options/SarnOptionsDlg.h"

TContentStore& TSearchShellHost::Content() {
  return fForm.Content();
}

TOptionValues& TSearchShellHost::Options() {
  return *fForm.odMain;
}

QString TSearchShellHost::Xlate(const QString& text) const {
  return fForm.Xlate(text);
}

QString TSearchShellHost::Locale() const {
  return fForm.xlMain ? fForm.xlMain->Locale() : QString();
}

void TSearchShellHost::PostRefresh(TRefreshItems items, bool forResults) {
  fForm.PostUnique(WM_RefreshAll, items, 1 | (forResults ? 2 : 0));
}

void TSearchShellHost::CountUse(const QString& text) {
  UsageStats().TrackString(text, false);
}

void TSearchShellHost::ShowTitle() {
  fForm.lTitle->Show();
  fForm.resetTitleCaption(tmDefault);
  fForm.spTitleResize(fForm.spTitle);
}

void TSearchShellHost::SummaryShown() {
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
  if (fForm.FeatureSets().Page()->Visible()) fForm.FeatureSets().spFeatureSetEndDock();
}

void TSearchShellHost::FitTitle() {
  fForm.FitLabelFontToWidth(fForm.defaultTitleFontSize);
}

void TSearchShellHost::ShowPage(TRefreshItem page) {
  fForm.ShowPage(page);
}

void TSearchShellHost::ShowFavorites(bool only) {
  auto* button = fForm.Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"));
  button->SetButtonState(only ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  fForm.Lists().sibFavoriteControlClick(button);
}

// The presentations of the feature set chosen, not the sets' page.
void TSearchShellHost::ShowPresentations() {
  fForm.presentationMode = pmPresentations;
  fForm.ShowPage(riPresentations);
}

void TSearchShellHost::ShowFeatureSet(const QString& name) {
  if (TXMLElement* set = fForm.FeatureSets().Current(); set && fForm.Content().DisplayNameFromXML(set) == name) {
    if (fForm.currentPage != riPresentations) ShowPresentations();
  } else if (fForm.Named<TSarnDropdown>(QStringLiteral("sddFeatureName"))->items().IndexOf(name) >= 0) {
    fForm.FeatureSets().selectFeatureSet(name);
    ShowPresentations();
  }
}
