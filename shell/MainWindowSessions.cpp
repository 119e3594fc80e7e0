// The session log on the main window: its view made with the window as its host, and its message.
#include "sessions/SessionsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellSessionsHost.h"
#include "shell/ShellMessages.h"

void WireSessions(TfVelmora& Form) {
  Form.fSessionsHost = std::make_unique<TSessionsShellHost>(Form);
  Form.fSessions = WireSessions(Form, Form.fServices, *Form.fSessionsHost);
  Form.SetMessageHandler(WM_RefreshSessionPreview,
                         [&Form](TMessage& m) { Form.Sessions().WMRefreshSessionPreview(m); });
}
