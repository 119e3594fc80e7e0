// The main window's own posted messages, its system messages and the idle handler.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "uikit/controls/NotifyHub.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/templates/TemplateClone.h"

void TfVelmora::VelmoraIdle(TObject*, bool& Done) {
  Done = true;
  PrepareTemplateClones(1); // the tile pools fill ahead, one clone per template at a time
  ShowLiveMemoryStatus();
}

void TfVelmora::WMHideSplash(TMessage&) {
  abMain->Hide();
}

void TfVelmora::WMMenuClosed(TMessage&) {
  // However the menu closed, by a command, a click beside it (on the menu button too: the click that closes a menu
  // goes no further) or a key, the menu button comes up.
  if (sibMenu) Named<TAction>(QStringLiteral("aMenu"))->SetChecked(false);
}

void TfVelmora::WMActivate(TMessage& Message) {
  TraceScope(true, QStringLiteral("WMActivate"));
  if (Visible() && Named<TAction>(QStringLiteral("aFullScreen"))->Checked()) {
    const bool active = (Message.WParam & 0xFFFF) != WA_INACTIVE;
    if (!fScreenModes.suppressTOPMOST) SetStayOnTop(active);
    Message.Result = 0;
  }
  TraceScope(false, QStringLiteral("WMActivate"));
}

void TfVelmora::WMActivateApp(TMessage& Message) {
  TraceScope(true, QStringLiteral("WMActivateApp"));
  Notify(QStringLiteral("Activate"), Message.WParam != 0);
  if (Message.WParam == 0) Message.Result = 1;
  TraceScope(false, QStringLiteral("WMActivateApp"));
}

void TfVelmora::WMSysCommand(TMessage& Message) {
  const WPARAM command = Message.WParam & ~WPARAM(0xF);
  if (command == SC_MINIMIZE) {
    SetWindowState(TWindowState::wsMinimized);
    Message.Result = 0;
  } else if (command == SC_RESTORE) {
    SetWindowState(TWindowState::wsNormal);
    Message.Result = 0;
  } else {
    TForm::WndProc(Message);
  }
}

// --- Wiring.

void WireMessages(TfVelmora& Form) {
  Form.sibMenu = Form.Named<TControl>(QStringLiteral("sibMenu"));
  Form.SetMessageHandler(WM_HideSplash, &TfVelmora::WMHideSplash);
  Form.SetMessageHandler(WM_MenuClosed, &TfVelmora::WMMenuClosed);
  Form.SetMessageHandler(WM_PopupOpened, [](TMessage& Message) { Message.Result = 1; });
  Form.SetMessageHandler(WM_ACTIVATE, &TfVelmora::WMActivate);
  Form.SetMessageHandler(WM_ACTIVATEAPP, &TfVelmora::WMActivateApp);
  Form.SetMessageHandler(WM_SYSCOMMAND, &TfVelmora::WMSysCommand);
  Form.SetMessageHandler(WM_GETMINMAXINFO, [](TMessage&) {}); // the system's own limits stand
}
