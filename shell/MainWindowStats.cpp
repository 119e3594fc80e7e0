// The main window's glue to the usage counters (online/StatsView.h): their wiring, and the counting of a click
// that the window's own controls share.
#include "online/StatsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

void TfVelmora::TrackControlEvent(TObject* Sender) {
  Stats().TrackControlEvent(Sender);
}

void WireStats(TfVelmora& Form) {
  Form.fStats = WireStats(Form, Form.fServices);
}
