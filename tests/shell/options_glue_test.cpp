// The main window's side of the options: the dialog's commands, what follows a confirmed or cancelled dialog,
// the dialog modes and the warnings the user may switch off.
#include "MainWindowRun.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "library/info/InfoView.h"
#include "online/StatsView.h"
#include "online/UsageStats.h"
#include "playback/MoviePlayer.h"
#include "playback/MovieFlip.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "platform/ui/Actions.h"
#include "platform/ui/FormShowHooks.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/dialogs/BrowseFolder.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QRegularExpression>

namespace {

// The options dialog answered by the test: it edits the live values and returns its button.
struct FakeDialog {
  explicit FakeDialog(std::function<void(TSarnOptionsDlg&)> edit, int button) {
    TSarnOptionsDlg::SetDialogRunner([edit, button](TSarnOptionsDlg& bod) {
      edit(bod);
      return button;
    });
  }
  ~FakeDialog() { TSarnOptionsDlg::SetDialogRunner({}); }
};

void Edit(TSarnOptionsDlg& bod) {
  bod.SetIntgerValue("DragDelay", 25);
  bod.SetStringValue("FileDialog", "Ancient");
  bod.SetBooleanValue("MemoryStatus", true);
  bod.SetStringValue("InfoLocation", bod.GetStringValue("InfoLocation") == "Left" ? "Right" : "Left");
}

} // namespace

TEST(OptionsGlue, AConfirmedDialogTakesEffectAndIsStoredACancelledOneChangesNothing) {
  MainWindowRun run(kDemoData, {"--UPDATE=check"});
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  // The item's information panel takes the side the options name.
  TPanel* info = w.Info().ItemPanel();
  const TAlign infoSide = info->Align();
  const unsigned interval = w.Named<TTimer>("tDragDelay")->Interval();
  {
    FakeDialog cancel(Edit, 2);
    w.Named<TAction>("aMenuOptions")->Execute();
  }
  EXPECT_EQ(w.Named<TTimer>("tDragDelay")->Interval(), interval);
  EXPECT_TRUE(w.newFileDialogs);
  EXPECT_FALSE(w.Named<TControl>("pLiveMemoryStatus")->Visible());
  EXPECT_EQ(info->Align(), infoSide);
  EXPECT_NE(w.odMain->GetIntgerValue("DragDelay"), 25);

  {
    FakeDialog ok(
        [](TSarnOptionsDlg& bod) {
          Edit(bod);
          bod.SetBooleanValue("CheckUpdates", false);
        },
        1);
    w.Named<TAction>("aMenuOptions")->Execute();
  }
  EXPECT_EQ(w.Named<TTimer>("tDragDelay")->Interval(), 25u);
  EXPECT_FALSE(w.newFileDialogs);
  EXPECT_TRUE(w.Named<TControl>("pLiveMemoryStatus")->Visible());
  EXPECT_NE(info->Align(), infoSide);
  EXPECT_EQ(info->Align(), w.odMain->GetStringValue("InfoLocation") == "Left" ? TAlign::alLeft : TAlign::alRight);
  EXPECT_EQ(w.rcMain->GetInteger("DragDelay"), 25) << "the options are saved";
  const TStringList stored = w.rcMain->ValueNames();
  EXPECT_LT(stored.IndexOf("CheckUpdates"), 0) << "the command line's update mode is not stored";
}

// The lists and the shell follow the options a confirmed dialog changed: the tile options, however many of them
// changed, reformat the tiles once under a box asking to wait; the splitter's title; the language.
TEST(OptionsGlue, TheListsAndTheLanguageFollowTheDialog) {
  MainWindowRun run(kDemoData, {});
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  w.Named<TAction>("aViewAnimations")->Execute(); // the animations' groups listed
  auto* splitter = w.Named<TControl>("splitGroupViewer");
  w.Named<TControl>("sbSequences")->Show();
  auto* tileTitle = w.Named<TControl>("lDropTitle");
  const int border = w.odMain->GetIntgerValue("IconBorder");
  const bool indent = w.odMain->GetIntgerValue("HangingIndent") != 0;
  QStringList shown;
  const int hook = AddFormShowHook([&shown](TForm* form) { shown << form->Caption(); });
  const struct {
    const char* what;
    std::function<void(TSarnOptionsDlg&)> edit;
    int waitBoxes;
    const char* splitterCaption;
  } cases[] = {
      {"two tile options",
       [&](TSarnOptionsDlg& bod) {
         bod.SetIntgerValue("TextOnMovieTextLines", 0);
         bod.SetIntgerValue("IconBorder", border + 2);
       },
       1, "My Presentations"},
      {"the hanging indent", [&](TSarnOptionsDlg& bod) { bod.SetIntgerValue("HangingIndent", indent ? 0 : 1); }, 0,
       "My Presentations"},
      {"the splitter's title off", [](TSarnOptionsDlg& bod) { bod.SetBooleanValue("SplitterTitle", false); }, 0, ""},
      {"the title on and the language",
       [](TSarnOptionsDlg& bod) {
         bod.SetBooleanValue("SplitterTitle", true);
         bod.SetStringValue("Language", "de-DE");
       },
       0, "Meine Pr\u00e4sentationen"},
      {"the title off and the language",
       [](TSarnOptionsDlg& bod) {
         bod.SetBooleanValue("SplitterTitle", false);
         bod.SetStringValue("Language", "en-US");
       },
       0, ""},
  };
  for (const auto& c : cases) {
    shown.clear();
    {
      FakeDialog ok(c.edit, 1);
      w.Named<TAction>("aMenuOptions")->Execute();
    }
    EXPECT_EQ(shown.count("Please wait"), c.waitBoxes) << c.what;
    EXPECT_EQ(splitter->Caption(), QString::fromUtf8(c.splitterCaption)) << c.what;
    if (*c.splitterCaption) {
      EXPECT_GT(splitter->Height(), 12) << c.what << ": the title's height";
    }
  }
  RemoveFormShowHook(hook);
  EXPECT_FALSE(tileTitle->Visible()) << "the tiles take no text line";
  EXPECT_EQ(w.Named<TWinControl>("spDragTemplate")->Width(),
            TileTemplateWidth(w.Lists().TileMetrics(), w.Named<TControl>("iDrop")->Width()))
      << "the tiles take the new border";
  QList<TDragPanel*> panels;
  for (const char* box : {"sbMovies", "sbPresentations", "sbPictures", "sbSequences"})
    panels << GroupPanels(w.Named<TWinControl>(box));
  ASSERT_FALSE(panels.isEmpty());
  for (const TDragPanel* panel : panels)
    EXPECT_EQ(panel->HangingIndent(), !indent) << "the groups take the indent: " << panel->Name().toStdString();
  // The language changed once the dialog was freed: the program speaks it and the option holds the translator's
  // locale, not marked as a change still to come.
  EXPECT_EQ(w.xlMain->Locale(), "en-US");
  EXPECT_EQ(w.odMain->GetStringValue("Language"), "en-US");
  EXPECT_FALSE(w.odMain->getValueChanged("Language"));
}

TEST(OptionsGlue, Commands) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  TfVelmora& w = *run.w;
  // The commands count themselves as options while the user allows counting.
  TSarnCollectStats& stats = w.Stats().Collector();
  stats.SetTracking(true);
  const auto counted = [&stats](const QString& option) {
    return stats.Count(stats.TagFromString("Option[" + option + "]"));
  };
  auto call = [&](const char* command, bool withDialog = false) {
    w.odMainCallBack(QString::fromLatin1(command), withDialog ? &w : nullptr, w.odMain);
  };

  w.odMain->SetIntgerValue("DragDelay", 40);
  call("resetdefaults");
  EXPECT_EQ(counted("resetdefaults"), 1);
  EXPECT_EQ(w.odMain->GetIntgerValue("DragDelay"), 10);
  w.rcMain->SetString("LastWhatsNew", "2026-01-05 12:00:00");
  call("ResetWhatsNew");
  EXPECT_EQ(counted("ResetWhatsNew"), 1);
  EXPECT_EQ(w.rcMain->GetString("LastWhatsNew"), "") << "the confirmation is withdrawn";
  call("ClearImageCache");
  EXPECT_EQ(counted("ClearImageCache"), 1);
  // Switched off in the dialog, the switch itself still counts; then counting follows the option.
  w.odMain->SetBooleanValue("TrackUsage", false);
  stats.SetTracking(false);
  call("TrackUsage", true);
  EXPECT_EQ(counted("TrackUsage"), 1);
  EXPECT_FALSE(stats.Tracking());
  stats.SetTracking(true);
  call("TrackUsage");
  EXPECT_EQ(counted("TrackUsage"), 1) << "without the dialog nothing counts";
  EXPECT_FALSE(stats.Tracking());
  // The font preview: as wide as its text, one line per tile text line, each line less the compression.
  auto* preview = dynamic_cast<TImage*>(w.odMain->ImagePanel()->FindChildControl("iPreviewFontSize"));
  ASSERT_NE(preview, nullptr);
  w.odMain->SetIntgerValue("ScreenVCompress", 0);
  w.odMain->SetIntgerValue("TextOnMovieTextLines", 1);
  call("IconFontBold");
  const int lineHeight = preview->Height();
  ASSERT_GT(lineHeight, 4);
  EXPECT_GT(preview->Width(), lineHeight);
  w.odMain->SetIntgerValue("ScreenVCompress", 3);
  w.odMain->SetIntgerValue("TextOnMovieTextLines", 2);
  call("screenvcompress");
  EXPECT_EQ(preview->Height(), 2 * (lineHeight - 3));
  EXPECT_EQ(preview->Picture()->Bitmap()->Height(), preview->Height());
  // The sample date beside the formats: the session log's date and time formats parted by a blank, never stored.
  w.odMain->SetStringValue("DateFormatMode", "Custom");
  w.odMain->SetStringValue("DateFormat", "yyyy-mm-dd");
  w.odMain->SetStringValue("TimeFormatMode", "Custom");
  w.odMain->SetStringValue("TimeFormat", "'at' hh:nn");
  call("fdatetime");
  const QString sample = w.odMain->GetStringValue("DateTimeFormatted");
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d at \\d\\d:\\d\\d$").match(sample).hasMatch())
      << sample.toStdString();
  EXPECT_FALSE(w.odMain->getValueChanged("DateTimeFormatted"));
  call("NoSuchCommand");
  EXPECT_EQ(counted("NoSuchCommand"), 0);

  // The usage question: asked once while unanswered, or from the dialog while on; the answer is stored at once.
  run.boxes.clear();
  w.odMain->SetStringValue("SendUsage", "Unknown");
  int flags = 0;
  run.Answer = [&flags](const QString&, int f) { return flags = f, idYes; };
  call("SendUsage");
  EXPECT_EQ(run.boxes.filter("Velmora Usage Information").size(), 1);
  EXPECT_TRUE(run.boxes[0].startsWith("Velmora Usage Information: <SIZE w=TitleWidth*3.5>Would you like"));
  EXPECT_FALSE(flags & mbPlainBody) << "the program's own text keeps its width tag";
  EXPECT_TRUE(w.odMain->GetBooleanValue("TrackUsage"));
  EXPECT_TRUE(TSarnOptionsDlg::BooleanFromValue(w.rcMain->GetString("SendUsage")));
  call("SendUsage");
  EXPECT_EQ(run.boxes.size(), 1) << "answered, and no dialog: not asked again";
  EXPECT_TRUE(stats.Tracking()) << "at start the counters follow the stored answer";
  run.Answer = [](const QString&, int) { return idNo; };
  call("SendUsage", true);
  EXPECT_EQ(run.boxes.size(), 2);
  EXPECT_FALSE(TSarnOptionsDlg::BooleanFromValue(w.rcMain->GetString("TrackUsage")));
  EXPECT_FALSE(stats.Tracking());
}

TEST(OptionsGlue, DialogModesAndHideableWarnings) {
  MainWindowRun run;
  TfVelmora& w = *run.w;
  w.setFileDialogMode("ancient");
  EXPECT_FALSE(w.newFileDialogs);
  w.setFileDialogMode("new");
  EXPECT_TRUE(w.newFileDialogs);
  auto* album = w.Named<TBrowseFolderDlg>("bfAlbum");
  w.setFolderDialogMode("Old");
  EXPECT_EQ(album->BrowseMode(), (1u << bmNewDialogStyle) | (1u << bmBrowseNewUI));
  w.setFolderDialogMode("ancient"); // the style switch compares with case: left as it was
  EXPECT_EQ(album->BrowseMode(), (1u << bmNewDialogStyle) | (1u << bmBrowseNewUI));
  EXPECT_FALSE(w.newFolderDialogs);
  w.setFolderDialogMode("Ancient");
  EXPECT_EQ(album->BrowseMode(), 0u);

  const auto saved = ShellHideableBox;
  const struct {
    bool setting, showIfTrue, tick;
    int result;
    bool after;
  } cases[] = {
      {true, true, false, idOK, true},  // shown; left unticked: comes back
      {true, true, true, idOK, false},  // shown; ticked: switched off
      {false, true, true, 0, false},    // not shown
      {false, false, true, idOK, true}, // shown when off; ticked: stays hidden through the option on
      {true, false, false, 0, true},    // not shown
  };
  for (const auto& c : cases) {
    int shown = 0;
    ShellHideableBox = [&](const QString&, const QString&, int, bool& checked) {
      ++shown;
      checked = c.tick;
      return idOK;
    };
    w.odMain->SetBooleanValue("WarnLocalPictureWhenSharing", c.setting);
    EXPECT_EQ(w.HideableWarning("WarnLocalPictureWhenSharing", "t", "b", false, c.showIfTrue, false), c.result);
    EXPECT_EQ(shown, c.result ? 1 : 0);
    EXPECT_EQ(w.odMain->GetBooleanValue("WarnLocalPictureWhenSharing"), c.after);
  }
  ShellHideableBox = saved;
}

TEST(OptionsGlue, ThePlayersOptionsReachThePlayer) {
  MainWindowRun run(kDemoData, {});
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  TFFMpegMoviePlayer* player = w.ffmpegMain;
  ASSERT_NE(player, nullptr);
  const bool hardware = w.odMain->GetBooleanValue("HardwareVideoScaling");
  EXPECT_EQ(player->ScaledTexture(), !hardware);
  player->SetFlipMode(flipHorizontally | flipVertically);
  {
    FakeDialog ok(
        [&](TSarnOptionsDlg& bod) {
          bod.SetBooleanValue("HardwareVideoScaling", !hardware);
          bod.SetBooleanValue("FlipMoviesHorizontally", !bod.GetBooleanValue("FlipMoviesHorizontally"));
        },
        1);
    w.Named<TAction>("aMenuOptions")->Execute();
  }
  EXPECT_EQ(player->ScaledTexture(), hardware);
  // The animation the window starts on is drawn facing right: with the option turned on it is mirrored, and the
  // vertical flip stays.
  EXPECT_EQ(player->FlipMode(), flipHorizontally | flipVertically);
  // The viewer's flip button shows the option, so that its next click turns the flip off.
  EXPECT_EQ(w.Named<TSarnImageButton>("sibMovieFlip")->Down(), w.odMain->GetBooleanValue("FlipMoviesHorizontally"));
}

TEST(MovieFlip, TheMirrorFollowsTheSideTheMovieFacesAndTheOption) {
  const TFFMpegFlipMode both = flipHorizontally | flipVertically;
  struct {
    TFFMpegFlipMode current;
    const char* orientation;
    bool option;
    TFFMpegFlipMode flip;
  } cases[] = {
      {0, "Right", true, flipHorizontally}, {0, "right", false, 0},
      {0, "L", false, flipHorizontally},    {0, "left", true, 0},
      {both, "", true, flipVertically},     {both, "Up", false, flipVertically},
      {flipVertically, "R", true, both},    {both, "L", false, both},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MovieFlipMode(c.current, c.orientation, c.option), c.flip) << c.orientation << " " << c.option;
}
