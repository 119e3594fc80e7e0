// The feature sets' host on the main window: the search, and the pages and information panels that follow a set
// chosen.
#pragma once

#include "library/FeatureSetsHost.h"

class TfVelmora;

class TFeatureSetsShellHost : public IFeatureSetsHost {
public:
  explicit TFeatureSetsShellHost(TfVelmora& Form) : fForm(Form) {}
  bool SearchActive() override;
  void UpdateSearchCaption() override;
  void ShowSetPresentations() override;
  void SetChanged(TXMLElement* infoPresentation) override;

private:
  TfVelmora& fForm;
};
