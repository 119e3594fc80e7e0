// The feature sets' host on the main window: the picture cache of the window, and the window's mode and page that
// follow a set chosen.
#pragma once

#include "library/FeatureSetsHost.h"

class TfVelmora;

class TFeatureSetsShellHost : public IFeatureSetsHost {
public:
  explicit TFeatureSetsShellHost(TfVelmora& Form) : fForm(Form) {}
  TPicture* Picture(const QString& path) override;
  void ShowSetPage() override;
  void ForgetPage() override;

private:
  TfVelmora& fForm;
};
