// The main window's screen modes: normal, minimised, maximised on the work area of its monitor and full screen
// on the whole monitor, on top of the other windows. The window has no system border, so its maximise button,
// its sizing borders and its actions follow the mode here.
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

namespace {

// The sizing borders and the corner, shown only while the window is not maximised.
const char* const kSizingControls[] = {"pSizeCorner",  "iSizeCorner",    "pSizeBorderB",  "pSizeBorderB2",
                                       "pSizeBorderR", "pSizeBorderL",   "psizeBorderL2", "pSizeBorderL3",
                                       "pSizeBorderT", "pSizeBorderBL1", "pSizeBorderBL2"};

} // namespace

void TfVelmora::SetScreenMode(TScreenMode mode) {
  auto* fullScreen = Named<TAction>(QStringLiteral("aFullScreen"));
  auto* maximize = Named<TAction>(QStringLiteral("aMaximize"));
  const bool switched = SwitchScreenMode(fScreenModes.current, fScreenModes.previous, mode, [&](TScreenMode old) {
    fScreenModes.suppressTOPMOST = false;
    DeferUpdate(pArea);
    struct TEnd {
      TfVelmora* w;
      ~TEnd() { w->DeferUpdateEnd(w->pArea); }
    } end{this};
    if (old == smNormal) {
      rcMain->SaveLocation(this);
      fScreenModes.normalBounds = BoundsRect();
    }
    const TScreenModePlacement place =
        ScreenModePlacement(mode, Screen()->MonitorFromRect(BoundsRect()).WorkareaRect,
                            Screen()->MonitorFromPoint(BoundsRect().topLeft()).BoundsRect, fScreenModes.normalBounds);
    fullScreen->SetChecked(place.FullScreenChecked);
    maximize->SetChecked(place.MaximizeChecked);
    SetStayOnTop(place.StayOnTop);
    // Without a window manager maximising places nothing: the window takes the rectangle itself, before the
    // state, which a later placement would end.
    if (place.HasRect) SetBoundsRect(place.Rect);
    SetWindowState(place.Maximized ? TWindowState::wsMaximized : TWindowState::wsNormal);
    if (mode == smMinimized) Application()->Minimize();
    LogIf(llWindowState, ScreenModeLogText(WindowState() == TWindowState::wsMinimized,
                                           WindowState() == TWindowState::wsMaximized, mode, QSize(Width(), Height())));
  });
  if (!switched) return;
  CheckMaxMinCaptions();
  if (currentPage == riMovies) {
    SetMovie(Content().Current().Shown(), true, false, true);
    Viewer().RedrawMovieFrame();
  }
}

void TfVelmora::WMSize(TMessage& Message) {
  // Brought back from outside (a task bar, the window manager) while minimised: the mode follows the window.
  if (fScreenModes.current != smMinimized || Message.WParam == SIZE_MINIMIZED) return;
  SetScreenMode(Message.WParam == SIZE_MAXIMIZED ? smMaximized : smNormal);
}

void TfVelmora::aFullScreenExecute(TObject*) {
  SetScreenMode(Named<TAction>(QStringLiteral("aFullScreen"))->Checked() ? smFullscreen : fScreenModes.previous);
}

void TfVelmora::aMaximizeExecute(TObject*) {
  SetScreenMode(Named<TAction>(QStringLiteral("aMaximize"))->Checked() ? smMaximized : smNormal);
}

void TfVelmora::aMinimizeExecute(TObject*) {
  SetScreenMode(smMinimized);
}

void TfVelmora::CheckMaxMinCaptions() {
  const bool maximized = WindowState() == TWindowState::wsMaximized;
  Named<TAction>(QStringLiteral("aMaximize"))->SetChecked(maximized);
  Named<TControl>(QStringLiteral("sibMaximize"))
      ->SetHint(Xlate(maximized ? QStringLiteral("Restore window size") : QStringLiteral("Maximize window")));
  for (const char* name : kSizingControls)
    Named<TControl>(QString::fromLatin1(name))->SetVisible(!maximized);
  // The control panel keeps its designed width in its Tag; the right border takes its share when shown.
  if (spControl->Tag() == 0) spControl->SetTag(spControl->Width());
  auto* rightBorder = Named<TControl>(QStringLiteral("pSizeBorderR"));
  spControl->SetWidth(int(spControl->Tag()) - (rightBorder->Visible() ? 0 : rightBorder->Width()));
  auto* leftBorder = Named<TControl>(QStringLiteral("pSizeBorderL"));
  spAreaContainer->Padding()->SetLeft(leftBorder->Visible() ? leftBorder->Width() : 0);
}

// --- Wiring.

void WireScreenModes(TfVelmora& Form) {
  const struct {
    const char* name;
    void (TfVelmora::*handler)(TObject*);
  } actions[] = {{"aFullScreen", &TfVelmora::aFullScreenExecute},
                 {"aMaximize", &TfVelmora::aMaximizeExecute},
                 {"aMinimize", &TfVelmora::aMinimizeExecute}};
  for (const auto& a : actions)
    Form.Named<TAction>(QString::fromLatin1(a.name))->OnExecute = [&Form, h = a.handler](TObject* Sender) {
      (Form.*h)(Sender);
    };
  Form.SetMessageHandler(WM_SIZE, &TfVelmora::WMSize);
}
