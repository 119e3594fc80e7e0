// The main window's side of the viewer: showing the current item, its refresh message, and the trackers
// of the control panel. Until the viewer is built, the current item shows as a placeholder picture.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellArt.h"
#include "shell/ShellMessages.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"

// Until the viewer is built, the current item shows as the placeholder picture of the main screen,
// drawn large enough that the stretched viewer only ever scales it down. It is the same for every item:
// drawn once, not on every refresh. An item shown with the switch-to flag goes to the session log.
void TfVelmora::SetMovie(TXMLElement* xml, bool, bool SwitchTo, bool) {
  lastDisplayedMovieXML = xml;
  if (SwitchTo && xml) TMainWindowHooks::Run(hooks.SessionItemShown, xml);
  if (!iMain) return;
  if (iMain->Picture()->Width() == 0) {
    const QImage art = RenderShellArt(QStringLiteral("iDefaultMovie"), 1280, 720);
    if (!art.isNull()) iMain->Picture()->Bitmap()->SetImage(art);
  }
  iMain->Show();
}

void TfVelmora::EnableAutoPlay(bool on) {
  AutoPlay = on;
}

void TfVelmora::WMRefreshMovie(TMessage& Message) {
  LogIf(llRefreshMovie, QStringLiteral("WM_RefreshMovie received"));
  TraceScope(true, QStringLiteral("WMRefreshMovie"));
  ++refreshMovieCount;
  SetMovie(lastDisplayedMovieXML, false, false, true);
  if (!IsMessageQueued(Handle(), WM_RefreshMovie)) {
    if (Message.WParam != 0) spMovies->Repaint();
    pArea->Invalidate();
    Application()->ProcessMessages();
  }
  TraceScope(false, QStringLiteral("WMRefreshMovie"));
}

// --- Wiring.

namespace {

// The trackers and the pictures of their tracks: start, middle, end and progress bar ("" where a track
// has none).
struct TTrackerEntry {
  const char* Name;
  TTrackType Type;
  const char *L, *M, *H, *Progress;
};
const TTrackerEntry kTrackers[] = {
    {"stPlayTracker", TTrackType::ttHorizontal, "iPlayTrackerBackgroundL", "iPlayTrackerBackgroundM",
     "iPlayTrackerBackgroundH", "iPlayTrackerProgress"},
    {"stSequenceTracker", TTrackType::ttHorizontal, "iSequenceTrackerBackgroundL", "iSequenceTrackerBackgroundM",
     "iSequenceTrackerBackgroundH", "iSequenceTrackerProgress"},
    {"stSpeedTracker", TTrackType::ttHorizontal, "iSpeedBackground", "", "", ""},
    {"stCircleTracker", TTrackType::ttCircle, "iCircleControl", "", "", ""},
};

} // namespace

void WireViewer(TfVelmora& Form) {
  Form.spMovies = Form.Named<TPanel>(QStringLiteral("spMovies"));
  auto control = [&Form](const char* name) {
    return *name ? Form.Named<TControl>(QString::fromLatin1(name)) : nullptr;
  };
  for (const TTrackerEntry& e : kTrackers) {
    auto* tracker = Form.Named<TSarnTracker>(QString::fromLatin1(e.Name));
    tracker->SetTrackType(e.Type);
    tracker->SetBaseControlM(control(e.M));
    tracker->SetBaseControlH(control(e.H));
    tracker->SetProgressControl(control(e.Progress));
    tracker->SetBaseControlL(control(e.L));
  }
  Form.SetMessageHandler(WM_RefreshMovie, &TfVelmora::WMRefreshMovie);
}
