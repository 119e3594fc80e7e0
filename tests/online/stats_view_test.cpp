// The usage counters' view on a small form with a fake host: what counts while the user allows it, the statistics
// file kept only by the start that writes the user's files, what an upload sends with, and the reply shown.
#include "../platform/UiTestEnvironment.h"
#include "FakeOnlineHost.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/StatsView.h"
#include "online/UsageStats.h"
#include "platform/ui/Actions.h"
#include "platform/ui/StdCtrls.h"

#include <QRegularExpression>

namespace {

class StatsView : public ::testing::Test {
protected:
  // The four actions are on the form before WireStats runs; later tests find aSendUsageData and
  // aClearUsageData on the form by name and execute them.
  StatsView() {
    auto* list = new TActionList(&form);
    list->SetName("alMain");
    for (const char* name : {"aViewUsageData", "aSendUsageData", "aClearUsageData", "aGo"}) {
      auto* action = new TAction(&form);
      action->SetName(name);
      action->SetActionList(list);
    }
    // The statistics file and the application data path both point into the temporary folder, so a
    // save lands there and the debug log path in the upload test is expected directly under
    // fFolder.
    host.content.statsFilename = fFolder.filePath("Velmora.stats");
    host.content.appDataPath = fFolder.path();
    view = WireStats(form, host);
  }
  // Counted finds a counter by the text it was recorded under, going through the collector's tag
  // for that text.
  int Counted(const QString& text) { return Stats().Count(Stats().TagFromString(text)); }
  TSarnCollectStats& Stats() { return view->Collector(); }

  // fFolder is declared first so it is destroyed last, after the view, the form and the host that
  // may still refer to files inside it.
  QTemporaryDir fFolder;
  FakeOnlineHost host;
  TForm form{nullptr};
  std::unique_ptr<TStatsView> view;
};

} // namespace

TEST_F(StatsView, ActionsBoxesControlsAndOptionsCountOnlyWhileAllowed) {
  ASSERT_EQ(&UsageStats(), &Stats()) << "the program's one collector";
  auto* go = form.Named<TAction>("aGo");
  int ran = 0;
  go->OnExecute = [&ran](TObject*) { ++ran; };
  auto* wide = new TCheckBox(&form);
  wide->SetName("cbWide");
  auto* button = new TButton(&form);
  button->SetName("bGo");
  const auto countAll = [&] {
    go->Execute();
    // Only the box's caption counts: the expected counter is "MessageBox:Cannot play", so the path
    // passed along never appears in a counter name.
    TStatsView::TrackMessageBox("Cannot play", "/home/someone/secret.mp4");
    view->TrackOption("ResetWhatsNew", "");
    view->TrackOption("Language", "de-DE");
    view->TrackControlEvent(button);
    wide->SetChecked(true);
    view->TrackControlEvent(wide);
  };
  // The first round runs with tracking off, so each counter reading exactly 1 afterwards proves
  // that round counted nothing.
  view->SetTracking(false);
  countAll();
  view->SetTracking(true);
  countAll();
  EXPECT_EQ(ran, 2) << "the action runs, counted or not";
  for (const char* counter :
       {"aGo", "MessageBox:Cannot play", "Option[ResetWhatsNew]", "Option[Language:de-DE]", "bGo", "cbWide:on"})
    EXPECT_EQ(Counted(counter), 1) << counter;
  // The decoys pin the counter names: an option with a value counts as Option[Name:value], one
  // with an empty value as Option[Name], and a check box under the state it has when tracked.
  for (const char* decoy : {"Option[Language]", "Option[ResetWhatsNew:]", "cbWide:off"})
    EXPECT_EQ(Counted(decoy), 0) << decoy;
}

TEST_F(StatsView, OnlyTheStartThatWritesTheUserFilesKeepsTheCounters) {
  view->SetTracking(true);
  Stats().addn(3, 2);
  // With writesUserFiles false SaveStats leaves no file, although there are counts to save.
  host.content.writesUserFiles = false;
  view->SaveStats();
  EXPECT_FALSE(QFile::exists(host.content.statsFilename));
  host.content.writesUserFiles = true;
  view->SaveStats();
  ASSERT_TRUE(QFile::exists(host.content.statsFilename));
  // purge(false) empties the counters in memory, so the 2 seen after ReloadStats can only come
  // from the file.
  Stats().purge(false);
  ASSERT_EQ(Stats().Count(3), 0);
  view->ReloadStats();
  EXPECT_EQ(Stats().Count(3), 2);

  // A file that cannot be written refuses nothing.
  host.content.statsFilename += "/inside"; // below a file
  view->SaveStats();
  EXPECT_FALSE(QFile::exists(host.content.statsFilename));
}

TEST_F(StatsView, AnUploadSendsTheVersionAndTheSameInstallationEachTime) {
  view->scsURL = "https://stats.example.org/stats/";
  view->PrepareStatsUpload();
  EXPECT_EQ(Stats().URL, "https://stats.example.org/stats/");
  // The parameters must be exactly the escaped program version and an id of 32 lowercase
  // hexadecimal characters, nothing else.
  const QRegularExpressionMatch params =
      QRegularExpression("^vr=" + QRegularExpression::escape(GetProgramVersion("111")) + "&id=([0-9a-f]{32})$")
          .match(Stats().Params);
  ASSERT_TRUE(params.hasMatch()) << Stats().Params.toStdString();
  EXPECT_FALSE(Stats().Debug);
  // Debug level 1 switches the collector's debug mode on and sets its log file in the application
  // data path, while the id captured above stays the same.
  host.debugLevel = 1;
  view->PrepareStatsUpload();
  EXPECT_TRUE(Stats().Params.endsWith("&id=" + params.captured(1)));
  EXPECT_TRUE(Stats().Debug);
  EXPECT_EQ(Stats().DebugLogFile, fFolder.path() + "/VelmoraStats.log");

  // A stored identity of another form is replaced.
  host.settings.SetString("InstallationID", params.captured(1).toUpper());
  view->PrepareStatsUpload();
  EXPECT_FALSE(Stats().Params.endsWith("&id=" + params.captured(1)));
  EXPECT_TRUE(QRegularExpression("&id=[0-9a-f]{32}$").match(Stats().Params).hasMatch());
}

TEST_F(StatsView, TheReplyOrWhyThereIsNoneShowsInTheOptionsUnstored) {
  // A server that cannot be reached: the counts stay, and the options show why in place of a reply.
  Stats().addn(3, 2);
  Stats().URL = "https://127.0.0.1:9/stats/";
  host.options.SetStringValue("HiddenResponse", "an earlier reply");
  form.Named<TAction>("aSendUsageData")->Execute();
  // Waits up to 30000 for the failed upload to overwrite the planted reply text in the options.
  ASSERT_TRUE(ProcessUntil([&] { return host.options.GetStringValue("HiddenResponse") != "an earlier reply"; }, 30000));
  EXPECT_EQ(host.options.GetStringValue("HiddenResponse"), Stats().Status());
  EXPECT_FALSE(Stats().Status().isEmpty());
  // The reply is shown but not marked as changed, so the options do not store it.
  EXPECT_FALSE(host.options.getValueChanged("HiddenResponse"));
  EXPECT_EQ(Stats().Count(3), 2);

  // Clearing: no counters and no reply.
  host.options.SetStringValue("HiddenResponse", "an earlier reply");
  form.Named<TAction>("aClearUsageData")->Execute();
  EXPECT_EQ(Stats().Count(3), 0);
  EXPECT_EQ(host.options.GetStringValue("HiddenResponse"), "");
  EXPECT_FALSE(host.options.getValueChanged("HiddenResponse"));
}
