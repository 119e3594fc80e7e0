// The main window's side of the information panels: the two information views, which show the pages of
// the content tree rewritten from memory, and their refresh message.
#include "foundation/files/SarnImageFiles.h"
#include "platform/web/WebBrowser.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"

// The information panels fill themselves once they are built; the message is taken here meanwhile.
void TfVelmora::WMRefreshInfo(TMessage&) {}

// --- Wiring.

void WireInformation(TfVelmora& Form) {
  Form.spInfo = Form.Named<TPanel>(QStringLiteral("spInfo"));
  Form.spPresInfo = Form.Named<TPanel>(QStringLiteral("spPresInfo"));
  Form.wbInfo = Form.Named<TWebBrowser>(QStringLiteral("wbInfo"));
  Form.wbPresInfo = Form.Named<TWebBrowser>(QStringLiteral("wbPresInfo"));
  // Pages of the content tree reach the information views rewritten from memory.
  const auto inlinePages = [](TObject* Sender, const QString& URL, bool& Cancel) {
    if (GlobalImageFiles) GlobalImageFiles->InlineURL(static_cast<TWebBrowser*>(Sender), URL, Cancel);
  };
  Form.wbInfo->OnBeforeNavigate2 = inlinePages;
  Form.wbPresInfo->OnBeforeNavigate2 = inlinePages;
  Form.SetMessageHandler(WM_RefreshInfo, &TfVelmora::WMRefreshInfo);
}
