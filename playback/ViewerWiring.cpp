// The viewer's wiring: the trackers and their tracks, the play controls' actions, the flip button, the timers of
// auto-play, of the presentation tracker and of the frames, and the debug view of a file.
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Timers.h"
#include "playback/MoviePlayer.h"
#include "playback/ViewerHost.h"
#include "playback/ViewerView.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/OptionFollower.h"
#include "uikit/options/OptionValues.h"

#include <functional>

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

} // namespace

std::unique_ptr<TViewerView> WireViewer(TForm& Form, IProgramServices& program, IViewerHost& host) {
  auto view = std::make_unique<TViewerView>(Form, program, host);
  TViewerView& v = *view;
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
    tracker->OnEndDrag = [&program](TObject*, TObject*, int, int) { program.CountNextAgain(); };
  }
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
  bind("aStop", [&host](TViewer& viewer) {
    host.EndInPlaceEdit();
    viewer.Stop();
  });
  bind("aLoop", [&v](TViewer& viewer) {
    viewer.EnableAutoPlay(false);
    v.aLoop->SetChecked(!v.sibLoop->Down());
    v.sibLoop->SetButtonState(v.aLoop->Checked() ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
    v.CheckButtonEnabling();
  });
  for (const auto& [name, frames] : {std::pair{"aFrameForward", 1}, std::pair{"aFrameBack", -1}})
    bind(name, [&v, step = frames](TViewer& viewer) {
      viewer.Stop();
      v.AdjustPlayTracker(step);
    });
  bind("aItemForward", [](TViewer& viewer) { viewer.ItemForward(); });
  bind("aItemBack", [](TViewer& viewer) { viewer.ItemBack(); });
  bind("aFaster", [&v](TViewer&) { v.stSpeedTracker->SetPosition(v.stSpeedTracker->Position() - 1); });
  bind("aSlower", [&v](TViewer&) { v.stSpeedTracker->SetPosition(v.stSpeedTracker->Position() + 1); });
  // While the window is destroyed its panels realign over parts already gone: nothing is laid out then.
  for (TControl* bar : {v.spTracker, v.spGroupViewerBar})
    bar->OnResize = [&Form, &v](TObject*) {
      if (!Form.IsDestroying()) v.FitPlayTracker();
    };
  // The flip button writes the option; the option's follower below flips the movie.
  v.sibMovieFlip->OnClick = [&program](TObject* Sender) {
    const QString flip = QStringLiteral("FlipMoviesHorizontally");
    program.Options().SetBooleanValue(flip, static_cast<TSarnImageButton*>(Sender)->Down());
    program.Options().TellChanged({flip});
  };
  Form.Named<TAction>(QStringLiteral("aViewFile"))->OnExecute = [&v](TObject*) { v.ViewFile(); };

  v.tAutoPlay->OnTimer = [&v](TObject*) {
    v.tAutoPlay->SetEnabled(false);
    v.fPicture->FadeComplete();
    if (TViewer* viewer = v.Viewer()) viewer->ItemForward();
  };
  // The item under a dragged presentation tracker shows once the tracker rests.
  v.tSequenceTracker->OnTimer = [&v, &program](TObject*) {
    v.tSequenceTracker->SetEnabled(false);
    TXMLElement* list = program.Content().Current().List();
    if (!v.stSequenceTracker->isTracking() || !list) return;
    if (TXMLElement* item = program.Content().ListItemAt(list, v.stSequenceTracker->Position()))
      v.SetMovie(item, false, true, true);
  };
  // Nothing enables the frame timer; when it runs it follows playback as the player's frames do.
  v.tFrame->OnTimer = [&v](TObject* Sender) { v.FrameTimer(Sender); };

  // The viewer's options, each followed by its own handler, which also applies it at start.
  TSarnOptionsDlg& options = program.Options();
  v.fFlipOption = std::make_unique<TOptionFollower>(options, QStringList{QStringLiteral("FlipMoviesHorizontally")},
                                                    [&v] { v.ApplyFlipOption(); });
  v.fSpeedLimitOption = std::make_unique<TOptionFollower>(options, QStringList{QStringLiteral("SpeedLimit")},
                                                          [&v] { v.ApplySpeedLimit(); });
  v.fVideoScalingOption = std::make_unique<TOptionFollower>(
      options, QStringList{QStringLiteral("HardwareVideoScaling")}, [&v] { v.ApplyVideoScaling(); });

  // The current list or item: the presentation tracker follows the item's place in the list, and the step
  // buttons the list.
  v.fFollowItem.emplace(program.Content().Current().Changed(), [&v](const TItemChange& change) {
    if (!change.list && !change.item) return;
    if (TViewer* viewer = v.Viewer()) viewer->AdjustForMovieSequenceRelationship();
    v.CheckButtonEnabling();
  });
  // The page shown: the viewer's controls follow it.
  v.fFollowPage.emplace(program.PageChanged(),
                        [&v](TRefreshItem page, TRefreshItem previous) { v.FollowPage(page, previous); });
  return view;
}
