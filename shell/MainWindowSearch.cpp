// The search's glue on the main window: its view wired with the window as its host, and the content store's
// calls into it.
#include "library/search/SearchView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/SearchHost.h"

void TVelmoraHost::PrepareSearch(TXMLElementHolder* tree, TStringList& list) {
  fWindow.Search().PrepareSearch(tree, list);
}

void TVelmoraHost::RestartSearch() {
  fWindow.Search().RestartSearch();
}

void WireSearch(TfVelmora& Form) {
  Form.fSearchHost = std::make_unique<TSearchShellHost>(Form);
  Form.fSearch = WireSearch(Form, *Form.fSearchHost);
}
