// Pictures of the information panel for a look by eye: a demo animation's page with the picture it takes from
// the content container, then help; in build/tests/library/output/info-*.png. The presentation's panel follows the
// presentation list activated.
#include "../../shell/LibraryWindow.h"
#include "content/ContentStore.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "library/info/InfoView.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "platform/web/WebBrowser.h"
#include "tests/ScreenShot.h"

namespace {

TXMLElement* FindNamed(TXMLElement* e, const QString& tag, const QString& name) {
  if (!e) return nullptr;
  if (e->Name() == tag && e->GetAttribute("Name") == name) return e;
  for (int i = 0; i < e->ElementCount(); ++i)
    if (TXMLElement* found = FindNamed(e->GetElement(i), tag, name)) return found;
  return nullptr;
}

TEST(InfoScreenshot, AnAnimationsPageThenHelp) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  w.SetBounds(20, 20, 1200, 800);
  TAction* page = w.Named<TAction>("aViewAnimations");
  page->SetTag(1);
  w.AdjustMainArea(page);
  page->SetTag(0);
  Application()->ProcessMessages();

  TXMLElement* movie = FindNamed(w.Content().MoviesXML, "MOVIE", "GoodOpenNoMusclesSide");
  ASSERT_TRUE(movie);
  w.Content().Current().ShowNext(movie);
  auto* info = w.Named<TAction>("aViewInfo");
  info->SetChecked(true);
  w.Info().aViewInfoExecute();
  ASSERT_TRUE(ProcessUntil([&] { return w.Info().ItemView()->LocationURL().endsWith("open.html"); }))
      << w.Info().ItemView()->LocationURL().toStdString();
  ASSERT_TRUE(w.Info().ItemPanel()->Showing());
  SaveShot(ShotOf(*w.Info().ItemPanel(), Qt::magenta), "library", "info-page.png");
  SaveShot(ShotOf(w, Qt::magenta), "library", "info-window.png");

  auto* help = w.Named<TAction>("aViewHelp");
  help->SetChecked(true);
  w.Info().aViewHelpExecute();
  Application()->ProcessMessages();
  EXPECT_TRUE(w.Info().ShowingHelp());
  EXPECT_TRUE(w.Info().ItemView()->LocationURL().endsWith("Help/VelmoraWelcomeAndHelp.html"))
      << w.Info().ItemView()->LocationURL().toStdString();
  SaveShot(ShotOf(*w.Info().ItemPanel(), Qt::magenta), "library", "info-help.png");
}

// The presentation's panel shows the page of the presentation list activated, and the feature set remembers it; the
// close button lets it go, and the presentation shown is let go of when it goes, and only then.
class PresentationPanel : public LibraryWindow {};

TEST_F(PresentationPanel, FollowsTheListActivated) {
  // A set's tile clicked: its presentations show.
  ASSERT_FALSE(FeatureTiles(w()).isEmpty());
  w().FeatureSets().iFeatureSetClick(SubControl<TControl>(FeatureTiles(w())[0], "iFeatureSet"));
  TXMLElement* set = w().FeatureSets().Current();
  ASSERT_TRUE(set);
  ASSERT_EQ(w().currentPage, riPresentations);
  auto* box = w().Named<TWinControl>("sbPresentations");
  ASSERT_TRUE(ProcessUntil([&] { return GroupPanels(box).size() >= 2; }));
  TXMLElement *presentation = nullptr, *other = nullptr;
  TDragPanel* panel = nullptr;
  for (TDragPanel* p : GroupPanels(box)) {
    TXMLElement* e = ElementOf(p);
    if (!panel && !e->GetAttributeEx("Text").isEmpty()) {
      panel = p;
      presentation = e;
    } else if (!other) {
      other = e;
    }
  }
  ASSERT_TRUE(panel && other) << "the demo content has a presentation with a page and another";
  w().Lists().ClickToActivatePanel(panel);
  w().Named<TAction>("aViewPresInfo")->Execute();
  ASSERT_TRUE(w().Info().PresentationPanel()->Visible());
  EXPECT_EQ(w().Info().Presentation(), presentation);
  TContentStore& content = w().Content();
  TXMLElement* notes = content.XMLFromParallel(content.userNotesXML, set, false, 0);
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->GetAttribute("SEQUENCE"), presentation->GetAttribute("Name"));

  // The close button lets the request go; the action shows the list's presentation again.
  w().Named<TControl>("bClosePresInfo")->OnClick(nullptr);
  EXPECT_FALSE(w().Info().PresentationPanel()->Visible());
  EXPECT_FALSE(w().Info().PresInfoRequested());
  EXPECT_EQ(w().Info().Presentation(), nullptr);
  w().Named<TAction>("aViewPresInfo")->Execute();
  ASSERT_EQ(w().Info().Presentation(), presentation);

  content.Removals().Tell(TXMLGoing(other));
  EXPECT_EQ(w().Info().Presentation(), presentation);
  content.Removals().Tell(TXMLGoing(presentation));
  EXPECT_EQ(w().Info().Presentation(), nullptr);
}

// The presentation the panel shows stays through a rebuild of the presentations' list, and so does the one chosen
// while the panel is closed, though it is not the list's first; a user's presentation of the same name and page (a
// decoy) is not taken for it.
TEST_F(PresentationPanel, KeepsItsPresentationThroughARebuildOfTheList) {
  ASSERT_FALSE(FeatureTiles(w()).isEmpty());
  w().FeatureSets().iFeatureSetClick(SubControl<TControl>(FeatureTiles(w())[0], "iFeatureSet"));
  auto* box = w().Named<TWinControl>("sbPresentations");
  ASSERT_TRUE(ProcessUntil([&] { return GroupPanels(box).size() >= 2; }));
  // The list's second presentation, given a page of the list's when it has none.
  TXMLElement* presentation = ElementOf(GroupPanels(box)[1]);
  for (TDragPanel* p : GroupPanels(box))
    if (presentation->GetAttributeEx("Text").isEmpty() && !ElementOf(p)->GetAttributeEx("Text").isEmpty())
      presentation->SetAttribute("Text", ElementOf(p)->GetAttribute("Text"));
  ASSERT_FALSE(presentation->GetAttributeEx("Text").isEmpty()) << "the demo content has a presentation with a page";
  w().Lists().RefreshPresentations(false);
  TDragPanel* panel = nullptr;
  for (TDragPanel* p : GroupPanels(box))
    if (ElementOf(p) == presentation) panel = p;
  ASSERT_TRUE(panel);
  TContentStore& content = w().Content();
  TXMLElement* decoy = content.SequencesXML->NewElement("SEQUENCE");
  for (const char* attribute : {"Name", "Text"})
    decoy->SetAttribute(attribute, presentation->GetAttribute(attribute));
  // The presentations whose information button is pressed.
  const auto pressed = [&] {
    QList<TXMLElement*> down;
    for (TDragPanel* p : GroupPanels(box))
      if (auto* button = dynamic_cast<TSarnImageButton*>(
              GetSubControlByNameFragment(p->InfoArea(), QStringLiteral("sibPresInfoVisibleInfo")));
          button && button->Down())
        down << ElementOf(p);
    return down;
  };

  w().Lists().ClickToActivatePanel(panel);
  w().Named<TAction>("aViewPresInfo")->Execute();
  ASSERT_EQ(w().Info().Presentation(), presentation);
  const QString page = w().Info().PresentationView()->LocationURL();
  for (const bool open : {true, false}) {
    if (!open) w().Named<TControl>("bClosePresInfo")->OnClick(nullptr);
    w().Lists().RefreshPresentations(false);
    if (!open) w().Named<TAction>("aViewPresInfo")->Execute();
    EXPECT_EQ(w().Info().Presentation(), presentation) << "open: " << open;
    EXPECT_EQ(pressed(), QList<TXMLElement*>{presentation}) << "open: " << open;
    EXPECT_EQ(w().Info().PresentationView()->LocationURL(), page) << "open: " << open;
  }
}

} // namespace
