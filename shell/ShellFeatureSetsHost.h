// The feature sets' host on the main window: the page that follows a set chosen.
#pragma once

#include "library/FeatureSetsHost.h"

class TfVelmora;

class TFeatureSetsShellHost : public IFeatureSetsHost {
public:
  explicit TFeatureSetsShellHost(TfVelmora& Form) : fForm(Form) {}
  void ShowSetPage() override;
  void ForgetPage() override;

private:
  TfVelmora& fForm;
};
