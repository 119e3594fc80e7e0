// The search's view on a small form with a fake host: a search delivered marks its hits and asks for the lists and
// the summary; an empty search, a box switched off and a close end the results; the summary's links ask for the
// page they name; the box's history goes to the settings and back. The links that reach the lists and the feature
// sets are seen on the main window (tests/shell/search_screenshot_test.cpp).
#include "tests/FakeProgramServices.h"
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "library/Library.h"
#include "tests/library/RecordingLibraryHost.h"
#include "library/search/SearchView.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"

#include <QDeadlineTimer>
#include <functional>
#include <thread>

namespace {

class TFakeSearchHost : public TFakeProgramServices, public TRecordingLibraryHost {
public:
  explicit TFakeSearchHost(TContentStore& store) : fStore(store) {}
  TContentStore& Content() override { return fStore; }
  void PostUnique(unsigned message, WPARAM items, LPARAM how) override {
    // One refresh of the lists that mark the hits, and no page without hits.
    EXPECT_EQ(message, WM_RefreshAll);
    EXPECT_EQ(items, RefreshItemBit(riMovies) | RefreshItemBit(riPictures) | RefreshItemBit(riSequences) |
                         RefreshItemBit(riPresentations) | RefreshItemBit(riFeatureSet));
    EXPECT_TRUE(how & 1) << "only the lists that show";
    calls << QStringLiteral("refresh %1").arg((how & 2) != 0);
  }
  void CountUse(const QString& text, TObject*) override { calls << "count " + text; }
  void ShowTitle() override { calls << "title"; }
  void MakeWayForSummary() override { calls << "summary"; }
  void FitTitle() override { calls << "fit"; }
  void ShowPage(TRefreshItem page) override { calls << QStringLiteral("page %1").arg(page); }
  void ShowPresentations() override { calls << "presentations"; }

private:
  TContentStore& fStore;
};

template <class T> T* Add(TForm& form, const QString& name) {
  auto* c = new T(&form);
  c->SetName(name);
  if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(&form);
  return c;
}

class SearchView : public ::testing::Test {
protected:
  void SetUp() override {
    store.mainXML = std::make_unique<TXML>();
    store.mainXML->XMLFromString(
        QStringLiteral("<VELMORA><MOVIES><MOVIE Name=\"nil\"/><MOVIE Name=\"m1\" SEARCH=\"Opening\"/>"
                       "<MOVIE Name=\"m2\" SEARCH=\"Closing\"/></MOVIES>"
                       "<MOVIEGROUPS><MOVIEGROUP Name=\"g\"><MOVIE Name=\"m1\"/><MOVIE Name=\"m2\"/></MOVIEGROUP>"
                       "</MOVIEGROUPS>"
                       "<PRESENTATIONS><PRESENTATION Name=\"P1\"><MOVIE Name=\"m1\"/></PRESENTATION></PRESENTATIONS>"
                       "<FEATURES><FEATURE Name=\"a\" DISPLAYNAME=\"Set_A\"><PRESENTATION Name=\"P1\"/></FEATURE>"
                       "</FEATURES></VELMORA>"));
    TXMLElement* root = store.mainXML->GetFirstElementByName("VELMORA");
    movies = root->GetFirstElementByName("MOVIES");
    store.nilMovieXML = movies->GetElement(0);
    store.MovieGroupsXML = root->GetFirstElementByName("MOVIEGROUPS");
    store.PresentationsXML = store.AllPresentationsXML = root->GetFirstElementByName("PRESENTATIONS");
    store.FeaturesXML = root->GetFirstElementByName("FEATURES");

    box = Add<TSarnSearch>(form, "ssSearch");
    summary = Add<TSarnDropdownBox>(form, "bddbSearchSummary");
    delay = Add<TTimer>(form, "tSearchDelay");
    delay->SetEnabled(false);
    Add<TSarnImageButton>(form, "sibFavoriteControl");
    for (const char* name : {"aViewAnimations", "aViewPictures", "aSearch"})
      Add<TAction>(form, name);
    Add<TPanel>(form, "spFeatureSet")->SetVisible(false); // the sets' page hidden: its tiles are not rebuilt
    Add<TPanel>(form, "pFeatureSetName")->SetCaption("Sets");
    view = WireSearch(form, host, host, room);
    view->SetSummaryTemplates("%0:d a, %1:d p, %2:d s", "%0:d (%3:d) a, %1:d (%4:d) p, %2:d (%5:d) s");
  }
  void TearDown() override { view.reset(); }

  // The box's text searched as after the delay; true once the worker delivered (bounded against a hang).
  bool Search(const QString& text) {
    box->SetSearchText(text);
    delay->OnTimer(delay);
    return Delivered();
  }
  bool Delivered() {
    QDeadlineTimer deadline(30000);
    while (!host.calls.contains("fit") && !deadline.hasExpired()) {
      CheckSynchronize();
      std::this_thread::yield();
    }
    return host.calls.contains("fit");
  }
  TXMLElement* Movie(int i) const { return movies->GetElement(i); }

  TContentStore store;
  TXMLElement* movies = nullptr;
  TFakeSearchHost host{store};
  TForm form{nullptr};
  TLibrary room; // the other views are not made: none is reached here
  TSarnSearch* box = nullptr;
  TSarnDropdownBox* summary = nullptr;
  TTimer* delay = nullptr;
  std::unique_ptr<TSearchView> view;
};

// The page shown: the box shows on the lists', the albums' and the feature sets' pages while the search is
// allowed, and the summary goes wherever the box does.
TEST_F(SearchView, TheBoxFollowsThePage) {
  const struct {
    TRefreshItem page;
    bool box;
  } cases[] = {{riMovies, false},     {riPresentations, true}, {riAnimations, true},
               {riPictures, true},    {riAlbums, true},        {riSessionPreview, false},
               {riSessionLog, false}, {riFeatureSet, true},    {riDebug, false}};
  for (const bool allowed : {true, false}) {
    view->SetAllowed(allowed);
    for (const auto& c : cases) {
      box->SetVisible(!c.box);
      summary->Show();
      host.pageChanged.Tell(c.page, riNone);
      EXPECT_EQ(box->Visible(), allowed && c.box) << int(c.page) << " " << allowed;
      EXPECT_TRUE(box->Visible() || !summary->Visible()) << int(c.page) << " " << allowed;
    }
  }
}

TEST_F(SearchView, AKeystrokeWaitsForTheDelay) {
  ASSERT_TRUE(box->OnChange);
  box->OnChange(box);
  EXPECT_TRUE(delay->Enabled());
  box->OnChange(nullptr); // a change not made by the user: no search follows
  EXPECT_FALSE(delay->Enabled());
}

TEST_F(SearchView, HitsMarkTheListsAndTheSummaryShows) {
  ASSERT_TRUE(Search("open*"));
  EXPECT_TRUE(view->Active());
  EXPECT_TRUE(view->SearchSelect(Movie(1)));
  EXPECT_FALSE(view->SearchSelect(Movie(2))) << "a movie of the same list that does not match";
  EXPECT_FALSE(view->Comment().isEmpty()) << "the lists show the summary's comment";
  EXPECT_EQ(host.calls, QStringList({"fit", "refresh 1"}));

  // The lists built for the results ask for the summary in the title bar.
  host.calls.clear();
  view->UpdateSearchCaption();
  EXPECT_EQ(summary->Caption(), "1 a, 0 p, 1 s");
  EXPECT_TRUE(summary->Visible());
  EXPECT_EQ(host.calls, QStringList({"count Search found 1", "summary"}));
}

// Each way the results end: the lists show every item again, without a summary.
TEST_F(SearchView, ResultsEnd) {
  const struct {
    const char* how;
    std::function<void()> end;
    QStringList calls;
  } cases[] = {
      {"the box emptied", [this] { Search(""); }, {"title", "fit", "refresh 0"}},
      {"the box switched off", [this] { box->OnEnableSearch(false); }, {"refresh 0"}},
      {"the window closing", [this] { view->Stop(); }, {}},
  };
  for (const auto& c : cases) {
    host.calls.clear();
    ASSERT_TRUE(Search("open*")) << c.how;
    view->UpdateSearchCaption();
    box->OnEnableSearch(true); // switched on: the results stay
    EXPECT_TRUE(view->Active()) << c.how;
    host.calls.clear();
    c.end();
    EXPECT_FALSE(view->Active()) << c.how;
    EXPECT_FALSE(view->SearchSelect(Movie(1))) << c.how;
    EXPECT_TRUE(view->Comment().isEmpty()) << c.how;
    EXPECT_EQ(host.calls, c.calls) << c.how;
  }
  host.calls.clear();
  box->OnEnableSearch(false);
  EXPECT_TRUE(host.calls.isEmpty()) << "without results the lists stay as they are";
}

TEST_F(SearchView, AStoppedSearchDeliversNothing) {
  box->SetSearchText("open*");
  delay->OnTimer(delay);
  view->Stop();
  while (CheckSynchronize()) {
  }
  EXPECT_FALSE(view->Active());
  EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join('|').toStdString();
}

TEST_F(SearchView, TheContentChangedRunsTheLastSearchAgain) {
  ASSERT_TRUE(Search("clos*"));
  EXPECT_FALSE(view->SearchSelect(Movie(1)));
  host.calls.clear();
  Movie(1)->SetAttribute("SEARCH", "Closing too");
  view->RestartSearch();
  ASSERT_TRUE(Delivered());
  EXPECT_TRUE(view->SearchSelect(Movie(1)));
  EXPECT_TRUE(view->SearchSelect(Movie(2)));
}

TEST_F(SearchView, SummaryLinksAskForWhatTheyName) {
  const struct {
    QString link;
    QString call;
  } cases[] = {
      {"Animations", QStringLiteral("page %1").arg(riAnimations)},
      {"Pictures", QStringLiteral("page %1").arg(riPictures)},
      {"Sets", QStringLiteral("page %1").arg(riFeatureSet)},
  };
  for (const auto& c : cases) {
    host.calls.clear();
    summary->SetDropdown(true);
    summary->OnLinkCallback(c.link);
    EXPECT_FALSE(summary->DroppedDown()) << c.link.toStdString();
    EXPECT_EQ(host.calls, QStringList{c.call}) << c.link.toStdString();
  }
}

TEST_F(SearchView, TheHistoryGoesToTheSettingsAtEachSearch) {
  view->SetSearchHistory({"older"});
  EXPECT_EQ(box->SearchHistory(), QStringList{"older"});
  box->SetSearchText("open*");
  box->RememberLastSearch();
  EXPECT_EQ(view->History(), QStringList{"older"}) << "taken from the box at the search";
  box->OnSearch(box);
  EXPECT_EQ(view->History(), box->SearchHistory());
  EXPECT_TRUE(view->History().contains("open*"));
}

} // namespace
