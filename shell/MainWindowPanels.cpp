// The page panels' reactions to being resized.
#include "foundation/log/Log.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "playback/ViewerView.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/SarnImage.h"

void TfVelmora::spMoviesResize(TObject*) {
  TPanel* page = Viewer().Page();
  if (iMain && iMain->Align() != TAlign::alClient)
    iMain->SetBounds((page->ClientWidth() - iMain->Width()) / 2, (page->ClientHeight() - iMain->Height()) / 2,
                     iMain->Width(), iMain->Height());
  page->Invalidate();
  Viewer().RedrawMovieFrame();
  if (iMain && iMain->Visible()) iMain->Invalidate();
}

void TfVelmora::spSessionBarResize(TObject*) {
  if (fViewer) Viewer().FitPlayTracker(); // the viewer is wired after the panels
}

void TfVelmora::pAreaResize(TObject*) {
  if (fViewer) Viewer().ShadeTrackerPanel();
  if (fLibrary && fLibrary->ListsMade())
    Lists().CheckPanelUpdate(currentPage, false); // the lists are wired after the panels
}

// --- Wiring.

void WirePanels(TfVelmora& Form) {
  // While the window is destroyed the panels realign over parts already gone: nothing is laid out then.
  using THandler = void (TfVelmora::*)(TObject*);
  const struct {
    const char* panel;
    THandler handler;
  } resizes[] = {{"spSessionBar", &TfVelmora::spSessionBarResize}, {"pArea", &TfVelmora::pAreaResize}};
  for (const auto& r : resizes)
    Form.Named<TControl>(QString::fromLatin1(r.panel))->OnResize = [&Form, h = r.handler](TObject* Sender) {
      if (!Form.IsDestroying()) (Form.*h)(Sender);
    };
}
