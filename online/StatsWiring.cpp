// The usage counters wired to the window: the program's collector, every action run counted, the usage data
// actions.
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "online/StatsView.h"
#include "online/UsageStats.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "uikit/options/OptionFollower.h"

namespace {

const QString kStatsAddress = QStringLiteral("https://stats.velmora.example/stats/");

} // namespace

std::unique_ptr<TStatsView> WireStats(TForm& Form, IProgramServices& program) {
  auto view = std::make_unique<TStatsView>(Form, program);
  TStatsView* v = view.get();
  SetUsageStats(&v->Collector());
  v->scsURL = kStatsAddress;
  // Every action run is counted; the action still runs.
  Form.Named<TActionList>(QStringLiteral("alMain"))->OnExecute = [v](TBasicAction* Action, bool&) {
    if (auto* action = dynamic_cast<TAction*>(Action)) v->Collector().TrackAction(action, false);
  };
  Form.Named<TAction>(QStringLiteral("aViewUsageData"))->OnExecute = [v](TObject* Sender) {
    v->aViewUsageDataExecute(Sender);
  };
  Form.Named<TAction>(QStringLiteral("aSendUsageData"))->OnExecute = [v](TObject* Sender) {
    v->aSendUsageDataExecute(Sender);
  };
  Form.Named<TAction>(QStringLiteral("aClearUsageData"))->OnExecute = [v](TObject* Sender) {
    v->aClearUsageDataExecute(Sender);
  };

  // Counting follows the option that allows it.
  v->fTrackUsageOption =
      std::make_unique<TOptionFollower>(program.Options(), QStringList{QStringLiteral("TrackUsage")}, [v, &program] {
        v->SetTracking(program.Options().GetBooleanValue(QStringLiteral("TrackUsage")));
      });

  // What the item shown was counts as used (the placeholder counts nothing).
  v->fFollowItem.emplace(program.Content().Current().Changed(), [](const TItemChange& change) {
    if (change.show && !change.show->use.isEmpty()) UsageStats().TrackStringChange(change.show->use);
  });
  return view;
}
