// The information panels: the room they give up for the page, when they show, their sides, and help.
#include "../../shell/MainWindowRun.h"
#include "library/info/InfoView.h"
#include "shell/MainWindowTexts.h"
#include "library/LibraryLists.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/web/WebBrowser.h"
#include "library/info/InfoPanels.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"

#include <QMouseEvent>

TEST(InfoPanels, ThePageKeepsFortyPercentAndNoPanelFallsBelowTen) {
  using H = TInfoHeights;
  const struct {
    int page, area;
    H panels, expected;
  } cases[] = {
      {400, 1000, {300, 300}, {300, 300}}, // the page has its 40 %
      {399, 1000, {300, std::nullopt}, {299, std::nullopt}},
      {300, 1000, {std::nullopt, 300}, {std::nullopt, 200}},
      {200, 1000, {300, 100}, {100, 100}}, // 150 and 50 in proportion; 50 is below 100, the other gives it up
      {200, 1000, {300, 300}, {200, 200}}, // in proportion
      {0, 1000, {150, std::nullopt}, {100, std::nullopt}}, // never below 10 %
      {100, 1000, {}, {}},                                 // nothing above or below the page
  };
  for (const auto& c : cases) {
    const H got = AdjustInfoHeights(c.page, c.area, c.panels);
    EXPECT_EQ(got, c.expected) << c.page << " " << got.info.value_or(-1) << "/" << got.pres.value_or(-1);
  }
  EXPECT_EQ(LatestUserGuide({"Velmora-Guide-2.pdf", "velmora-guide-10.pdf", "VELMORA-Guide-3.pdf"}),
            "VELMORA-Guide-3.pdf");
  EXPECT_EQ(LatestUserGuide({}), "");
}

class InfoWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
  }
  TfVelmora& w() { return *run.w; }
  MainWindowRun run;
};

// The item's panel shows on the item pages when wanted, and on every page while help is on.
TEST_F(InfoWindow, TheItemsPanelShowsOnItemPagesOrWithHelp) {
  auto* info = w().Named<TAction>("aViewInfo");
  auto* help = w().Named<TAction>("aViewHelp");
  const struct {
    TRefreshItem page;
    bool info, help, visible;
  } cases[] = {{riMovies, true, false, true},      {riPictures, true, false, true}, {riAlbums, true, false, false},
               {riFeatureSet, true, false, false}, {riAlbums, false, true, true},   {riMovies, false, false, false}};
  for (const auto& c : cases) {
    w().currentPage = c.page;
    info->SetChecked(c.info);
    help->SetChecked(c.help);
    w().Info().CheckInfoVisible();
    EXPECT_EQ(w().Info().ItemPanel()->Visible(), c.visible) << int(c.page) << c.info << c.help;
  }
}

// Help is the product's own page, else the program's, else the plain one; each in the locale's folder first,
// then without it. Another locale's page never counts.
TEST_F(InfoWindow, HelpIsSearchedByProductThenLocale) {
  const QString base = run.home.path("content/");
  w().Content().basePath = base;
  w().Content().product = "Lite";
  w().xlMain->SetLocale("de-DE");
  const QStringList order = {"de-DE/LiteWelcomeAndHelp.html",    "LiteWelcomeAndHelp.html",
                             "de-DE/VelmoraWelcomeAndHelp.html", "VelmoraWelcomeAndHelp.html",
                             "de-DE/WelcomeAndHelp.html",        "WelcomeAndHelp.html"};
  for (const QString& page : order + QStringList{"fr-FR/LiteWelcomeAndHelp.html"}) {
    QDir().mkpath(QFileInfo(base + "Help/" + page).absolutePath());
    QFile(base + "Help/" + page).open(QIODevice::WriteOnly);
  }
  // Each page found is taken away in turn, and the next one in the order is found.
  for (const QString& page : order) {
    EXPECT_EQ(QDir::cleanPath(w().Info().HelpPageAddress().replace('\\', '/')), base + "Help/" + page);
    QFile::remove(base + "Help/" + page);
  }
  EXPECT_EQ(w().Info().HelpPageAddress(), "about:blank");
}

// Both panels on one side: the presentation's stands outermost whichever came to the side first, and each
// splitter lies against its panel's inner edge.
TEST_F(InfoWindow, BothPanelsOnOneSideKeepThePresentationsOutermost) {
  TPanel* info = w().Info().ItemPanel();
  TPanel* pres = w().Info().PresentationPanel();
  auto* splitInfo = w().Named<TControl>("splitInfo");
  auto* splitPres = w().Named<TControl>("splitPresInfo");
  info->SetVisible(true);
  pres->SetVisible(true);
  // The distance from the main area's edge on that side, and where the inner edge of a panel is.
  struct Side {
    TAlign align;
    std::function<int(TControl*)> outer, inner, near; // near: the splitter's edge that touches the panel
  };
  const auto left = [](TControl* c) { return c->Left(); };
  const auto top = [](TControl* c) { return c->Top(); };
  const auto right = [](TControl* c) { return c->Left() + c->Width(); };
  const auto bottom = [](TControl* c) { return c->Top() + c->Height(); };
  const auto fromRight = [](TControl* c) { return c->Parent()->ClientWidth() - c->Left() - c->Width(); };
  const auto fromBottom = [](TControl* c) { return c->Parent()->ClientHeight() - c->Top() - c->Height(); };
  const Side sides[] = {{TAlign::alLeft, left, right, left},
                        {TAlign::alRight, fromRight, left, right},
                        {TAlign::alTop, top, bottom, top},
                        {TAlign::alBottom, fromBottom, top, bottom}};
  for (const Side& side : sides)
    for (bool infoFirst : {true, false}) {
      // Each panel with its stored size across the side, as a change of side gives it.
      for (TPanel* p : {info, pres}) {
        p->SetAlign(TAlign::alNone);
        if (side.align == TAlign::alLeft || side.align == TAlign::alRight)
          p->SetWidth(150);
        else
          p->SetHeight(120);
      }
      TPanel* first = infoFirst ? info : pres;
      TPanel* second = infoFirst ? pres : info;
      first->SetAlign(side.align);
      w().Info().CheckInfoAlign(true);
      second->SetAlign(side.align);
      w().Info().CheckInfoAlign(true);
      const std::string at = std::to_string(int(side.align)) + (infoFirst ? " info first" : " pres first");
      EXPECT_LT(side.outer(pres), side.outer(info)) << at;
      EXPECT_EQ(side.near(splitPres), side.inner(pres)) << at;
      EXPECT_EQ(side.near(splitInfo), side.inner(info)) << at;
      EXPECT_TRUE(splitInfo->Visible() && splitPres->Visible()) << at;
    }
}

// The desktop's "open" replaced by a script that writes down what it was given.
class InfoOpening : public InfoWindow {
protected:
  void SetUp() override {
    const QString bin = run.home.path("bin");
    QDir().mkpath(bin);
    QFile script(bin + "/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$OPEN_RECORD\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    run.home.set("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    run.home.set("OPEN_RECORD", record());
    // No program of the system's opens anything; a test associates PDF files with one when it needs to.
    QDir().mkpath(run.home.path("xdg-data"));
    QFile::link("/usr/share/mime", run.home.path("xdg-data/mime"));
    run.home.set("XDG_DATA_DIRS", run.home.path("xdg-data"));
    InfoWindow::SetUp();
  }
  QString record() const { return run.home.path("opened.txt"); }
  QStringList Opened() {
    QFile f(record());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  void AssociatePdf() {
    QDir().mkpath(run.home.path("data/applications"));
    QFile list(run.home.path("data/applications/mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\napplication/pdf=viewer.desktop;\n");
  }
};

TEST_F(InfoOpening, TheUserGuideIsTheLastGuideInTheProgramFolderIgnoringCase) {
  const QString folder = run.home.path("program/");
  QDir().mkpath(folder);
  for (const char* name :
       {"Velmora-Guide-2.pdf", "velmora-guide-10.pdf", "VELMORA-Guide-3.pdf", "Zeta.pdf", "Velmora-Guide-9.txt"})
    QFile(folder + name).open(QIODevice::WriteOnly);
  w().Paths().exePath = folder;
  auto* guide = w().Named<TAction>("aViewUserGuide");

  // Without a reader and without a page to get one from, nothing opens and the user is told why.
  guide->Execute();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Opened().isEmpty());
  EXPECT_EQ(run.boxes, QStringList{"PDF Reader: " + MainWindowTexts::kNoPdfReader});
  run.boxes.clear();

  AssociatePdf();
  guide->Execute();
  ASSERT_TRUE(ProcessUntil([&] { return !Opened().isEmpty(); }));
  EXPECT_EQ(Opened(), QStringList{folder + "VELMORA-Guide-3.pdf"});
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join("\n").toStdString();
}

TEST_F(InfoOpening, AWebLinkInThePanelGoesToTheDesktopsBrowser) {
  w().Info().ItemView()->Navigate("https://example.invalid/more.html");
  ASSERT_TRUE(ProcessUntil([&] { return !Opened().isEmpty(); }));
  EXPECT_EQ(Opened(), QStringList{"https://example.invalid/more.html"});
  EXPECT_NE(w().Info().ItemView()->LocationURL(), "https://example.invalid/more.html");
}

// A presentation's information button opens its page in the presentation's panel; the same button, pressed
// now, closes it. A presentation without a page has its button disabled.
TEST_F(InfoWindow, ThePresentationsButtonOpensAndClosesItsPanel) {
  // Every presentation listed, rather than the feature sets.
  w().Named<TSarnImageButton>("sibFavoriteControl")->SetButtonState(TSarnImageButtonState::sibsNormal);
  w().presentationMode = pmPresentations;
  TAction* page = w().Named<TAction>("aViewPresentations");
  page->SetTag(1);
  w().AdjustMainArea(page);
  page->SetTag(0);
  auto* box = w().Named<TWinControl>("sbPresentations");
  ASSERT_TRUE(ProcessUntil([&] { return box->Showing() && !GroupPanels(box).isEmpty(); }));
  auto button = [&](const QString& name) -> TSarnImageButton* {
    for (TDragPanel* panel : GroupPanels(box))
      if (ElementOf(panel) && ElementOf(panel)->GetAttribute("Name") == name)
        return dynamic_cast<TSarnImageButton*>(
            GetSubControlByNameFragment(panel->InfoArea(), QStringLiteral("sibPresInfoVisibleInfo")));
    return nullptr;
  };
  TSarnImageButton* firstVisit = button("First Visit");
  ASSERT_TRUE(firstVisit);
  ASSERT_TRUE(button("Bite Basics"));
  EXPECT_FALSE(button("Bite Basics")->Enabled());

  // A press and release of the left button over it, as the user clicks.
  const auto click = [](TControl* target) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const QPoint at(5, 5);
      QMouseEvent e(type, at, WidgetOf(target)->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(WidgetOf(target), &e);
    }
  };
  click(firstVisit);
  ASSERT_TRUE(w().Info().PresentationPanel()->Visible());
  EXPECT_TRUE(w().Info().PresentationView()->LocationURL().endsWith("open.html"))
      << w().Info().PresentationView()->LocationURL().toStdString();
  EXPECT_TRUE(w().Info().PresInfoRequested());
  EXPECT_TRUE(firstVisit->Down());

  click(firstVisit);
  EXPECT_FALSE(w().Info().PresentationPanel()->Visible());
  EXPECT_FALSE(w().Info().PresInfoRequested());
  EXPECT_EQ(w().Info().Presentation(), nullptr);
  EXPECT_FALSE(firstVisit->Down());
}
