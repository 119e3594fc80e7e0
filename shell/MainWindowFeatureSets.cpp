// The content store's call into the feature sets.
#include "library/FeatureSetsView.h"
#include "shell/MainWindow.h"

void TVelmoraHost::SetFeatureNames() {
  fWindow.FeatureSets().setFeatureNames();
}
