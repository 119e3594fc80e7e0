// The user's presentations on the main window (their editing, files and drags in the lists): their view made with
// the program's services and the window as its host.
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

void WirePresentations(TfVelmora& Form) {
  Form.fPresentations = WirePresentations(Form, Form.fServices, Form.fPresentationsHost, Form.AlbumsView());
}
