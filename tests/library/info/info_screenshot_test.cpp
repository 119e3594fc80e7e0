// Pictures of the information panel for a look by eye: a demo animation's page with the picture it takes from
// the content container, then help; in build/tests/library/output/info-*.png.
#include "../../shell/MainWindowRun.h"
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

} // namespace
