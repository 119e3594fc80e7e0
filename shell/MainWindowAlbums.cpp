// The albums page on the main window: its view made with the program's services and the window as its host (wired
// with the lists).
#include "library/AlbumsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

void WireAlbums(TfVelmora& Form) {
  Form.fAlbumsView = WireAlbums(Form, Form.fServices, Form.fPresentationsHost);
}
