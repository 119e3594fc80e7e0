// The information panels' view on a small form with a fake host: the item's panel shows a What's New page in place
// of help and back. The presentation's panel, which follows the lists, is seen on the main window
// (info_screenshot_test.cpp).
#include "tests/FakeProgramServices.h"
#include "tests/platform/UiTestEnvironment.h"

#include "tests/library/lists/AddControl.h"

#include "content/ContentStore.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "library/Library.h"
#include "tests/library/RecordingLibraryHost.h"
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

struct FakeInfoHost : TFakeProgramServices, TRecordingLibraryHost {
  QList<std::optional<uint32_t>> whatsNewPages;

  TControl* viewerPage = nullptr;
  TControl* ViewerPage() override { return viewerPage; }
  void WhatsNewPageShown(std::optional<uint32_t> page) override { whatsNewPages << page; }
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
    view = WireInfo(form, host, host, room);
    form.Show();
  }
  ~InfoForm() override {
    view.reset();
    GlobalImageFiles = nullptr;
  }
  TAction* Action(const char* name) { return form.Named<TAction>(QString::fromLatin1(name)); }

  QTemporaryDir dir;
  TSarnImageFiles files;
  FakeInfoHost host;
  TForm form{nullptr};
  TLibrary room; // the other views are not made: none is reached here
  std::unique_ptr<TInfoView> view;
};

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
