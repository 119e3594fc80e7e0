// The user's presentations on the main window (their editing, files and drags in the lists): their view made with
// the window as its host.
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

void WirePresentations(TfVelmora& Form) {
  Form.fPresentations = WirePresentations(Form, Form.fPresentationsHost, Form.AlbumsView());
}
