/*
 * Answers the search view's requests through the main window: it hands out the form's content,
 * options and translation, and posts refreshes. It also switches the shown page, title, favourites
 * filter and feature set using the form's named actions and controls. The host keeps no state
 * beyond the form it reaches through fForm.
 */
#include "shell/SearchHost.h"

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
  // With no translator, the locale is empty.
  return fForm.xlMain ? fForm.xlMain->Locale() : QString();
}

void TSearchShellHost::PostRefresh(TRefreshItems items, bool forResults) {
  // The last argument is a bit set: 1 always and 2 for results, so forResults gives 3.
  fForm.PostUnique(WM_RefreshAll, items, 1 | (forResults ? 2 : 0));
}

void TSearchShellHost::CountUse(const QString& text) {
  UsageStats().TrackString(text, false);
}

void TSearchShellHost::ShowTitle() {
  fForm.lTitle->Show();
  fForm.resetTitleCaption(tmDefault);
  // The title panel is resized after the label shows and its caption is reset, so the layout takes
  // the label's new size.
  fForm.spTitleResize(fForm.spTitle);
}

void TSearchShellHost::SummaryShown() {
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
  // With the feature set page visible, its dock is laid out again after the title is hidden.
  if (fForm.FeatureSets().Page()->Visible()) fForm.FeatureSets().spFeatureSetEndDock();
}

void TSearchShellHost::FitTitle() {
  fForm.FitLabelFontToWidth(fForm.defaultTitleFontSize);
}

void TSearchShellHost::ShowPage(const QString& name) {
  auto* action = fForm.Named<TAction>(name);
  // Choosing the presentations page also switches the form's presentation mode before the page is
  // shown.
  if (action == fForm.Named<TAction>(QStringLiteral("aViewPresentations"))) fForm.presentationMode = pmPresentations;
  action->SetChecked(true);
  // Tag is 1 only while AdjustMainArea runs for this action, then back to 0. The name must find an
  // action, or the calls below dereference null.
  action->SetTag(1);
  fForm.AdjustMainArea(action);
  action->SetTag(0);
}

void TSearchShellHost::ShowFavorites(bool only) {
  auto* button = fForm.Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"));
  // The state is set before the click handler runs, so the handler sees the filter asked for.
  button->SetButtonState(only ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  fForm.Lists().sibFavoriteControlClick(button);
}

void TSearchShellHost::ShowFeatureSet(const QString& name) {
  // The set already current only brings up the presentations page if it is not shown. Another name
  // is selected only if the dropdown lists it, and an unknown name changes nothing.
  if (TXMLElement* set = fForm.FeatureSets().Current(); set && fForm.Content().DisplayNameFromXML(set) == name) {
    if (fForm.currentPage != riPresentations) ShowPage(QStringLiteral("aViewPresentations"));
  } else if (fForm.Named<TSarnDropdown>(QStringLiteral("sddFeatureName"))->items().IndexOf(name) >= 0) {
    fForm.FeatureSets().selectFeatureSet(name);
    ShowPage(QStringLiteral("aViewPresentations"));
  }
}
