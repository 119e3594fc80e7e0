// The information panels' glue on the main window: their view wired with the window as its host, its refresh
// message, and the user guide's command.
#include "library/info/InfoView.h"
#include "platform/ui/Actions.h"
#include "shell/ShellInfoHost.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"

void WireInformation(TfVelmora& Form) {
  Form.fInfoHost = std::make_unique<TInfoShellHost>(Form);
  Form.fInfo = WireInfo(Form, Form.fServices, *Form.fInfoHost);
  Form.SetMessageHandler(WM_RefreshInfo, [&Form](TMessage& m) { Form.Info().WMRefreshInfo(m); });
  Form.Named<TAction>(QStringLiteral("aViewUserGuide"))->OnExecute = [&Form](TObject* s) {
    Form.aViewUserGuideExecute(s);
  };
}
