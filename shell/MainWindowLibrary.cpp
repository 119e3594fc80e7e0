// The library's glue on the main window: its views made into one room with the window as their host, the lists',
// the feature sets' and the information panels' messages, the feature sets' badges on the lists, and the user
// guide's command.
#include "library/FeatureSetsView.h"
#include "library/Library.h"
#include "library/ListsView.h"
#include "library/info/InfoView.h"
#include "platform/ui/Actions.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"

void WireLibrary(TfVelmora& Form) {
  // The room is the window's before its views are made: a view's wiring may ask the window for one made before.
  Form.fLibrary = std::make_unique<TLibrary>();
  Form.fLibrary->Make(Form, Form.fServices, Form.fLibraryHost);

  TListsView& lists = Form.Lists();
  Form.SetMessageHandler(WM_RefreshAll, [&lists](TMessage& m) { lists.WMRefreshAll(m); });
  Form.SetMessageHandler(WM_RefreshSequences, [&lists](TMessage& m) { lists.WMRefreshSequences(m); });
  Form.SetMessageHandler(WM_RefreshUpdateCount, [&lists](TMessage& m) { lists.WMRefreshUpdateCount(m); });
  // A feature set's badge lights up with its set under the mouse; a click shows the feature set with every item
  // listed.
  TFeatureSetsView& sets = Form.FeatureSets();
  for (const char* name : {"sFeaturesetUpdateCount", "lFeaturesetUpdateCount"}) {
    auto* badge = Form.Named<TControl>(QString::fromLatin1(name));
    badge->OnMouseEnter = [&sets, &lists](TObject* Sender) {
      lists.BadgeHover(Sender, true);
      sets.iFeatureSetMouseEnter(Sender);
    };
    badge->OnMouseLeave = [&sets, &lists](TObject* Sender) {
      sets.iFeatureSetMouseLeave(Sender);
      lists.BadgeHover(Sender, false);
    };
    badge->OnClick = [&sets, &lists](TObject* Sender) {
      lists.FavoritesOff();
      sets.iFeatureSetClick(Sender);
    };
  }
  Form.SetMessageHandler(WM_FeatureSetChange, [&sets](TMessage& m) { sets.WMFeatureSetChange(m); });
  Form.SetMessageHandler(WM_FeatureSetName, [&sets](TMessage& m) { sets.WMFeatureSetName(m); });
  Form.SetMessageHandler(WM_RefreshInfo, [&Form](TMessage& m) { Form.Info().WMRefreshInfo(m); });
  Form.Named<TAction>(QStringLiteral("aViewUserGuide"))->OnExecute = [&Form](TObject* s) {
    Form.aViewUserGuideExecute(s);
  };
}
