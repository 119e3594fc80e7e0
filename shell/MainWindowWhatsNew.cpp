// The main window's glue to the What's New view (online/WhatsNewView.h): its wiring.
#include "online/WhatsNewView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

void WireWhatsNew(TfVelmora& Form) {
  Form.fWhatsNew = WireWhatsNew(Form, Form.fServices, Form.fOnlineHost);
}
