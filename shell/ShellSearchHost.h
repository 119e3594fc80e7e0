// The search's host on the main window: the title bar and the lists' controls the search changes.
#pragma once

#include "library/search/SearchHost.h"

class TfVelmora;

class TSearchShellHost : public ISearchHost {
public:
  explicit TSearchShellHost(TfVelmora& Form) : fForm(Form) {}
  void SummaryShown() override;
  void ShowFavorites(bool only) override;
  void ShowFeatureSet(const QString& name) override;

private:
  void ShowPresentations();

  TfVelmora& fForm;
};
