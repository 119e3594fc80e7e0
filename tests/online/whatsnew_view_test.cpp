// The What's New view on a small form with a fake host: which page shows at start, the menu of pages, the
// confirmation kept in the settings, a page's links in the information panel, and the What's New window.
#include "../platform/UiTestEnvironment.h"
#include "FakeOnlineHost.h"
#include "WhatsNewPageFile.h"
#include "foundation/files/SarnImageFiles.h"
#include "online/WhatsNewForm.h"
#include "online/WhatsNewView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/SarnLabel.h"

namespace {

class WhatsNewView : public ::testing::Test {
protected:
  WhatsNewView() {
    Page("older.html", 1);
    Page("newer.html", 5);
    host.content.product = "Velmora";
    host.content.basePath = fData.path();
    host.options.SetBooleanValue("ShowWhatsNew", true);
    host.options.SetBooleanValue("WhatsNewInHelp", true);
    fFiles.Open(fData.path() + "/*.qvn", true, true); // no containers: the loose files of the data folder
    GlobalImageFiles = &fFiles;
    (new TAction(&form))->SetName("aWhatsNew");
    (new TPopupMenu(&form))->SetName("pmWhatsNew");
    for (const char* name : {"bConfirmWhatsNew", "bWhatsNewMore"}) {
      auto* button = new TButton(&form);
      button->SetName(name);
      button->SetParent(&form);
    }
    view = WireWhatsNew(form, host, host);
  }
  ~WhatsNewView() override {
    view.reset();
    GlobalImageFiles = nullptr;
  }

  // A page under WhatsNew/Velmora/.
  void Page(const QString& name, int day) { WriteWhatsNewPage(fData.path() + "/WhatsNew/Velmora/" + name, day); }
  QString HelpShown() const { return host.helpPages.isEmpty() ? QString() : WhatsNewPageName(host.helpPages[0].path); }
  TMenuItem* Menu() { return form.Named<TPopupMenu>("pmWhatsNew")->Items(); }

  QTemporaryDir fData;
  TSarnImageFiles fFiles;
  FakeOnlineHost host;
  TForm form{nullptr};
  std::unique_ptr<TWhatsNewView> view;
};

} // namespace

TEST_F(WhatsNewView, TheNewestPageShowsAtStartUntilConfirmedAndTheMenuListsEveryPage) {
  view->CheckWhatsNew(nullptr);
  EXPECT_EQ(HelpShown(), "newer");
  EXPECT_TRUE(form.Named<TAction>("aWhatsNew")->Visible());
  ASSERT_EQ(Menu()->Count(), 2);
  EXPECT_EQ(Menu()->Items(0)->Caption(), "newer");
  EXPECT_EQ(Menu()->Items(1)->Caption(), "older");

  // Confirmed: the start shows nothing; the menu still shows any page, in front of the others.
  view->ConfirmWhatsNew(host.helpPages[0].date);
  host.helpPages.clear();
  view->CheckWhatsNew(nullptr);
  EXPECT_EQ(HelpShown(), "");
  EXPECT_EQ(Menu()->Count(), 2) << "the menu is made again, not added to";
  Menu()->Items(1)->Click();
  EXPECT_EQ(HelpShown(), "older");

  // A confirmation of an older page is none for the newest; a withdrawn one neither.
  view->ConfirmWhatsNew(host.helpPages[0].date);
  host.helpPages.clear();
  view->CheckWhatsNew(nullptr);
  EXPECT_EQ(HelpShown(), "newer");
  view->ResetWhatsNew();
  EXPECT_EQ(host.settings.GetString("LastWhatsNew"), "");
}

TEST_F(WhatsNewView, SwitchedOffOrWithoutPagesThereIsNoMenuEntry) {
  host.options.SetBooleanValue("ShowWhatsNew", false);
  view->CheckWhatsNew(nullptr);
  EXPECT_FALSE(form.Named<TAction>("aWhatsNew")->Visible());
  EXPECT_EQ(HelpShown(), "");

  host.options.SetBooleanValue("ShowWhatsNew", true);
  host.options.SetStringValue("WhatsNewFileSpec", "*.txt");
  form.Named<TAction>("aWhatsNew")->SetVisible(true);
  view->CheckWhatsNew(nullptr);
  EXPECT_FALSE(form.Named<TAction>("aWhatsNew")->Visible());
  EXPECT_EQ(HelpShown(), "");
}

// Shown in the information panel, a page's own links confirm it or withdraw the confirmation; help (no page date
// on the confirm button) and an item's page confirm nothing.
TEST_F(WhatsNewView, InThePanelOnlyAWhatsNewPagesLinksConfirm) {
  view->CheckWhatsNew(nullptr);
  const uint32_t newer = host.helpPages[0].date;
  const struct {
    bool showingHelp;
    uint32_t pageDate; // of the page the panel shows (0: help or an item's page)
    const char* url;
    bool command, stored, closed;
  } cases[] = {
      {true, newer, "velmora://GotIt/", true, true, true},
      {true, 0, "velmora://GotIt/", true, false, false},      // help
      {false, newer, "velmora://GotIt/", true, false, false}, // an item's page
      {true, newer, "https://example.org/GotIt", false, false, false},
  };
  auto* confirm = form.Named<TControl>("bConfirmWhatsNew");
  for (const auto& c : cases) {
    host.settings.SetSetting("LastWhatsNew", QVariant());
    host.infoClosed = 0;
    host.infoShowingHelp = c.showingHelp;
    view->PageShown(c.pageDate ? std::optional<uint32_t>(c.pageDate) : std::nullopt);
    EXPECT_FALSE(confirm->Visible());
    EXPECT_EQ(view->FollowWhatsNewLink(c.url), c.command) << c.url;
    EXPECT_EQ(!host.settings.GetString("LastWhatsNew").isEmpty(), c.stored) << c.url << " " << c.showingHelp;
    EXPECT_EQ(host.infoClosed, c.closed ? 1 : 0) << c.url << " " << c.showingHelp;
  }

  host.infoShowingHelp = true;
  view->PageShown(newer);
  view->ConfirmWhatsNew(newer);
  EXPECT_TRUE(view->FollowWhatsNewLink("velmora://UnGetIt"));
  EXPECT_EQ(host.settings.GetString("LastWhatsNew"), "");
  EXPECT_TRUE(view->FollowWhatsNewLink("velmora://Language=de-AT/"));
  EXPECT_EQ(host.languages, QStringList{"de-AT"});
}

// The panel's "more" button shows on a What's New page while the menu lists pages, never on help or an item's page.
TEST_F(WhatsNewView, MoreShowsOnAPageWhileTheMenuListsPages) {
  auto* more = form.Named<TControl>("bWhatsNewMore");
  const auto shown = [&](std::optional<uint32_t> page) {
    more->Show();
    view->PageShown(page);
    return more->Visible();
  };
  EXPECT_FALSE(shown(5)) << "the menu is empty";
  view->CheckWhatsNew(nullptr);
  ASSERT_GT(Menu()->Count(), 0);
  EXPECT_TRUE(shown(5));
  EXPECT_FALSE(shown(std::nullopt));
}

TEST_F(WhatsNewView, TheWindowIsMadeOnceAndGoesWithTheView) {
  host.options.SetBooleanValue("WhatsNewInHelp", false);
  view->CheckWhatsNew(nullptr);
  TfWhatsNew* window = view->Window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->lTitle->Caption(), "newer");
  EXPECT_EQ(HelpShown(), "");
  Menu()->Items(1)->Click();
  ASSERT_EQ(view->Window(), window) << "asked for again, the same window";
  view->LanguageChanged();
  EXPECT_EQ(view->Window(), window);

  // Closed, it forgets itself and its place is kept.
  view->Close();
  EXPECT_FALSE(view->Window());
  view->CheckWhatsNew(form.Named<TAction>("aWhatsNew"));
  ASSERT_TRUE(view->Window());
  // The view going first, the window still open goes with the form and calls back nothing.
  view.reset();
}
