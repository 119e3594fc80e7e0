// The search's glue on the main window: its view wired with the window as its host.
#include "library/search/SearchView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellSearchHost.h"

void WireSearch(TfVelmora& Form) {
  Form.fSearchHost = std::make_unique<TSearchShellHost>(Form);
  Form.fSearch = WireSearch(Form, Form.fServices, *Form.fSearchHost);
}
