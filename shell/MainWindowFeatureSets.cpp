// The feature sets' glue on the main window: their view wired with the window as its host, their messages, and
// the content store's call into them.
#include "library/FeatureSetsView.h"
#include "shell/ShellFeatureSetsHost.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

void TVelmoraHost::SetFeatureNames() {
  fWindow.FeatureSets().setFeatureNames();
}

void WireFeatureSets(TfVelmora& Form) {
  Form.fFeatureSetsHost = std::make_unique<TFeatureSetsShellHost>(Form);
  Form.fFeatureSets = WireFeatureSets(Form, Form.fServices, *Form.fFeatureSetsHost);
  Form.SetMessageHandler(WM_FeatureSetChange, [&Form](TMessage& m) { Form.FeatureSets().WMFeatureSetChange(m); });
  Form.SetMessageHandler(WM_FeatureSetName, [&Form](TMessage& m) { Form.FeatureSets().WMFeatureSetName(m); });
}
