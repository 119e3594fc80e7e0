// The main window's view state written when it closes and read back by the next start; the command line's
// items and update mode hold for their own start only; a product keeps its own key.
#include "MainWindowRun.h"
#include "library/FeatureSetsView.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "sessions/SessionsView.h"
#include "uikit/dialogs/AboutBox.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

// The size of the item's information panel across the window: its width on a side, else its height.
int Across(const TControl* panel) {
  // Returns the width for a panel docked left or right, and the height otherwise. For example, a
  // top-docked panel 120 high gives 120.
  return panel->Align() == TAlign::alLeft || panel->Align() == TAlign::alRight ? panel->Width() : panel->Height();
}

bool Checked(const MainWindowRun& run, const char* action) {
  return run.w->Named<TAction>(QString::fromLatin1(action))->Checked();
}

} // namespace

TEST(RegistryValues, WhatTheWindowWritesTheNextStartReads) {
  MainWindowRun run;
  int speed = 0, across = 0;
  {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    run.w->Named<TAction>(QStringLiteral("aLoop"))->SetChecked(false);
    auto* tracker = run.w->Named<TSarnTracker>(QStringLiteral("stSpeedTracker"));
    // The chosen speed always differs from the current one: 3 if the tracker is at 2, else 2. This
    // way the value read later can only come from this save.
    speed = tracker->Position() == 2 ? 3 : 2;
    tracker->SetPosition(speed);
    run.w->Named<TAction>(QStringLiteral("aViewHelp"))->SetChecked(false);
    run.w->Named<TAction>(QStringLiteral("aViewInfo"))->SetChecked(true);
    TPanel* info = run.w->Info().ItemPanel();
    // Adding 37 makes the size differ from the one the window started with.
    across = Across(info) + 37;
    if (info->Align() == TAlign::alLeft || info->Align() == TAlign::alRight)
      info->SetWidth(across);
    else
      info->SetHeight(across);
    // Large is set and Small cleared, so after the restart Large alone proves the stored choice.
    run.w->Named<TAction>(QStringLiteral("aThumbnailLarge"))->SetChecked(true);
    run.w->Named<TAction>(QStringLiteral("aThumbnailSmall"))->SetChecked(false);
    run.w->Sessions().SetSessionFilename(QStringLiteral("/tmp/morning.mvx"));
    run.w->currentPage = riAlbums;
    // Thirty terms are stored, but the next start reads back 25: term 0 through term 24. The
    // history keeps its first entries.
    QStringList terms;
    for (int i = 0; i < 30; ++i)
      terms << QStringLiteral("term %1").arg(i);
    run.w->Search().SetSearchHistory(terms);
    TStringList& colors = run.w->Named<TColorDialog>(QStringLiteral("cdMain"))->CustomColors();
    EXPECT_EQ(colors.Values(QStringLiteral("ColorA")), QStringLiteral("0057CCFD")) << "the designed custom colour";
    colors.SetValues(QStringLiteral("ColorB"), QStringLiteral("00123456"));
    // Writes everything the window stores when it closes. The scope then ends this run.
    run.w->SaveAllSettings();
  }
  // Starts again with a new window that reads the key just written.
  run.Restart();
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  EXPECT_FALSE(Checked(run, "aLoop"));
  // The speed remembered for items without one of their own (the item shown sets the tracker).
  EXPECT_EQ(run.w->rcMain->GetInteger(QStringLiteral("Speed")), speed);
  EXPECT_FALSE(Checked(run, "aViewHelp"));
  EXPECT_TRUE(Checked(run, "aViewInfo"));
  EXPECT_EQ(Across(run.w->Info().ItemPanel()), across);
  EXPECT_TRUE(Checked(run, "aThumbnailLarge"));
  EXPECT_EQ(run.w->Sessions().SessionFilename(), QStringLiteral("/tmp/morning.mvx"));
  EXPECT_EQ(run.w->currentPage, riAlbums);
  ASSERT_EQ(run.w->Search().History().size(), 25);
  EXPECT_EQ(run.w->Search().History()[24], QStringLiteral("term 24"));
  const TStringList& colors = run.w->Named<TColorDialog>(QStringLiteral("cdMain"))->CustomColors();
  EXPECT_EQ(colors.Values(QStringLiteral("ColorA")), QStringLiteral("0057CCFD"));
  EXPECT_EQ(colors.Values(QStringLiteral("ColorB")), QStringLiteral("00123456"));
}

// The settings are read with the form, before its creation: the translator's locale and the splash's place come
// from the key the window writes when it closes.
TEST(RegistryValues, TheChosenLanguageAndTheWindowPlaceComeBackAtTheNextStart) {
  MainWindowRun run;
  const QRect place(130, 90, 900, 700);
  {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    EXPECT_EQ(run.w->xlMain->Locale(), QStringLiteral("en-US"));
    // Switches to German. The restart must bring this locale back before the form is created.
    run.w->setLanguage(QStringLiteral("de-DE"), false);
    // The window's place, as closing a window that is not maximised stores it.
    for (const auto& [name, value] :
         {std::pair{"fVelmora.X", place.left()}, std::pair{"fVelmora.Y", place.top()},
          std::pair{"fVelmora.CX", place.width()}, std::pair{"fVelmora.CY", place.height()}})
      run.w->rcMain->SetInteger(QString::fromLatin1(name), value);
  }
  // The locale is already German and the place is already readable before Create, because the
  // settings are read with the form.
  run.Restart();
  EXPECT_EQ(run.w->xlMain->Locale(), QStringLiteral("de-DE"));
  // The restarted window reads the same key that StoredSettings names.
  EXPECT_EQ(run.w->rcMain->KeyBase(), StoredSettings()->KeyBase());
  EXPECT_EQ(run.w->abMain->RegConfig->GetLocation(QStringLiteral("fVelmora"), QRect()), place);
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  EXPECT_EQ(run.w->xlMain->Locale(), QStringLiteral("de-DE"));
  // The Language option holds the chosen locale too, not only the translator.
  EXPECT_EQ(run.w->odMain->GetStringValue(QStringLiteral("Language")), QStringLiteral("de-DE"));
}

TEST(RegistryValues, CommandLineItemsHoldForTheirStartOnly) {
  MainWindowRun run;
  {
    ASSERT_TRUE(run.Create());
    // The stored presentation names the Function group. The stored movie belongs to both groups,
    // so it cannot decide the group.
    run.w->rcMain->SetString(QStringLiteral("Presentation"), QStringLiteral("MOVIEGROUP\\Function"));
    run.w->rcMain->SetString(QStringLiteral("Movie"), QStringLiteral("MOVIE\\GoodCloseFront")); // in both groups
    run.w->rcMain->SetString(QStringLiteral("FeatureSet"), QStringLiteral("Function"));
  }
  {
    // -S and -F override the stored group and feature set for this start only. Naming a feature
    // set also opens its page.
    run.Restart({"-S", "Open-Close", "-F", "Basics"});
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    EXPECT_EQ(run.w->Content().Current().ListName(), QStringLiteral("MOVIEGROUP\\Open-Close"));
    EXPECT_EQ(run.w->FeatureSets().CurrentName(), QStringLiteral("Basics"));
    EXPECT_EQ(run.w->currentPage, riFeatureSet);
  }
  // A plain start returns to the stored Function values, so the overrides were never written.
  run.Restart();
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  EXPECT_EQ(run.w->Content().Current().ListName(), QStringLiteral("MOVIEGROUP\\Function"));
  EXPECT_EQ(run.w->FeatureSets().CurrentName(), QStringLiteral("Function"));
}

TEST(RegistryValues, UpdateModeFromTheCommandLineIsNeverStored) {
  const char* const kUpdateOptions[] = {"CheckUpdates", "DownloadUpdates", "InstallUpdates", "UpdateOptionsEnabled"};
  // The demo content switches update checks off by default; "install" switches them on.
  MainWindowRun run(kDemoData, {"--UPDATE=install"});
  {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    // Install mode turns on checking and downloading, installs on "Close", and locks the update
    // options by switching UpdateOptionsEnabled off.
    EXPECT_TRUE(run.w->odMain->GetBooleanValue(QStringLiteral("CheckUpdates")));
    EXPECT_TRUE(run.w->odMain->GetBooleanValue(QStringLiteral("DownloadUpdates")));
    EXPECT_EQ(run.w->odMain->GetStringValue(QStringLiteral("InstallUpdates")), QStringLiteral("Close"));
    EXPECT_FALSE(run.w->odMain->GetBooleanValue(QStringLiteral("UpdateOptionsEnabled")));
    run.w->SaveAllSettings();
    // None of the four update names is written. CurrentPage is, which shows that the save did run.
    const TStringList stored = run.w->rcMain->ValueNames();
    for (const char* name : kUpdateOptions)
      EXPECT_LT(stored.IndexOf(QString::fromLatin1(name)), 0) << name;
    EXPECT_GE(stored.IndexOf(QStringLiteral("CurrentPage")), 0);
  }
  // Without the switch, the demo content's default leaves checks off and the options enabled
  // again.
  run.Restart();
  ASSERT_TRUE(run.Create());
  EXPECT_FALSE(run.w->odMain->GetBooleanValue(QStringLiteral("CheckUpdates")));
  EXPECT_TRUE(run.w->odMain->GetBooleanValue(QStringLiteral("UpdateOptionsEnabled")));
}

TEST(RegistryValues, AProductKeepsItsOwnKey) {
  QString mainKey;
  MainWindowRun run;
  {
    ASSERT_TRUE(run.Create());
    // Kept so the product's key can be compared with the main one.
    mainKey = run.w->rcMain->KeyBase();
    run.w->rcMain->SetInteger(QStringLiteral("ThumbnailSize"), 1);
  }
  // --PRODUCT=Lite reads and writes a subkey of the main key named after the product.
  run.Restart({"--PRODUCT=Lite"});
  ASSERT_TRUE(run.Create());
  EXPECT_EQ(run.w->rcMain->KeyBase(), mainKey + QStringLiteral("\\Lite"));
  // The ThumbnailSize of 1 written under the main key is not read here. The product shows Small.
  EXPECT_FALSE(Checked(run, "aThumbnailMedium")) << "the main product's value is not the product's";
  EXPECT_TRUE(Checked(run, "aThumbnailSmall"));
}

TEST(RegistryValues, AStoredPageThatNamesNoPageOpensTheMainScreen) {
  // The debug page is a page only from debug level 1.
  const struct {
    QVariant stored;
    TRefreshItem page;
    QStringList params;
  } cases[] = {{0, riMovies, {}}, {9, riMovies, {}},  {11, riMovies, {}},    {-3, riMovies, {}}, {"junk", riMovies, {}},
               {5, riAlbums, {}}, {10, riMovies, {}}, {10, riDebug, {"-D"}}, {1, riMovies, {}}};
  for (const auto& c : cases) {
    MainWindowRun run(kDemoData, c.params);
    ASSERT_TRUE(run.Create());
    // Stored after Create but before Show, so the page is chosen from this value when the window
    // is shown.
    run.w->rcMain->SetSetting(QStringLiteral("CurrentPage"), c.stored);
    ASSERT_TRUE(run.Show());
    // The message names the stored value and the switch count, so a failing case can be told
    // apart.
    EXPECT_EQ(int(run.w->currentPage), int(c.page)) << c.stored.toString().toStdString() << " " << c.params.size();
  }
}
