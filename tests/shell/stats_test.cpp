// The main window's usage counters: actions and boxes are counted, closing writes the statistics file and
// the next start reads it back.
#include "MainWindowRun.h"
#include "online/UsageStats.h"
#include "uikit/dialogs/MessageBox.h"

TEST(Stats, CountsSurviveARestart) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  ASSERT_TRUE(run.Show());
  TSarnCollectStats* stats = run.w->scsMain;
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
  stats = run.w->scsMain;
  EXPECT_EQ(stats->Count(7), 1);
  EXPECT_EQ(stats->Count(stats->TagFromString("aWhatsNew")), 2);
  EXPECT_EQ(stats->Count(stats->TagFromString("MessageBox:Cannot play")), 1);
}
