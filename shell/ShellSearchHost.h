// The search's host on the main window: the title bar and the presentations page.
#pragma once

#include "library/search/SearchHost.h"

class TfVelmora;

class TSearchShellHost : public ISearchHost {
public:
  explicit TSearchShellHost(TfVelmora& Form) : fForm(Form) {}
  void MakeWayForSummary() override;
  void ShowPresentations() override;

private:
  TfVelmora& fForm;
};
