// The main window's side of the viewer: showing the current item, the player's statuses, the play controls'
// actions and trackers, the auto-play timer and the viewer's messages.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "playback/MoviePlayer.h"
#include "platform/rtl/SysUtils.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "shell/ViewerFeature.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/SarnOptionsDlg.h"

void TfVelmora::SetMovie(TXMLElement* xml, bool Rewind, bool SwitchTo, bool Fade) {
  if (TViewer* viewer = Viewer().Viewer()) viewer->SetMovie(xml, Rewind, SwitchTo, Fade);
}

void TfVelmora::ShowItemAgain() {
  if (TViewer* viewer = Viewer().Viewer()) viewer->ForceRedisplay();
  SetMovie(lastDisplayedMovieXML, false, true, true);
}

void TfVelmora::EnableAutoPlay(bool on) {
  if (TViewer* viewer = Viewer().Viewer()) viewer->EnableAutoPlay(on);
}

bool TfVelmora::AutoPlaying() {
  TViewer* viewer = Viewer().Viewer();
  return viewer && viewer->AutoPlay();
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
    {"stSpeedTracker", TTrackType::ttVertical, "iSpeedBackground", "", "", ""}, // fastest at the top
    {"stCircleTracker", TTrackType::ttCircle, "iCircleControl", "", "", ""},
};

// The trackers follow the player: while one is dragged its labels follow the picture, otherwise the play tracker
// moves to the play position and a play held back by the frame timer goes on.
void FollowPlayPosition(TfVelmora& Form, TViewerFeature& v) {
  if (v.TrackerDragging()) {
    v.PlayTrackerChange(nullptr);
    return;
  }
  v.SetSliderPos(false);
  if (Form.tFrame->Enabled() && v.sibPlay->Down() && Form.ffmpegMain &&
      v.stPlayTracker->Position() < v.stPlayTracker->Max())
    Form.ffmpegMain->Play(true);
}

} // namespace

void WireViewer(TfVelmora& Form) {
  Form.spMovies = Form.Named<TPanel>(QStringLiteral("spMovies"));
  Form.fViewer = std::make_unique<TViewerFeature>(Form);
  TViewerFeature& v = *Form.fViewer;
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
    tracker->OnEndDrag = [&v](TObject*, TObject*, int, int) { v.TrackClearLast(); };
  }
  v.stPlayTracker = Form.Named<TSarnTracker>(QStringLiteral("stPlayTracker"));
  v.stSpeedTracker = Form.Named<TSarnTracker>(QStringLiteral("stSpeedTracker"));
  v.stCircleTracker = Form.Named<TSarnTracker>(QStringLiteral("stCircleTracker"));
  v.stSequenceTracker = Form.Named<TSarnTracker>(QStringLiteral("stSequenceTracker"));
  v.sibPlay = Form.Named<TSarnImageButton>(QStringLiteral("sibPlay"));
  v.sibLoop = Form.Named<TSarnImageButton>(QStringLiteral("sibLoop"));
  v.stPlayTracker->OnTrackChange = [&v](TObject* Sender) { v.PlayTrackerChange(Sender); };
  v.stSpeedTracker->OnTrackChange = [&v](TObject* Sender) { v.SpeedTrackerChange(Sender); };
  v.stCircleTracker->OnTrackChange = [&v](TObject* Sender) { v.CircleTrackerChange(Sender); };
  v.stSequenceTracker->OnTrackChange = [&v](TObject* Sender) { v.SequenceTrackerChange(Sender); };

  // Each action reaches the viewer once it has been made with the player.
  auto bind = [&Form, &v](const char* name, std::function<void(TViewer&)> step) {
    Form.Named<TAction>(QString::fromLatin1(name))->OnExecute = [&v, step = std::move(step)](TObject*) {
      if (TViewer* viewer = v.Viewer()) step(*viewer);
    };
  };
  bind("aPlay", [](TViewer& viewer) { viewer.PlayPause(); });
  bind("aStop", [&Form](TViewer& viewer) {
    if (Form.Named<TControl>(QStringLiteral("mInPlace"))->Visible()) TMainWindowHooks::Run(Form.hooks.EndInPlaceEdit);
    viewer.Stop();
  });
  bind("aLoop", [&Form, &v](TViewer& viewer) {
    viewer.EnableAutoPlay(false);
    auto* loop = Form.Named<TAction>(QStringLiteral("aLoop"));
    loop->SetChecked(!v.sibLoop->Down());
    v.sibLoop->SetButtonState(loop->Checked() ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
    v.CheckButtonEnabling();
  });
  for (const auto& [name, frames] : {std::pair{"aFrameForward", 1}, std::pair{"aFrameBack", -1}})
    bind(name, [&Form, step = frames](TViewer& viewer) {
      viewer.Stop();
      Form.AdjustPlayTracker(step);
    });
  bind("aItemForward", [](TViewer& viewer) { viewer.ItemForward(); });
  bind("aItemBack", [](TViewer& viewer) { viewer.ItemBack(); });
  bind("aFaster", [&v](TViewer&) { v.stSpeedTracker->SetPosition(v.stSpeedTracker->Position() - 1); });
  bind("aSlower", [&v](TViewer&) { v.stSpeedTracker->SetPosition(v.stSpeedTracker->Position() + 1); });
  Form.Named<TSarnImageButton>(QStringLiteral("sibMovieFlip"))->OnClick = [&Form, &v](TObject* Sender) {
    Form.odMain->SetBooleanValue(QStringLiteral("FlipMoviesHorizontally"),
                                 static_cast<TSarnImageButton*>(Sender)->Down());
    if (Form.ffmpegMain && IsControlShowing(Form.ffmpegMain))
      v.SetFlip(Form.Content().LookupXML(Form.lastDisplayedMovieXML));
  };

  Form.tAutoPlay->OnTimer = [&Form, &v](TObject*) {
    Form.tAutoPlay->SetEnabled(false);
    Form.iMain->FadeComplete();
    if (TViewer* viewer = v.Viewer()) viewer->ItemForward();
  };
  // The item under a dragged presentation tracker shows once the tracker rests.
  Form.tSequenceTracker->OnTimer = [&Form, &v](TObject*) {
    Form.tSequenceTracker->SetEnabled(false);
    TXMLElement* list = Form.Content().currentSequenceXML;
    const int at = v.stSequenceTracker->Position();
    if (v.stSequenceTracker->isTracking() && list && at < list->ElementCount())
      Form.SetMovie(list->GetElement(at), false, true, true);
  };
  Form.SetMessageHandler(WM_RefreshMovie, &TfVelmora::WMRefreshMovie);
  Form.SetMessageHandler(WM_NextItem, [&Form, &v](TMessage&) {
    TViewer* viewer = v.Viewer();
    if (viewer && viewer->AutoPlay())
      viewer->ItemForward();
    else
      Form.Named<TAction>(QStringLiteral("aItemForward"))->Execute();
  });
  Form.SetMessageHandler(WM_UpdateTrackers, [&Form, &v](TMessage&) { FollowPlayPosition(Form, v); });
  // Nothing enables the frame timer; when it runs it follows playback as the player's frames do, with the
  // item's own markers standing in where its entry has none.
  Form.tFrame->OnTimer = [&Form, &v](TObject* Sender) {
    if (Sender) FollowPlayPosition(Form, v);
    v.SessionFramePlayed(v.PlayPosition());
    TXMLElement* shown = Form.lastDisplayedMovieXML;
    if (!shown || !v.ViewerVisible()) return;
    TContentStore& content = Form.Content();
    auto marked = [&](const char* tag, int level) {
      return SameText(content.IndirectAttributeFromXML(shown, QString::fromLatin1(tag), false, true, level),
                      QStringLiteral("YES"));
    };
    if (marked("ISUPDATE", 0)) v.ResetIsUpdate(shown);
    if (marked("ISMOVED", 1)) v.ResetIsMoved(shown);
  };

  Form.hooks.SaveMovieSpeed = [&v] {
    if (TViewer* viewer = v.Viewer()) viewer->SaveMovieSpeed();
  };
  Form.hooks.CheckButtonEnabling = [&v] { v.CheckButtonEnabling(); };
  // With a player, the viewer draws its item again: the player its picture while it shows, else the picture control.
  Form.hooks.RedrawMovieFrame = [&Form] {
    TFFMpegMoviePlayer* player = Form.ffmpegMain;
    if (!player) return;
    if (player->Visible())
      player->RedrawMovie();
    else
      Form.iMain->InvalidateRect();
  };
  Form.hooks.PlayOnPageShown = [&Form, &v] {
    TViewer* viewer = v.Viewer();
    if (viewer && Form.currentPage == riMovies) viewer->PlayOnPageShown();
  };
}

// The viewer is made with the player; the player reports its statuses to it, and the pointer over the picture
// and the player zooms and steps.
void StartViewer(TfVelmora& Form) {
  TViewerFeature& v = Form.Viewer();
  v.Start();
  v.WatchPointer();
  if (Form.ffmpegMain)
    Form.ffmpegMain->StatusCallback = [&v](TFFMpegStatus status) {
      v.Viewer()->Controls().SetLoop(v.sibLoop->Down());
      v.Viewer()->PlayerStatus(status);
    };
}
