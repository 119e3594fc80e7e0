// The main window's diagnostics: the debug memo's repeat counts, the debug page's trees, the memory report,
// the debug actions by level and the program's exception box.
#include "MainWindowRun.h"
#include "uikit/dialogs/MessageBox.h"
#include "foundation/trace/StackTrace.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "playback/FFMpegApi.h"
#include "playback/MoviePlayer.h"
#include "library/FeatureSets.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "shell/DiagnosticTexts.h"
#include "uikit/dialogs/AboutBox.h"

#include <limits>

TEST(DebugStream, EqualTextsCountOnOneLine) {
  QStringList lines;
  for (const char* text : {"a", "a", "a", "b", "a"})
    AddDebugLine(lines, QString::fromLatin1(text));
  EXPECT_EQ(lines, QStringList({"3\ta", "\tb", "\ta"}));
  // A line whose count is not a number counts as one.
  lines = {"x\tc"};
  AddDebugLine(lines, "c");
  EXPECT_EQ(lines, QStringList({"2\tc"}));
}

TEST(DebugPage, TreesWalkInOrderAndWrap) {
  const struct {
    const char* shown;
    const char* next;
  } cases[] = {{"Main", "Notes"},
               {"Notes", "Presentations"},
               {"Presentations", "Features"},
               {"Features", "Session"},
               {"Session", "Main"},
               {"Mai", "Main"},
               {"", "Main"}};
  for (const auto& c : cases)
    EXPECT_EQ(NextDebugTree(c.shown), c.next) << c.shown;
}

TEST(MemoryReport, SmallClassesSumUpToADoublingBound) {
  TMemoryFigures m;
  m.manager = "test allocator 1";
  m.smallClasses = {{8, 10}, {16, 2}, {24, 1}, {32, 1}, {48, 4}};
  m.mediumBytes = 1000;
  m.mediumBlocks = 3;
  m.reservedMedium = 50;
  m.reservedLarge = 7;
  const TCacheFigures audio{2, 300, 1000}, video{4, 4000, 9000};
  const QStringList lines =
      MemoryUsageReport(m, &audio, &video, {"Template Clone: a has 1/2"}).split(QStringLiteral("\r\n"));
  // 8: the first class alone; 16: the next; 32: 24 and 32; the last class closes the rest.
  EXPECT_EQ(lines.mid(0, 8),
            QStringList({"", "test allocator 1 True", "", "Small (8 bytes): 80 bytes in 10 blocks)",
                         "Small (16 bytes): 32 bytes in 2 blocks)", "Small (32 bytes): 56 bytes in 2 blocks)",
                         "Small (64 bytes): 192 bytes in 4 blocks)", "Medium: 1000 bytes in 3 blocks"}));
  EXPECT_TRUE(lines.contains("Total: 1360 (1417 including reserved)"));
  EXPECT_TRUE(lines.contains("Audio Packets: 2 (300 bytes) [limit: 1000]"));
  EXPECT_EQ(lines.last(), "Template Clone: a has 1/2");
  // Without size classes the report says so; without a player there are no packet lines.
  m.smallClasses.clear();
  m.mediumBlocks = -1;
  const QString plain = MemoryUsageReport(m, nullptr, nullptr, {});
  EXPECT_TRUE(plain.contains("Small: test allocator 1 does not give its size classes"));
  EXPECT_TRUE(plain.contains("Medium: 1000 bytes in n/a blocks"));
  EXPECT_FALSE(plain.contains("Packets"));
  EXPECT_TRUE(MemoryManagerFigures().manager.startsWith("glibc malloc "));
}

TEST(MovieReport, LinesFollowWhatThePlayerHas) {
  TMovieInfo info;
  info.displayName = "Open bite";
  info.movieFile = "/data/open.mp4";
  info.videoCodec = "h264";
  info.pixelFormat = "yuv420p";
  info.video = TMovieInfo::TVideoStream{250, 1, 12800, 5000000000, 512};
  info.encodedSize = QSize(1280, 720);
  info.pictures = {3, 4096, 8192};
  info.audio = TMovieInfo::TAudio{"aac", AV_SAMPLE_FMT_FLTP, true, 32, 2, {5, 600, 999}, 128};
  info.parentName = "spMovies";
  info.parentSize = QSize(800, 600);
  info.windowName = "player";
  info.windowSize = QSize(790, 590);
  info.renderSize = QSize(790, 590);
  info.imageSize = QSize(790, 444);
  info.libraryVersions = "avcodec 1\r\navformat 2\r\n";
  EXPECT_EQ(MovieInfoReport(info).split("\r\n"),
            QStringList({"Open bite (/data/open.mp4)", "VideoCodec: h264; Pixels: yuv420p",
                         "250 frames at 1/12800 rate (5000000000 bps) - frame-step:512;", "Encoded size: 1280 x 720",
                         "Video Cache: 3 items,  (4096/8192 bytes) ", "AudioCodec: aac; Pixels: AV_SAMPLE_FMT_FLTP",
                         "Audio Coded: aac 32 bits, 2 channels", "Audio Cache: 5 items (600 bytes)", "Audio Queue: 128",
                         "Parent size: spMovies:800 x 600", "Window size: player:790 x 590", "Render size: 790 x 590",
                         "Image size: 790 x 444", "Screen saver: disabled", "", "avcodec 1", "avformat 2", ""}));

  // No movie: no stream lines, an unlimited cache shows no limit, and no sound.
  TMovieInfo bare;
  bare.pictures.limit = std::numeric_limits<qint64>::max();
  bare.screenSaver = true;
  const QString report = MovieInfoReport(bare);
  EXPECT_TRUE(report.contains("\r\nVideo Cache: 0 items,  (0 bytes) \r\nNo Audio stream\r\n")) << report.toStdString();
  EXPECT_FALSE(report.contains("frames at"));
  EXPECT_FALSE(report.contains("Encoded size"));
  EXPECT_TRUE(report.contains("Screen saver: enabled"));
}

TEST(MovieReport, SampleFormatsHaveTheDecoderLibrarysNames) {
  const struct {
    int format;
    const char* name;
  } cases[] = {{AV_SAMPLE_FMT_NONE, "AV_SMAPLE_FMT_NONE"}, {AV_SAMPLE_FMT_U8, "AV_SAMPLE_FMT_U8"},
               {AV_SAMPLE_FMT_FLTP, "AV_SAMPLE_FMT_FLTP"}, {AV_SAMPLE_FMT_S64P, "AV_SAMPLE_FMT_S64P"},
               {AV_SAMPLE_FMT_NB, "AV_SAMPLE_FMT_NB"},     {AV_SAMPLE_FMT_NB + 1, "AV_SMAPLE_FMT_NONE"}};
  for (const auto& c : cases)
    EXPECT_EQ(SampleFormatName(c.format), c.name) << c.format;
}

class DiagnosticsWindow : public ::testing::TestWithParam<int> {};

// The debug actions and their menu items show from level 1; the page shows each tree in turn.
TEST_P(DiagnosticsWindow, DebugActionsFollowTheLevel) {
  const int level = GetParam();
  MainWindowRun run(kDemoData, level ? QStringList{"-" + QString(level, 'D')} : QStringList{});
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  EXPECT_EQ(w.debugMode, level);
  EXPECT_EQ(w.Named<TAction>("aMemoryUsage")->Visible(), level >= 1);
  EXPECT_EQ(w.Named<TAction>("aException")->Visible(), level >= 1);
  EXPECT_EQ(w.Named<TMenuItem>("mMemoryusage")->Visible(), level >= 1);
  EXPECT_TRUE(w.Named<TAction>("aClose")->Visible());
  if (level == 0) return;

  auto* top = w.Named<TPanel>("pDebugTop");
  w.pDebugTopClick(nullptr);
  EXPECT_EQ(top->Caption(), "Main");
  EXPECT_EQ(w.Named<TMemo>("mXML")->Text(), w.Content().VelmoraXML->AsString().replace("\r\n", "\n"));
  w.pDebugTopClick(top);
  EXPECT_EQ(top->Caption(), "Notes");

  // The memory report holds the player's caches when there is a player.
  run.boxes.clear();
  w.Named<TAction>("aMemoryUsage")->Execute();
  ASSERT_EQ(run.boxes.size(), 1);
  EXPECT_EQ(run.boxes[0].contains("Video Packets: "), w.ffmpegMain != nullptr) << run.boxes[0].toStdString();
  if (w.ffmpegMain) {
    const qint64 limit = w.ffmpegMain->Movie().PictureDict.MaxSize();
    EXPECT_TRUE(run.boxes[0].contains(QString("[limit: %1]").arg(limit))) << run.boxes[0].toStdString();
  }

  // Without a movie the report has no stream lines; without a player it is empty.
  run.boxes.clear();
  w.Named<TAction>("aMovieInfo")->Execute();
  ASSERT_EQ(run.boxes.size(), 1);
  EXPECT_TRUE(run.boxes[0].startsWith("Movie Information: ")) << run.boxes[0].toStdString();
  EXPECT_EQ(run.boxes[0].contains("No Audio stream"), w.ffmpegMain != nullptr) << run.boxes[0].toStdString();
  EXPECT_FALSE(run.boxes[0].contains("frames at"));

  // The test exception reaches the program's box with its message and where it was raised.
  run.boxes.clear();
  int flags = 0;
  run.Answer = [&flags](const QString&, int f) { return flags = f, idOK; };
  // As the event loop runs a handler: what it raises goes to the application's exception handler. The program
  // records where each exception was raised from its start.
  InstallStackTraceHooks();
  RunGuarded(&w, [&w] { w.Named<TAction>("aException")->Execute(); });
  RemoveStackTraceHooks();
  ASSERT_EQ(run.boxes.size(), 1);
  EXPECT_TRUE(run.boxes[0].startsWith("Velmora unexpected error: Test exception\r\n")) << run.boxes[0].toStdString();
  EXPECT_TRUE(run.boxes[0].contains("  at ")) << run.boxes[0].toStdString();
  EXPECT_TRUE(flags & mbPlainBody) << "a failure's message is shown as it stands";
  run.Answer = nullptr;

  // The about box's technical information is the same on every request.
  const QStringList techInfo = w.abMain->GetTechInfo();
  EXPECT_EQ(techInfo.value(0), "<H2>FFmpeg File Versions</H2>");
  EXPECT_EQ(techInfo.size(), 3);
  EXPECT_EQ(w.abMain->GetTechInfo(), techInfo);

  // Debug texts reach the memo on the main thread, counted when repeated.
  w.Named<TControl>("bClearInfo")->Click();
  w.Debug("twice");
  w.Debug("twice");
  EXPECT_EQ(w.mDebug->Lines(), QStringList({"2\ttwice"}));
}

INSTANTIATE_TEST_SUITE_P(Levels, DiagnosticsWindow, ::testing::Values(0, 1));

// Saving the debug page's memo, from debug level 1: a text with an error, or content that lacks what loading needs,
// leaves the tree as it was and says why; a good text is read back into the tree shown, and what pointed into it
// follows. The content document is replaced whole: its views are resolved in the new one and the current list and
// item are chosen again by name.
TEST(DebugPageSave, EveryTreeIsReadBackFromCheckedText) {
  MainWindowRun run(kDemoData, {"-D"});
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  TContentStore& c = w.Content();
  auto* top = w.Named<TPanel>("pDebugTop");
  auto* memo = w.Named<TMemo>("mXML");
  auto save = [&](const QString& tree, const QString& text) {
    top->SetCaption(tree);
    memo->SetText(text);
    run.boxes.clear();
    w.Named<TControl>("bXMLSave")->Click();
  };

  const struct {
    const char* tree;
    QString text, reason;
  } broken[] = {
      {"Notes", "<USERNOTES><MOVIE Name=\"x\"", {}},
      {"Main", "<VELMORA><MOVIES>", {}},
      {"Main", "<VELMORA><MOVIEGROUPS/></VELMORA>", "The content has no MOVIES."},
      {"Main", "<VELMORA><MOVIES><MOVIE Name=\"a\"/></MOVIES></VELMORA>", "The content has no MOVIEGROUPS."},
      {"Main", "<OTHER/>", "The file has no VELMORA root."},
      {"Features", "<FEATURES><FEATURE", {}},
  };
  for (const auto& b : broken) {
    TXMLElementHolder* tree = w.DebugTree(b.tree);
    const QString before = tree->AsString();
    save(b.tree, b.text);
    ASSERT_EQ(run.boxes.size(), 1) << b.text.toStdString();
    EXPECT_TRUE(run.boxes[0].startsWith("XML Error: The XML contains an error.\r\n")) << run.boxes[0].toStdString();
    EXPECT_TRUE(run.boxes[0].endsWith(b.reason)) << run.boxes[0].toStdString();
    EXPECT_EQ(w.DebugTree(b.tree), tree) << b.text.toStdString();
    EXPECT_EQ(tree->AsString(), before) << b.text.toStdString();
  }

  TXMLElement* notes = c.userNotesXML;
  save("Notes", QString("<%1><MOVIE Name=\"edited\"/></%1>").arg(c.userNotesXML->Name()));
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
  EXPECT_EQ(c.userNotesXML, notes) << "the store's view stays the same element";
  ASSERT_EQ(notes->ElementCount(), 1);
  EXPECT_EQ(notes->GetElement(0)->GetAttribute("Name"), "edited");

  // The presentations read back as they were: the current one is found again in the new tree.
  const QString sequence = TContentStore::getSequenceName(c.Current().List());
  const bool inside = c.SequencesXML->IndexOfElement(c.Current().List()) >= 0;
  save("Presentations", c.SequencesXML->AsString());
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
  EXPECT_EQ(TContentStore::getSequenceName(c.Current().List()), sequence);
  if (inside) {
    EXPECT_GE(c.SequencesXML->IndexOfElement(c.Current().List()), 0);
  }

  // A feature set renamed: the chooser names it so.
  TXMLElement* features = c.FeaturesXML;
  save("Features", features->AsString().replace("Function and habits", "Habits"));
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
  EXPECT_EQ(c.FeaturesXML, features);
  EXPECT_EQ(FeatureSetNames(c), QStringList({"The basics", "Habits", "Treatment", "Family practice"}));

  // The content with a group renamed, while an animation of the second group is shown.
  w.odMain->SetBooleanValue("RestrictToPresentaton", false);
  w.SetMovie(c.MovieGroupsXML->GetElement(1)->GetElement(1), true, true, false);
  const QString group = TContentStore::getSequenceName(c.Current().List());
  const QString movie = TContentStore::getMovieName(c.Current().Item());
  TXMLElement* root = c.VelmoraXML;
  save("Main", root->AsString().replace("Opening and closing", "Open wide"));
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
  EXPECT_NE(c.VelmoraXML, root);
  EXPECT_EQ(c.VelmoraXML, c.mainXML->GetFirstElementByName("VELMORA"));
  for (TXMLElement* view : {c.MoviesXML, c.MovieGroupsXML, c.ImageGroupsXML, c.AllPresentationsXML, c.FeaturesXML})
    EXPECT_EQ(view->Owner(), c.VelmoraXML) << view->Name().toStdString();
  EXPECT_EQ(c.nilMovieXML->Owner(), c.MoviesXML);
  EXPECT_EQ(c.DisplayNameFromXML(c.MovieGroupsXML->GetElement(0)), "Open wide");
  EXPECT_EQ(c.Current().List(), c.MovieGroupsXML->GetElement(1));
  EXPECT_EQ(TContentStore::getSequenceName(c.Current().List()), group);
  EXPECT_EQ(TContentStore::getMovieName(c.Current().Item()), movie);
  EXPECT_EQ(c.Current().Item()->Owner(), c.Current().List());
  EXPECT_EQ(w.Content().Current().Shown(), c.Current().Item());
}
