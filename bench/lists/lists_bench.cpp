// The main window started (as the program starts it, with its splash, on the demo content) with a user file of 50 to
// 5,000 presentations of five items each, on the pictures page where it was left, which lists them all under "My
// Presentations" as it starts: the start until the window shows, then until they are listed: every presentation has
// its panel and the panels in the box's view are filled (a panel is filled only near the view; the others stand bare
// for their tiles, as tall as they will be). The page is listed before the window shows, so that the listing after
// the show is mostly nothing: the growth of the two together with the number of presentations is fitted as n^b, and
// they are held against the start's target.
#include "bench/GrowthReport.h"
#include "bench/UserPresentations.h"
#include "library/LibraryLists.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/DragPanel.h"

#include <algorithm>
#include <limits>

namespace {

const std::vector<int> kSizes = {50, 500, 1250, 2500, 5000};
constexpr double kTargetSeconds = 2.0;
const char* const kCase = "BM_ListsOfPresentations";

// Every presentation has its panel, and each panel showing in the box's view has its information area.
bool listed(const TScrollBox* box, int presentations) {
  const QList<TDragPanel*> panels = GroupPanels(box);
  if (panels.size() < presentations) return false;
  const int top = box->VertScrollPosition(), bottom = top + box->ClientHeight();
  return std::none_of(panels.cbegin(), panels.cend(), [&](const TDragPanel* p) {
    return p->Visible() && p->Top() < bottom && p->Top() + p->Height() > top && !p->InfoArea();
  });
}

enum { kStart, kList, kBoth, kStall, kFigures };
using TFigures = std::array<double, kFigures>;

TFigures startOnce(int presentations) {
  constexpr double failed = std::numeric_limits<double>::quiet_NaN();
  const std::unique_ptr<TempHome> home = benchrun::FreshHome();
  if (!benchrun::WriteUserFile(*home, UserPresentationsFile(presentations))) return {failed};
  benchrun::StoreStartPage(riPictures);
  TFigures f{};
  const auto start = std::chrono::steady_clock::now();
  TfVelmora* w = benchrun::StartMainWindow();
  if (!w) return {failed};
  f[kStart] = benchrun::SecondsSince(start);
  auto* box = w->Named<TScrollBox>("sbSequences");
  const auto list = std::chrono::steady_clock::now();
  if (!benchrun::ProcessUntil([&] { return listed(box, presentations); }, &f[kStall], 900)) return {failed};
  f[kList] = benchrun::SecondsSince(list);
  f[kBoth] = f[kStart] + f[kList];
  benchrun::CloseMainWindow(w);
  return f;
}

void lists(benchmark::State& state, int presentations) {
  benchgrowth::MeasureInChildren<kFigures>(
      state, {"start_s", "list_s", "both_s", "stall_s"}, kBoth, [presentations] { return startOnce(presentations); },
      "the presentations were not listed");
}

} // namespace

int main(int argc, char** argv) {
  benchgrowth::RegisterSizes(kCase, kSizes, lists);
  TRunsReporter reporter;
  if (!benchgrowth::RunAll(argc, argv, reporter)) return 1;
  printf("\nThe user's presentations: the start on the pictures page, then until they are listed (medians of the "
         "counted runs):\n");
  printf("%14s %10s %10s %10s %10s\n", "presentations", "start s", "list s", "both s", "stall s");
  std::vector<std::pair<double, double>> usable;
  double worst = 0;
  for (int n : kSizes) {
    const auto median = [&](const char* counter) {
      return benchgrowth::Median(reporter, benchgrowth::CaseName(kCase, n), counter);
    };
    const double start = median("start_s"), list = median("list_s");
    if (std::isnan(start) || std::isnan(list)) continue;
    usable.emplace_back(n, start + list);
    worst = std::max(worst, start + list);
    printf("%14d %10.2f %10.2f %10.2f %10.3f\n", n, start, list, start + list, median("stall_s"));
  }
  if (usable.empty()) return 0;
  benchgrowth::PrintGrowth("start and listing", usable);
  printf("start and listing: at most %.2f s (target at most %.1f s: %s)\n", worst, kTargetSeconds,
         benchgrowth::Verdict(worst <= kTargetSeconds));
  return 0;
}
