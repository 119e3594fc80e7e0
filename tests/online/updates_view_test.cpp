// The update view on a small form with a fake host: the badge of the updates waiting, the automatic check's
// timer, and the update client made once with the server, product and cache of this run.
#include "../platform/UiTestEnvironment.h"
#include "FakeOnlineHost.h"
#include "content/RefreshItems.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdatesView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/controls/SarnLabel.h"

#include <QDir>

namespace {

class UpdatesView : public ::testing::Test {
protected:
  UpdatesView() {
    auto* timer = new TTimer(&form);
    timer->SetName("tCheckUpdate");
    timer->SetEnabled(false); // as the form is designed
    (new TAction(&form))->SetName("aUpdates");
    badge = new TSarnLabel(&form);
    badge->SetName("lUpdateCount");
    badge->SetParent(&form);
    badge->SetAutoSize(false);
    badge->SetBounds(0, 0, 10, 12);
    image = new TImage(&form);
    image->SetName("sUpdateCount");
    image->SetParent(&form);
    image->SetBounds(100, 5, 30, 20);
    host.content.product = "Velmora";
    host.content.spareDownloadFolder = fFolder.filePath("Velmoraupdates");
    view = WireUpdates(form, host, host);
  }
  ~UpdatesView() override { view->FreeUpdateManager(); }

  QTemporaryDir fFolder;
  FakeOnlineHost host;
  TForm form{nullptr};
  TSarnLabel* badge;
  TImage* image;
  std::unique_ptr<TUpdatesView> view;
};

} // namespace

TEST_F(UpdatesView, TheBadgeShowsTheUpdatesWaitingCentredOnItsPicture) {
  const struct {
    WPARAM wParam;
    LPARAM waiting;
    bool shown;
    const char* caption;
  } cases[] = {{0, 2, true, "2"},
               {0, 0, false, "0"},
               {0, 1, true, "1"},
               {1, 5, true, "1"}}; // a WParam other than 0: not the badge's, which stays as it was
  for (const auto& c : cases) {
    TMessage message{WM_UpdateCount, c.wParam, c.waiting, 0};
    view->WMUpdateCount(message);
    EXPECT_EQ(badge->Visible(), c.shown) << c.waiting;
    EXPECT_EQ(image->Visible(), c.shown) << c.waiting;
    EXPECT_EQ(badge->Caption(), c.caption) << c.waiting;
    if (c.shown) {
      EXPECT_EQ(badge->Left(), 100 + (30 - badge->Width()) / 2);
    }
  }
}

TEST_F(UpdatesView, TheAutomaticCheckFollowsTheOptionAndStopsOnClosing) {
  TTimer* timer = view->CheckTimer();
  host.options.SetBooleanValue("CheckUpdates", false);
  view->StartAutomaticCheck();
  EXPECT_FALSE(timer->Enabled());
  host.options.SetBooleanValue("CheckUpdates", true);
  view->StartAutomaticCheck();
  EXPECT_TRUE(timer->Enabled());
  view->InitializeUpdateManager();
  view->Close();
  EXPECT_FALSE(timer->Enabled());
  EXPECT_FALSE(view->Manager());
}

TEST_F(UpdatesView, TheClientIsMadeOnceWithThisRunsServerProductAndCache) {
  const QString fallBack = fFolder.filePath("Velmoraupdates");
  QFile file(fFolder.filePath("a file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const struct {
    QString downloadFolder, used;
  } cases[] = {{fFolder.filePath("cache"), fFolder.filePath("cache")},
               {"", fallBack},
               {fFolder.filePath("a file/cache"), fallBack}, // cannot be made
               {fFolder.filePath("theirs"), fallBack}};      // the installation's, this user may not write it
  // This user may not make entries in the installation's cache (the tests run as root, who may).
  QDir().mkpath(fFolder.filePath("theirs"));
  SetAccessCheck([this](const QString& path, bool) { return path == fFolder.filePath("theirs"); });
  view->HTTPRequest = "https://updates.example.org/check";
  for (const auto& c : cases) {
    host.content.downloadFolder = c.downloadFolder;
    view->InitializeUpdateManager();
    TUpdate* client = view->Manager();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->fDownloadFolder, c.used) << c.downloadFolder.toStdString();
    EXPECT_TRUE(QDir(c.used).exists()) << c.used.toStdString();
    EXPECT_EQ(client->ProductData.Values("HTTPRequest"), "https://updates.example.org/check");
    EXPECT_EQ(client->ProductData.Values("pn"), "Velmora");
    view->InitializeUpdateManager();
    EXPECT_EQ(view->Manager(), client) << "made once";
    // A change of the list: the badge hears the number waiting, the lists count their change badges again.
    view->UpdateNotify(unListChanged);
    EXPECT_TRUE(IsMessageQueued(form.Handle(), WM_UpdateCount));
    EXPECT_TRUE(IsMessageQueued(form.Handle(), WM_RefreshUpdateCount));
    Application()->ProcessMessages();
    view->FreeUpdateManager();
    EXPECT_FALSE(view->Manager());
  }
  SetAccessCheck(nullptr);
}
