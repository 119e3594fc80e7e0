// The information panels' view on a small form with a fake host: the presentation's panel shows the page of the
// list's presentation and lets go of it when it has none, is closed or goes; the item's panel shows a What's New
// page in place of help and back.
#include "tests/FakeProgramServices.h"
#include "tests/platform/UiTestEnvironment.h"

#include "tests/library/lists/AddControl.h"

#include "content/ContentStore.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "library/info/InfoHost.h"
#include "library/info/InfoView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/web/WebBrowser.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A component of the form that is no control, by its name.
template <class T> T* Named(T* component, const char* name) {
  component->SetName(QString::fromLatin1(name));
  return component;
}

struct FakeInfoHost : TFakeProgramServices, IInfoHost {
  TXMLElement* listPresentation = nullptr;
  QStringList calls;
  QList<std::optional<uint32_t>> whatsNewPages;

  QString Name(TXMLElement* e) const { return e ? e->GetAttribute("Name") : QStringLiteral("none"); }
  TXMLElement* ListPresentation() override { return listPresentation; }
  void ActivateList(TComponent*) override { calls << "activate"; }
  void ScrollInView(TXMLElement* e) override { calls << "scroll " + Name(e); }
  void RedrawViewer(bool andButtons) override { calls << QStringLiteral("redraw %1").arg(andButtons); }
  TControl* viewerPage = nullptr;
  TControl* ViewerPage() override { return viewerPage; }
  bool FollowLink(const QString&) override { return false; }
  void WhatsNewPageShown(std::optional<uint32_t> page) override { whatsNewPages << page; }
  void PresentationShown(TXMLElement* e) override { calls << "shown " + Name(e); }
};

// The form with the controls the view resolves, each of the kind the main window's form gives it.
struct InfoForm : ::testing::Test {
  InfoForm() {
    GlobalImageFiles = &files;
    host.content.basePath = dir.path() + "/";
    host.content.product = "Velmora";
    QFile page(dir.filePath("first.html"));
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>First</p>");
    page.close();
    tree.XMLFromString(QStringLiteral("<VELMORA><PRESENTATIONS><PRESENTATION Name=\"First\" Text=\"first.html\"/>"
                                      "<PRESENTATION Name=\"Bare\" Text=\"missing.html\"/>"
                                      "<PRESENTATION Name=\"Other\" Text=\"first.html\"/></PRESENTATIONS></VELMORA>"));
    TXMLElement* list = tree.GetFirstElementByName("VELMORA")->GetFirstElementByName("PRESENTATIONS");
    first = list->GetElement(0);
    bare = list->GetElement(1);
    other = list->GetElement(2);

    form.SetBounds(0, 0, 800, 600);
    auto* area = AddControl<TPanel>(form, &form, "pArea");
    area->SetAlign(TAlign::alClient);
    host.mainArea = area;
    for (const char* name : {"spGroupViewer", "spMovies", "spFeatureSet"})
      AddControl<TPanel>(form, area, name);
    host.viewerPage = form.Named<TControl>("spMovies");
    AddControl<TScrollBox>(form, area, "sbPresentations");
    for (auto [panel, page, view, split] : {std::tuple{"spInfo", "pInfo", "wbInfo", "splitInfo"},
                                            std::tuple{"spPresInfo", "pPresInfo", "wbPresInfo", "splitPresInfo"}}) {
      auto* side = AddControl<TPanel>(form, area, panel);
      side->SetAlign(TAlign::alRight);
      side->SetWidth(200);
      side->Hide();
      auto* inner = AddControl<TPanel>(form, side, page);
      inner->SetAlign(TAlign::alClient);
      AddControl<TWebBrowser>(form, inner, view);
      AddControl<TPanel>(form, area, split);
    }
    AddControl<TLabel>(form, &form, "lAnimationInfoTitle");
    for (const char* name : {"bCloseInfo", "bClosePresInfo", "sibPresInfoVisibleInfo"})
      AddControl<TPanel>(form, &form, name);
    for (const char* name : {"aViewInfo", "aViewHelp", "aViewPresInfo"})
      Named(new TAction(&form), name);
    view = WireInfo(form, host, host);
    form.Show();
  }
  ~InfoForm() override {
    view.reset();
    GlobalImageFiles = nullptr;
  }
  TAction* Action(const char* name) { return form.Named<TAction>(QString::fromLatin1(name)); }

  QTemporaryDir dir;
  TSarnImageFiles files;
  TXML tree;
  TXMLElement *first = nullptr, *bare = nullptr, *other = nullptr;
  FakeInfoHost host;
  TForm form{nullptr};
  std::unique_ptr<TInfoView> view;
};

// The action shows the list's presentation; the view keeps it for the feature set and the list scrolls to it. A
// presentation without a page closes the panel, and the close button lets the request go.
TEST_F(InfoForm, ThePresentationsPanelShowsTheListsPresentationUntilItHasNoPage) {
  host.listPresentation = first;
  Action("aViewPresInfo")->Execute();
  ASSERT_TRUE(view->PresentationPanel()->Visible());
  EXPECT_TRUE(view->PresentationView()->LocationURL().endsWith("first.html"))
      << view->PresentationView()->LocationURL().toStdString();
  EXPECT_EQ(view->Presentation(), first);
  EXPECT_TRUE(view->PresInfoRequested());
  EXPECT_EQ(host.calls, QStringList({"shown First", "scroll First"}));

  view->SetPresInfo(bare);
  EXPECT_FALSE(view->PresentationPanel()->Visible());
  EXPECT_EQ(view->Presentation(), nullptr);

  // Off the item pages the panel stays closed, however wanted.
  host.calls.clear();
  host.page = riAlbums;
  Action("aViewPresInfo")->Execute();
  EXPECT_FALSE(view->PresentationPanel()->Visible());
  EXPECT_FALSE(view->PresInfoRequested());
  EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(", ").toStdString();

  host.page = riMovies;
  Action("aViewPresInfo")->Execute();
  ASSERT_TRUE(view->PresentationPanel()->Visible());
  form.Named<TControl>("bClosePresInfo")->OnClick(nullptr);
  EXPECT_FALSE(view->PresentationPanel()->Visible());
  EXPECT_FALSE(view->PresInfoRequested());
  EXPECT_EQ(view->Presentation(), nullptr);
}

// The presentation shown is let go of when it goes, and only then: another presentation going leaves it.
TEST_F(InfoForm, ThePresentationShownIsLetGoOfWhenItGoes) {
  host.listPresentation = first;
  Action("aViewPresInfo")->Execute();
  ASSERT_EQ(view->Presentation(), first);
  host.content.Removals().Tell(TXMLGoing(other));
  EXPECT_EQ(view->Presentation(), first);
  host.content.Removals().Tell(TXMLGoing(first));
  EXPECT_EQ(view->Presentation(), nullptr);
}

// A What's New page shows in the item's panel as help does, its date on the confirmation button; Esc closes
// help while it shows, and the panel follows the help action back.
TEST_F(InfoForm, AWhatsNewPageShowsInPlaceOfHelp) {
  TAction* help = Action("aViewHelp");
  help->SetChecked(true);
  const QString address = QUrl::fromLocalFile(dir.filePath("first.html")).toString();
  view->aViewHelpExecute({address, 77});
  ASSERT_TRUE(view->ItemPanel()->Visible());
  EXPECT_TRUE(view->ShowingHelp());
  EXPECT_EQ(view->ItemView()->LocationURL(), address);
  EXPECT_EQ(host.whatsNewPages.back(), std::optional<uint32_t>(77));
  EXPECT_TRUE(help->SecondaryShortCuts().contains("Esc"));

  help->SetChecked(false);
  help->Execute();
  EXPECT_FALSE(view->ShowingHelp());
  EXPECT_FALSE(view->ItemPanel()->Visible()) << "the item's panel is not wanted";
  EXPECT_FALSE(help->SecondaryShortCuts().contains("Esc"));

  // Help itself carries no page date.
  help->SetChecked(true);
  help->Execute();
  EXPECT_TRUE(view->ShowingHelp());
  EXPECT_EQ(host.whatsNewPages.back(), std::nullopt);
}

} // namespace
