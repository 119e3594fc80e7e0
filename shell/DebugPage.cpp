/*
 * Binds the debug page to the main window, finding its page and XML memo by name, and setting up
 * both each time the page shows.
 */
#include "shell/DebugPage.h"

#include "platform/ui/StdCtrls.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"

TDebugPage::TDebugPage(TfVelmora& Form)
    : fForm(Form), fPage(Form.Named<TControl>(QStringLiteral("spDebug"))),
      fMemo(Form.Named<TControl>(QStringLiteral("mXML"))) {}

void TDebugPage::PageShown(TRefreshItem) {
  fForm.Viewer().LeavePageKeys(fMemo->Visible());
  fForm.pDebugTopClick(nullptr);
}
