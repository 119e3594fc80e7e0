// The page switch: which page a view action shows, the click that toggles a page back to the main screen,
// the feature-set action alternating, hidden pages skipped, and the order of the steps around a switch.
#include "MainWindowRun.h"
#include "library/FeatureSetsView.h"
#include "foundation/xml/XMLModel.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "content/Albums.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Timers.h"
#include "playback/ViewerView.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"

#include <QScopeGuard>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A page's view standing in for the real one: its panel, and each notice of its page recorded, "hidden page for
// next" and "shown page after previous" (once check, the state the notice sees, has run).
struct TPageProbe : IPageView {
  TPageProbe(TRefreshItem page, TControl* panel, QStringList& calls) : page(page), panel(panel), calls(calls) {}
  TControl* Page() const override { return panel; }
  void PageHidden(TRefreshItem next) override { calls << QStringLiteral("hidden %1 for %2").arg(page).arg(next); }
  void PageShown(TRefreshItem previous) override {
    if (check) check();
    calls << QStringLiteral("shown %1 after %2").arg(page).arg(previous);
  }
  TRefreshItem page;
  TControl* panel;
  QStringList& calls;
  std::function<void()> check;
};

class Pages : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    go("aViewNone", 1); // from the main screen, whichever page the start opened
  }
  TAction* action(const char* name) { return w().Named<TAction>(name); }
  TfVelmora& w() { return *run.w; }
  // Runs the switch with the action as sender, its Tag set for the call as the other parts do.
  int go(const char* name, int tag = 0) {
    TAction* a = action(name);
    const intptr_t kept = a->Tag();
    a->SetTag(tag);
    w().AdjustMainArea(a);
    a->SetTag(kept);
    return w().currentPage;
  }
  MainWindowRun run;
};

// The albums page is never offered by its own action, whichever page shows.
TEST_F(Pages, TheAlbumsActionStaysOff) {
  for (const char* page : {"aViewNone", "aViewPictures", "aViewAlbums", "aViewNone"}) {
    go(page);
    EXPECT_FALSE(action("aViewAlbums")->Enabled()) << page;
  }
}

TEST_F(Pages, SwitchAndToggleBack) {
  ASSERT_EQ(int(w().currentPage), riMovies);
  EXPECT_EQ(go("aViewAlbums"), riAlbums);
  EXPECT_TRUE(w().pages.Panel(riAlbums)->Visible());
  EXPECT_FALSE(w().Viewer().Page()->Visible());
  EXPECT_EQ(go("aViewAlbums"), riMovies) << "the same page's action again goes back";
  EXPECT_FALSE(action("aViewAlbums")->Checked());
  EXPECT_FALSE(w().pages.Panel(riAlbums)->Visible());
  EXPECT_TRUE(w().Viewer().Page()->Visible());

  EXPECT_EQ(go("aViewPictures"), riPictures);
  EXPECT_TRUE(w().Named<TControl>("sbPictures")->Visible());
  EXPECT_EQ(go("aViewPictures", 1), riPictures) << "Tag 1 does not toggle back";
  EXPECT_EQ(go("aViewAnimations"), riAnimations);
  EXPECT_FALSE(w().Named<TControl>("sbPictures")->Visible()) << "the lists share one panel, one list shows";
  EXPECT_TRUE(w().Named<TControl>("sbMovies")->Visible());
  EXPECT_EQ(go("aViewNone", 1), riMovies);
  EXPECT_EQ(w().backSender, action("aViewAnimations"));
  EXPECT_EQ(go("aViewNone", 1), riMovies) << "the main screen's action never toggles";
  EXPECT_EQ(go("aViewBack"), riAnimations);
  w().backSender = nullptr;
  EXPECT_EQ(go("aViewBack"), riMovies) << "nowhere to go back to";
  EXPECT_TRUE(w().Viewer().Page()->Visible());
  EXPECT_FALSE(w().Named<TControl>("spGroupViewer")->Visible());
}

TEST_F(Pages, TheSessionPagesOpenByTheirActions) {
  // Through the action itself, as its button, menu entry and shortcut run it; again, it goes back.
  for (const TRefreshItem page : {riSessionLog, riSessionPreview}) {
    TAction* a = w().pages.Action(page);
    a->Execute();
    EXPECT_EQ(int(w().currentPage), page) << a->Name().toStdString();
    EXPECT_TRUE(w().pages.Panel(page)->Visible()) << a->Name().toStdString();
    a->Execute();
    EXPECT_EQ(int(w().currentPage), riMovies) << a->Name().toStdString();
  }
}

TEST_F(Pages, FeatureSetsAlternateWithPresentations) {
  TXMLElement* features = w().Content().FeaturesXML;
  if (!features || features->ElementCount() == 0) GTEST_SKIP() << "the demo content has no feature sets";
  EXPECT_EQ(go("aViewFeatureSet"), riFeatureSet);
  EXPECT_TRUE(w().FeatureSets().Page()->Visible());
  EXPECT_EQ(go("aViewFeatureSet"), riPresentations);
  EXPECT_EQ(go("aViewFeatureSet"), riFeatureSet);
  // The presentations asked for (a change badge, the search summary, a set's tile) show themselves, and the
  // presentations' button shows them from then on.
  w().ShowPage(riPresentations);
  EXPECT_EQ(int(w().currentPage), riPresentations);
  EXPECT_EQ(go("aViewFeatureSet"), riFeatureSet);
  EXPECT_EQ(go("aViewPresentations", 1), riFeatureSet) << "the presentations' button shows the sets";
  w().ShowPage(riPresentations);
  EXPECT_EQ(go("aViewPresentations", 1), riPresentations);
  w().Content().FeaturesXML = nullptr;
  EXPECT_EQ(go("aViewFeatureSet"), riPresentations) << "without feature sets";
  w().Content().FeaturesXML = features;
}

TEST_F(Pages, WithoutFeatureSetsTheFeatureSetActionShowsPresentations) {
  TXMLElement* features = w().Content().FeaturesXML;
  w().Content().FeaturesXML = nullptr;
  EXPECT_EQ(go("aViewFeatureSet"), riPresentations);
  EXPECT_EQ(w().presentationMode, pmFeatureSet);
  w().Content().FeaturesXML = features;
}

TEST_F(Pages, HiddenPagesAreSkippedWrappingOnce) {
  const struct {
    std::vector<TRefreshItem> hidden;
    TRefreshItem aim, page;
  } cases[] = {
      {{}, riAlbums, riAlbums},
      {{riAlbums}, riAlbums, riSessionPreview},
      {{riDebug}, riDebug, riMovies},                  // wraps after the last page
      {{riDebug, riMovies}, riDebug, riPresentations}, // and goes on
      {{riFeatureSet}, riFeatureSet, riDebug},         // riSequences has no action
      {{riMovies, riPresentations, riAnimations, riPictures, riAlbums, riSessionPreview, riSessionLog, riFeatureSet,
        riDebug},
       riAlbums,
       riAlbums}, // all hidden: the aim stays
  };
  for (const auto& c : cases) {
    for (int i = 1; i < kRefreshItemCount; ++i)
      if (TAction* a = w().pages.Action(TRefreshItem(i)))
        a->SetVisible(std::find(c.hidden.begin(), c.hidden.end(), i) == c.hidden.end());
    EXPECT_EQ(int(w().NextAvailablePage(c.aim)), c.page) << "aim " << c.aim << ", " << c.hidden.size() << " hidden";
  }
  for (int i = 1; i < kRefreshItemCount; ++i)
    if (TAction* a = w().pages.Action(TRefreshItem(i))) a->SetVisible(true);
  action("aViewAlbums")->SetVisible(false);
  EXPECT_EQ(go("aViewAlbums"), riSessionPreview);
  action("aViewAlbums")->SetVisible(true);
}

TEST_F(Pages, StepsAroundASwitchRunInOrder) {
  QStringList calls;
  // The item's information panel, shown on the main screen, follows the page between the badges and the title.
  action("aViewInfo")->SetChecked(true);
  action("aViewHelp")->SetChecked(false);
  w().Info().CheckInfoVisible();
  ASSERT_TRUE(w().Info().ItemPanel()->Visible());
  auto info = [&] { return QString(w().Info().ItemPanel()->Visible() ? " info" : ""); };
  // The panel badge follows the page (the albums have none); the title shows, with the page's title, where no
  // search summary shows.
  auto* badge = w().Named<TControl>("pPanelUpdateCount");
  badge->Show();
  w().lTitle->Hide();
  IPageView* albums = w().pages.View(riAlbums);
  TPageProbe probe(riAlbums, albums->Page(), calls);
  probe.check = [&] {
    calls << "shown" + info();
    EXPECT_TRUE(albums->Page()->Visible());
    EXPECT_FALSE(badge->Visible());
    EXPECT_TRUE(w().lTitle->Visible());
    EXPECT_EQ(w().lTitle->Caption(), w().Xlate(w().pages.Title(riAlbums)));
  };
  w().pages.SetView(riAlbums, probe);
  go("aViewAlbums");
  w().pages.SetView(riAlbums, *albums);
  EXPECT_EQ(calls, QStringList({"shown", "shown 5 after 1"})) << "from the page before";
  go("aViewAlbums");
  EXPECT_NE(w().lTitle->Caption(), w().Xlate(w().pages.Title(riMovies)));
  EXPECT_EQ(w().lTitle->Tag(), tmHot) << "the main screen keeps the title of the movie it shows";
}

TEST_F(Pages, EachSwitchTellsThePageLeftThoseWhoFollowAndThePageShownOnce) {
  // The table, page by page: the three lists share the group viewer; riNone and riSequences have no page.
  const char* const panels[kRefreshItemCount] = {nullptr,         "spMovies", "spGroupViewer",    "spGroupViewer",
                                                 "spGroupViewer", "spAlbums", "spSessionPreview", "spSessionLog",
                                                 "spFeatureSet",  nullptr,    "spDebug"};
  TPageTable& table = w().pages;
  std::array<IPageView*, kRefreshItemCount> real{};
  std::vector<std::unique_ptr<TPageProbe>> probes;
  QStringList calls;
  for (int i = 0; i < kRefreshItemCount; ++i) {
    const auto page = TRefreshItem(i);
    EXPECT_EQ(table.Panel(page), panels[i] ? w().Named<TControl>(panels[i]) : nullptr) << i;
    if ((real[i] = table.View(page))) {
      probes.push_back(std::make_unique<TPageProbe>(page, real[i]->Page(), calls));
      table.SetView(page, *probes.back());
    }
  }
  const auto restore = qScopeGuard([&] {
    for (int i = 0; i < kRefreshItemCount; ++i)
      if (real[i]) table.SetView(TRefreshItem(i), *real[i]);
  });
  TPageNotice::TListener follower(w().pageChanged, [&](TRefreshItem page, TRefreshItem previous) {
    calls << QStringLiteral("told %1 after %2").arg(page).arg(previous);
  });
  for (int i = 1; i < kRefreshItemCount; ++i)
    if (TAction* a = w().pages.Action(TRefreshItem(i))) a->SetVisible(true);
  w().presentationMode = pmPresentations;
  // Through every page and back to the main screen: the page left hears it first, naming the page shown instead;
  // then those who follow the page; then the page's own view, naming the page before. The lists' pages share one
  // view, told of each; a page laid out again where it stands is not left.
  // Those who follow the page, each setting up its own controls; what shows after each step: the open-album button,
  // the search box (where the search is allowed), the thumbnail buttons, the viewer's bar, the session bar and the
  // page's list box alone. The albums' folders are watched (when any is) while the pictures show, the play tracker
  // (when it is shown at all) on the main screen.
  const char* const shows[] = {"sibOpenAlbum", "ssSearch",        "sibThumbnailMedium", "spGroupViewerBar",
                               "spSessionBar", "sbPresentations", "sbMovies",           "sbPictures"};
  auto* watch = w().Named<TTimer>("tAlbumChange");
  const bool watching = w().Content().Albums().Watching();
  const bool searching = w().Search().Allowed();
  auto* tracker = w().Named<TControl>("spTracker");
  const bool tracked = w().Named<TControl>("stPlayTracker")->Visible();
  const struct {
    const char* action;
    TRefreshItem page;
    QStringList calls;
    QStringList shown;
  } steps[] = {
      {"aViewAnimations",
       riAnimations,
       {"hidden 1 for 3", "told 3 after 1", "shown 3 after 1"},
       {"sibOpenAlbum", "ssSearch", "sibThumbnailMedium", "spGroupViewerBar", "sbMovies"}},
      {"aViewPictures",
       riPictures,
       {"hidden 3 for 4", "told 4 after 3", "shown 4 after 3"},
       {"sibOpenAlbum", "ssSearch", "sibThumbnailMedium", "spGroupViewerBar", "sbPictures"}},
      {"aViewPictures",
       riPictures,
       {"told 4 after 4", "shown 4 after 4"},
       {"sibOpenAlbum", "ssSearch", "sibThumbnailMedium", "spGroupViewerBar", "sbPictures"}},
      {"aViewPresentations",
       riPresentations,
       {"hidden 4 for 2", "told 2 after 4", "shown 2 after 4"},
       {"sibOpenAlbum", "ssSearch", "sibThumbnailMedium", "spGroupViewerBar", "sbPresentations"}},
      {"aViewAlbums",
       riAlbums,
       {"hidden 2 for 5", "told 5 after 2", "shown 5 after 2"},
       {"sibOpenAlbum", "ssSearch", "sibThumbnailMedium", "spGroupViewerBar"}},
      {"aSessionPreview",
       riSessionPreview,
       {"hidden 5 for 6", "told 6 after 5", "shown 6 after 5"},
       {"sibThumbnailMedium", "spGroupViewerBar"}},
      {"aSessionLog", riSessionLog, {"hidden 6 for 7", "told 7 after 6", "shown 7 after 6"}, {"spSessionBar"}},
      {"aDebugShowXML", riDebug, {"hidden 7 for 10", "told 10 after 7", "shown 10 after 7"}, {}},
      {"aViewNone", riMovies, {"hidden 10 for 1", "told 1 after 10", "shown 1 after 10"}, {"spGroupViewerBar"}},
  };
  for (const auto& s : steps) {
    calls.clear();
    EXPECT_EQ(go(s.action, 1), s.page) << s.action;
    EXPECT_EQ(calls, s.calls) << s.action;
    for (const char* name : shows)
      EXPECT_EQ(w().Named<TControl>(name)->Visible(),
                s.shown.contains(name) && (searching || QByteArray(name) != "ssSearch"))
          << s.action << " " << name;
    EXPECT_EQ(watch->Enabled(), watching && s.page == riPictures) << s.action;
    EXPECT_EQ(tracker->Visible(), tracked && s.page == riMovies) << s.action;
  }
}

TEST_F(Pages, LeavingTheSessionPreviewFreesTheNotesWindow) {
  TXMLElement* entry = w().Content().SessionRecordXML->NewElement("Image");
  TSessionUi& ui = w().Sessions().Ui();
  go("aSessionLog");
  ui.EditSessionNotes(entry, false);
  ASSERT_NE(ui.NotesDialog(), nullptr);
  go("aViewAlbums");
  EXPECT_NE(ui.NotesDialog(), nullptr) << "leaving the log keeps the notes window";
  go("aSessionPreview");
  EXPECT_NE(ui.NotesDialog(), nullptr);
  go("aViewAlbums");
  EXPECT_EQ(ui.NotesDialog(), nullptr);
}

} // namespace
