// The search's host on the main window: the content, options and translator of the window, the lists' refresh,
// the usage counters, the title bar and the pages.
#pragma once

#include "library/search/SearchHost.h"

class TfVelmora;

class TSearchShellHost : public ISearchHost {
public:
  explicit TSearchShellHost(TfVelmora& Form) : fForm(Form) {}
  TContentStore& Content() override;
  TOptionValues& Options() override;
  QString Xlate(const QString& text) const override;
  QString Locale() const override;
  void PostRefresh(TRefreshItems items, bool forResults) override;
  void CountUse(const QString& text) override;
  void ShowTitle() override;
  void SummaryShown() override;
  void FitTitle() override;
  void ShowPage(TRefreshItem page) override;
  void ShowFavorites(bool only) override;
  void ShowFeatureSet(const QString& name) override;

private:
  void ShowPresentations();

  TfVelmora& fForm;
};
