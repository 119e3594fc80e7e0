// The What's New pages of the main window, on a copy of the demo content with its own pages: the newest page
// not yet confirmed shows at start-up in its own window, its links confirm it or withdraw the confirmation
// (kept across starts), a single page shows no chooser, and with the option off nothing shows.
#include "../ScreenShot.h"
#include "../online/WhatsNewPageFile.h"
#include "MainWindowRun.h"
#include "library/info/InfoView.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "online/WhatsNewForm.h"
#include "online/WhatsNewView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/web/WebBrowser.h"
#include "uikit/controls/SarnLabel.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include "uikit/options/SarnOptionsDlg.h"
#include <gtest/gtest.h>

namespace {

// A copy of the demo data folder without the demo's own What's New pages, to which a test adds its pages.
class DataCopy {
public:
  DataCopy() {
    QDirIterator it(kDemoData, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next(), to = path() + from.mid(kDemoData.size());
      if (from.mid(kDemoData.size()).startsWith(QStringLiteral("/WhatsNew/"))) continue;
      QDir().mkpath(QFileInfo(to).absolutePath());
      EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
    }
  }
  QString path() const { return fDir.path(); }
  // A page under WhatsNew/.
  void Page(const QString& name, int day, const QByteArray& html = "<html><body><p>News</p></body></html>") {
    WriteWhatsNewPage(path() + "/WhatsNew/" + name, day, html);
  }

private:
  QTemporaryDir fDir;
};

// The start's page, or empty when no What's New window shows. The demo content leaves What's New off.
QString StartPage(MainWindowRun& run, bool shown = true) {
  EXPECT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  run.w->odMain->SetBooleanValue("ShowWhatsNew", shown);
  EXPECT_TRUE(run.Show());
  return run.w->WhatsNew().Window() ? run.w->WhatsNew().Window()->lTitle->Caption() : QString();
}

// A link of the page followed; the window closes itself on a confirmation.
void Follow(MainWindowRun& run, const QString& link) {
  TfWhatsNew* form = run.w->WhatsNew().Window();
  form->wbWhatsNew->Navigate(form->wbWhatsNew->ResolveURL(link));
  ASSERT_TRUE(ProcessUntil([&] { return !run.w->WhatsNew().Window(); }));
}

} // namespace

TEST(WhatsNew, ConfirmationsLastAcrossStartsAndANewerPageShows) {
  DataCopy data;
  data.Page("Velmora/older.html", 1);
  data.Page("Velmora/newer.html", 5, "<html><body><a href=\"../Other/more.html\">more</a></body></html>");
  data.Page("Other/more.html", 2, "<html><body><p>More news</p></body></html>");
  data.Page("Other/long.html", 3, "<html><body>" + QByteArray("<p>News</p>").repeated(100) + "</body></html>");
  MainWindowRun run(data.path());
  ASSERT_EQ(StartPage(run), "newer");
  TfWhatsNew* form = run.w->WhatsNew().Window();
  EXPECT_TRUE(form->cbWhatsNew->Visible());
  EXPECT_EQ(form->cbWhatsNew->Items(), QStringList({"newer", "older"}));
  EXPECT_FALSE(form->bConfirmWhatsNew->Visible()); // the main window's window confirms by the page's link
  // As wide as designed, as far as the test's screen allows; as tall as its short page needs.
  EXPECT_EQ(form->Width(), std::min(850, Screen()->MonitorFromRect(form->BoundsRect()).WorkareaRect.width()));
  EXPECT_LT(form->Height(), 400);
  TMenuItem* menu = run.w->Named<TPopupMenu>("pmWhatsNew")->Items();
  ASSERT_EQ(menu->Count(), 2);
  EXPECT_EQ(menu->Items(1)->Caption(), "older");
  SaveShot(ShotOf(*form), "shell", "whatsnew_window.png");

  // A relative link, as the view hands it on, loads the sibling folder's page out of the tree.
  form->wbWhatsNew->Navigate(form->wbWhatsNew->ResolveURL("../Other/more.html"));
  EXPECT_TRUE(form->wbWhatsNew->DocumentHTML().contains("More news"));
  EXPECT_TRUE(form->lastPage.endsWith("Other\\more.html")) << form->lastPage.toStdString();
  // A long page takes the window's full height, as designed, and scrolls.
  form->wbWhatsNew->Navigate(form->wbWhatsNew->ResolveURL("long.html"));
  EXPECT_GE(form->Height(), 700);
  // A language the link cannot name leaves the language and the window as they are.
  const QString locale = run.w->xlMain->Locale();
  form->wbWhatsNew->Navigate("velmora://Language=../x/");
  EXPECT_EQ(run.w->xlMain->Locale(), locale);
  ASSERT_EQ(run.w->WhatsNew().Window(), form);

  Follow(run, "velmora://GotIt/");
  EXPECT_EQ(StoredSettings()->GetString("LastWhatsNew").left(10), "2026-01-05");
  run.Restart();
  EXPECT_EQ(StartPage(run), "") << "a confirmed page does not show again";
  // Chosen from the menu, a confirmed page still shows.
  menu = run.w->Named<TPopupMenu>("pmWhatsNew")->Items();
  ASSERT_EQ(menu->Count(), 2);
  menu->Items(1)->Click();
  ASSERT_TRUE(run.w->WhatsNew().Window());
  EXPECT_EQ(run.w->WhatsNew().Window()->lTitle->Caption(), "older");

  data.Page("Velmora/newest.html", 9);
  run.Restart();
  ASSERT_EQ(StartPage(run), "newest");
  Follow(run, "velmora://UnGetIt");
  EXPECT_EQ(StoredSettings()->GetString("LastWhatsNew"), "");
  run.Restart();
  EXPECT_EQ(StartPage(run), "newest") << "a withdrawn confirmation shows the newest page again";
}

// Shown in the information panel, a page's own links confirm it or withdraw the confirmation as they do in the
// window; help is no What's New page and confirms nothing.
TEST(WhatsNew, InTheInformationPanelThePagesLinksConfirmAndWithdraw) {
  DataCopy data;
  data.Page("Velmora/older.html", 1);
  data.Page("Velmora/newer.html", 5);
  MainWindowRun run(data.path());
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  TfVelmora& w = *run.w;
  w.odMain->SetBooleanValue("ShowWhatsNew", true);
  w.odMain->SetBooleanValue("WhatsNewInHelp", true);
  ASSERT_TRUE(run.Show());
  EXPECT_FALSE(w.WhatsNew().Window());
  ASSERT_TRUE(w.Info().ItemPanel()->Visible());
  EXPECT_TRUE(w.Info().ItemView()->LocationURL().contains("newer")) << w.Info().ItemView()->LocationURL().toStdString();
  w.Info().ItemView()->Navigate("velmora://GotIt/");
  EXPECT_EQ(StoredSettings()->GetString("LastWhatsNew").left(10), "2026-01-05");
  EXPECT_FALSE(w.Info().ItemPanel()->Visible()) << "a confirmed page closes the panel";

  auto* help = w.Named<TAction>("aViewHelp");
  help->SetChecked(true);
  w.Info().aViewHelpExecute();
  ASSERT_TRUE(w.Info().ItemPanel()->Visible());
  w.Info().ItemView()->Navigate("velmora://UnGetIt/");
  EXPECT_EQ(StoredSettings()->GetString("LastWhatsNew").left(10), "2026-01-05");
  EXPECT_TRUE(w.Info().ItemPanel()->Visible());

  TMenuItem* menu = w.Named<TPopupMenu>("pmWhatsNew")->Items();
  ASSERT_EQ(menu->Count(), 2);
  menu->Items(1)->Click();
  EXPECT_TRUE(w.Info().ItemView()->LocationURL().contains("older")) << w.Info().ItemView()->LocationURL().toStdString();
  w.Info().ItemView()->Navigate("velmora://UnGetIt");
  EXPECT_EQ(StoredSettings()->GetString("LastWhatsNew"), "");
  EXPECT_FALSE(w.Info().ItemPanel()->Visible());
}

TEST(WhatsNew, OnePageShowsNoChooserAndTheOptionOffShowsNothing) {
  DataCopy data;
  data.Page("Velmora/only.html", 3);
  {
    MainWindowRun run(data.path());
    ASSERT_EQ(StartPage(run), "only");
    EXPECT_FALSE(run.w->WhatsNew().Window()->cbWhatsNew->Visible());
    EXPECT_FALSE(run.w->WhatsNew().Window()->bConfirmWhatsNew->Visible());
  }
  MainWindowRun run(data.path());
  EXPECT_EQ(StartPage(run, false), "");
  EXPECT_FALSE(run.w->Named<TAction>("aWhatsNew")->Visible()) << "no menu entry that does nothing";
  run.w->alMain->ExecuteAction(run.w->Named<TAction>("aWhatsNew"));
  EXPECT_FALSE(run.w->WhatsNew().Window());
  EXPECT_EQ(run.w->Named<TPopupMenu>("pmWhatsNew")->Items()->Count(), 0);
}
