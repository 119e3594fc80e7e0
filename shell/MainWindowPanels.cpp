// The page panels' reactions to being shown (their end-dock handlers, which the page switch calls) and to being
// resized, and the album tile's layout.
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "playback/ViewerView.h"
#include "sessions/SessionsView.h"
#include "library/AlbumsView.h"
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
  if (fLists) Lists().CheckPanelUpdate(currentPage, false); // the lists are wired after the panels
}

// --- The pages' end-dock handlers: Sender is the panel of the page shown before, Target the page's own.

void TfVelmora::spAlbumsEndDock(TObject*, TObject*, int, int) {
  AlbumsView().RefreshAlbums();
  if (anImageCache) anImageCache->StopWaiting();
}

void TfVelmora::spMoviesEndDock(TObject*, TObject*, int, int) {
  TraceScope(true, QStringLiteral("spMoviesEndDock"));
  if (showComplete) {
    if (!Viewer().TakeShownForMainScreen()) ShowItemAgain();
    Viewer().RedrawMovieFrame();
  }
  TraceScope(false, QStringLiteral("spMoviesEndDock"));
}

void TfVelmora::spSessionLogEndDock(TObject*, TObject*, int, int) {
  Sessions().LogPageShown();
}

void TfVelmora::spSessionNotesUnDock(TObject*) {
  // Made anew on its next use.
  Sessions().FreeNotesWindow();
}

void TfVelmora::spSessionPreviewEndDock(TObject*, TObject*, int, int) {
  Sessions().PreviewPageShown();
  if (anImageCache) anImageCache->StopWaiting();
  Sessions().FocusPreview();
}

void TfVelmora::spDebugEndDock(TObject*, TObject*, int, int) {
  // The XML memo keeps Page Down and Page Up for itself.
  Viewer().LeavePageKeys(Named<TControl>(QStringLiteral("mXML"))->Visible());
  pDebugTopClick(nullptr);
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
  using TDockHandler = void (TfVelmora::*)(TObject*, TObject*, int, int);
  const struct {
    const char* panel;
    TDockHandler handler;
  } docks[] = {{"spAlbums", &TfVelmora::spAlbumsEndDock},
               {"spSessionLog", &TfVelmora::spSessionLogEndDock},
               {"spSessionPreview", &TfVelmora::spSessionPreviewEndDock},
               {"spDebug", &TfVelmora::spDebugEndDock}};
  for (const auto& d : docks)
    Form.Named<TControl>(QString::fromLatin1(d.panel))->OnEndDock =
        [&Form, h = d.handler](TObject* Sender, TObject* Target, int X, int Y) { (Form.*h)(Sender, Target, X, Y); };
}
