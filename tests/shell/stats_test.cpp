// The main window's usage counters: counting only when the user allowed it, actions and boxes counted,
// closing writes the statistics file and the next start reads it back; what an upload would send with, from the
// command line and across starts.
#include "MainWindowRun.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/StatsView.h"
#include "online/UsageStats.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The user allows usage data to be collected, from the next start on.
void AllowUsageData(TfVelmora& w) {
  w.odMain->SetBooleanValue("SendUsage", true);
  w.odMain->SetBooleanValue("TrackUsage", true);
  w.odMain->Save();
}

} // namespace

TEST(Stats, CountsSurviveARestart) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  AllowUsageData(*run.w);
  run.Restart();
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TSarnCollectStats* stats = &run.w->Stats().Collector();
  ASSERT_EQ(&UsageStats(), stats);

  // An action with a fixed tag and one without; the action list leaves the action to run itself.
  EXPECT_FALSE(run.w->alMain->ExecuteAction(run.w->Named<TAction>("aPlaySequence")));
  run.w->alMain->ExecuteAction(run.w->Named<TAction>("aWhatsNew"));
  run.w->alMain->ExecuteAction(run.w->Named<TAction>("aWhatsNew"));
  // A box counts by its title; its body is not kept.
  ASSERT_TRUE(MessageBoxHook);
  MessageBoxHook("Cannot play", "/home/someone/secret.mp4");
  EXPECT_EQ(stats->Count(7), 1);
  EXPECT_EQ(stats->Count(stats->TagFromString("aWhatsNew")), 2);
  EXPECT_EQ(stats->Count(stats->TagFromString("MessageBox:Cannot play")), 1);

  const QString file = run.w->Paths().statsFilename;
  bool canClose = false;
  run.w->FormCloseQuery(nullptr, canClose);
  ASSERT_TRUE(QFile::exists(file));
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_FALSE(saved.readAll().contains("secret"));

  run.Restart();
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  stats = &run.w->Stats().Collector();
  EXPECT_EQ(stats->Count(7), 1);
  EXPECT_EQ(stats->Count(stats->TagFromString("aWhatsNew")), 2);
  EXPECT_EQ(stats->Count(stats->TagFromString("MessageBox:Cannot play")), 1);
}

TEST(Stats, CountingFollowsTheStoredChoiceFromTheStart) {
  // The demo content's default: no usage data.
  MainWindowRun run;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  TSarnCollectStats* stats = &run.w->Stats().Collector();
  EXPECT_FALSE(stats->Tracking());
  run.w->alMain->ExecuteAction(run.w->Named<TAction>("aWhatsNew"));
  EXPECT_EQ(stats->Count(stats->TagFromString("aWhatsNew")), 0);

  // Allowed in the options: counting from the next start on.
  AllowUsageData(*run.w);
  run.Restart();
  ASSERT_TRUE(run.Create());
  stats = &run.w->Stats().Collector();
  EXPECT_TRUE(stats->Tracking());
  run.w->alMain->ExecuteAction(run.w->Named<TAction>("aWhatsNew"));
  EXPECT_EQ(stats->Count(stats->TagFromString("aWhatsNew")), 1);
}

TEST(Stats, UploadsSendTheVersionAndTheSameInstallationEveryStart) {
  MainWindowRun run(kDemoData, {"--version=7.3.2"});
  InitWinHelpers(); // takes the version from the command line, as the program's start does
  const auto noOverride = qScopeGuard([] { SetProgramVersionOverride("0"); });
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  const TSarnCollectStats& stats = run.w->Stats().Collector();
  EXPECT_TRUE(stats.URL.startsWith("https://") && stats.URL.endsWith("/stats/")) << stats.URL.toStdString();
  const QRegularExpressionMatch params = QRegularExpression("^vr=7\\.3\\.2&id=([0-9a-f]{32})$").match(stats.Params);
  ASSERT_TRUE(params.hasMatch()) << stats.Params.toStdString();
  EXPECT_FALSE(stats.Debug);

  // The next start, with debugging and another server, is the same installation.
  run.Restart({"--HTTPSERVER=stats.example.org", "-d"});
  ASSERT_TRUE(run.Create());
  const TSarnCollectStats& next = run.w->Stats().Collector();
  EXPECT_EQ(next.URL, "https://stats.example.org/stats/");
  EXPECT_TRUE(next.Params.endsWith("&id=" + params.captured(1)));
  EXPECT_TRUE(next.Debug);
}
