// The main window's side of the viewer: the forwarders of the item shown and of auto-play, the viewer's view made
// with its host, its messages, and its start once the player is made.
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "shell/ShellViewerHost.h"

void TfVelmora::SetMovie(TXMLElement* xml, bool Rewind, bool SwitchTo, bool Fade) {
  Viewer().SetMovie(xml, Rewind, SwitchTo, Fade);
}

void TfVelmora::ShowItemAgain() {
  Viewer().ShowItemAgain();
}

void TfVelmora::EnableAutoPlay(bool on) {
  if (TViewer* viewer = Viewer().Viewer()) viewer->EnableAutoPlay(on);
}

bool TfVelmora::AutoPlaying() {
  TViewer* viewer = Viewer().Viewer();
  return viewer && viewer->AutoPlay();
}

void TfVelmora::AdjustPlayTracker(int frames) {
  Viewer().AdjustPlayTracker(frames);
}

void WireViewer(TfVelmora& Form) {
  Form.fViewerHost = std::make_unique<TViewerShellHost>(Form);
  Form.fViewer = WireViewer(Form, Form.fServices, *Form.fViewerHost);
  // The viewer's page is laid out while the window is not being destroyed.
  Form.Viewer().Page()->OnResize = [&Form](TObject* Sender) {
    if (!Form.IsDestroying()) Form.spMoviesResize(Sender);
  };
  Form.SetMessageHandler(WM_RefreshMovie, [&Form](TMessage& m) { Form.Viewer().WMRefreshMovie(m); });
  Form.SetMessageHandler(WM_NextItem, [&Form](TMessage& m) { Form.Viewer().WMNextItem(m); });
  Form.SetMessageHandler(WM_UpdateTrackers, [&Form](TMessage& m) { Form.Viewer().WMUpdateTrackers(m); });
}

void StartViewer(TfVelmora& Form) {
  Form.Viewer().Start(Form.ffmpegMain, Form.iMain);
}
