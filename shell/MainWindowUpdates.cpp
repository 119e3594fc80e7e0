// The main window's glue to the update view (online/UpdatesView.h): its wiring and the window messages it handles.
#include "online/UpdatesView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

void WireUpdates(TfVelmora& Form) {
  Form.fUpdates = WireUpdates(Form, Form.fServices, Form.fOnlineHost);
  Form.SetMessageHandler(WM_CheckUpdates, [&Form](TMessage& m) { Form.Updates().WMCheckUpdates(m); });
  Form.SetMessageHandler(WM_UpdateCount, [&Form](TMessage& m) { Form.Updates().WMUpdateCount(m); });
}
