// The session preview and the session log of a session of 20 to 8,000 entries, in the main window started (as the
// program starts it, on the demo content) with a user file that holds the session: the preview page until every
// entry has its place (and those near the view their panels), then the log page until every entry has its row. The growth of each with the number of
// entries is fitted as n^b, and the preview is held against its target.
#include "bench/GrowthReport.h"
#include "content/SessionLogTrim.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Grids.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"

#include <limits>

namespace {

const std::vector<int> kSizes = {20, 200, 500, 2000, 8000};
constexpr double kTargetSeconds = 2.0;
const char* const kCase = "BM_SessionOf";

// A session of that many entries, animations and pictures in turn, every tenth with notes; it ended a minute ago.
QString userFile(int entries) {
  const int64_t now = SessionTimeStamp(Now());
  const auto stamp = [&](int i) { return QString::number(now - int64_t(entries + 2 - i) * 60000); };
  QString xml = "<?xml version=\"1.0\"?>\r\n<VELMORA><RECORDING>\r\n";
  xml += "<SESSIONMARKER MARKTYPE=\"START\" TITLE=\"Check-up\" TIMESTAMP=\"" + stamp(0) + "\"/>\r\n";
  for (int i = 1; i <= entries; ++i) {
    const QString notes = i % 10 == 0 ? QString(" NOTES=\"Discussed entry %1 with the patient.\"").arg(i) : QString();
    xml += i % 2 ? "<MOVIE Name=\"ChewingCycle\" TIMESTAMP=\"" + stamp(i) + "\"" + notes + "/>\r\n"
                 : "<Image Name=\"Molars\" FILENAME=\"pictures\\molars.png\" TIMESTAMP=\"" + stamp(i) + "\"" + notes +
                       "/>\r\n";
  }
  xml += "<SESSIONMARKER MARKTYPE=\"END\" TIMESTAMP=\"" + stamp(entries + 1) + "\"/>\r\n";
  return xml + "</RECORDING></VELMORA>\r\n";
}

enum { kPreview, kLog, kStall, kFigures };
using TFigures = std::array<double, kFigures>;

TFigures showOnce(int entries) {
  constexpr double failed = std::numeric_limits<double>::quiet_NaN();
  const std::unique_ptr<TempHome> home = benchrun::FreshHome();
  if (!benchrun::WriteUserFile(*home, userFile(entries))) return {failed};
  TfVelmora* w = benchrun::StartMainWindow();
  if (!w) return {failed};
  TFigures f{};
  // The preview places one panel per entry and one per marker.
  const TSessionUi& preview = w->Sessions().Ui();
  auto start = std::chrono::steady_clock::now();
  benchrun::InNextTurn([w] { w->Named<TAction>("aSessionPreview")->Execute(); });
  if (!benchrun::ProcessUntil([&] { return preview.PreviewEntries() >= entries + 2; }, &f[kStall], 300)) {
    fprintf(stderr, "The preview placed %d of %d entries (log %d, page %d)\n", preview.PreviewEntries(), entries + 2,
            w->Content().SessionRecordXML ? w->Content().SessionRecordXML->ElementCount() : -1, int(w->currentPage));
    return {failed};
  }
  f[kPreview] = benchrun::SecondsSince(start);
  // The log's rows: a heading and one per entry and marker.
  auto* log = w->Named<TDrawGrid>("dgSessionLog");
  start = std::chrono::steady_clock::now();
  benchrun::InNextTurn([w] { w->Named<TAction>("aSessionLog")->Execute(); });
  if (!benchrun::ProcessUntil([&] { return log->RowCount() >= entries + 3; }, &f[kStall], 300)) {
    fprintf(stderr, "The log showed %d of %d rows\n", log->RowCount(), entries + 3);
    return {failed};
  }
  f[kLog] = benchrun::SecondsSince(start);
  benchrun::CloseMainWindow(w);
  return f;
}

void session(benchmark::State& state, int entries) {
  benchgrowth::MeasureInChildren<kFigures>(
      state, {"preview_s", "log_s", "stall_s"}, kPreview, [entries] { return showOnce(entries); },
      "the session was not shown");
}

} // namespace

int main(int argc, char** argv) {
  benchgrowth::RegisterSizes(kCase, kSizes, session);
  TRunsReporter reporter;
  if (!benchgrowth::RunAll(argc, argv, reporter)) return 1;
  printf("\nA session's preview and log pages (medians of the counted runs):\n");
  printf("%9s %10s %10s %10s\n", "entries", "preview s", "log s", "stall s");
  std::vector<std::pair<double, double>> previews, logs;
  double worst = 0;
  for (int n : kSizes) {
    const auto median = [&](const char* counter) {
      return benchgrowth::Median(reporter, benchgrowth::CaseName(kCase, n), counter);
    };
    const double preview = median("preview_s"), log = median("log_s");
    if (std::isnan(preview) || std::isnan(log)) continue;
    previews.emplace_back(n, preview);
    logs.emplace_back(n, log);
    worst = std::max(worst, preview);
    printf("%9d %10.2f %10.2f %10.3f\n", n, preview, log, median("stall_s"));
  }
  if (previews.empty()) return 0;
  benchgrowth::PrintGrowth("session preview", previews);
  benchgrowth::PrintGrowth("session log", logs);
  printf("session preview: at most %.2f s (target at most %.1f s: %s)\n", worst, kTargetSeconds,
         benchgrowth::Verdict(worst <= kTargetSeconds));
  return 0;
}
