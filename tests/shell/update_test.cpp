// The main window's update handling on the demo content: the update badge, the update dialog from Ctrl+U,
// and the initial download of a first start against the loopback stand-in server.
#include "../online/StandInServer.h"
#include "MainWindowRun.h"
#include "WaitFor.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateDialog.h"
#include "online/UpdatesView.h"
#include "platform/net/HttpTrust.h"
#include "platform/rtl/TextFiles.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The DATE attribute of the documents the tests lay or serve; in the first-start test the check
// reply and the install file it names carry the same value.
const QString kDate = QStringLiteral("20261214000000");

// An update of the running version in the update cache; an installed one, or one whose file is not in place.
void LayUpdate(const QString& name, const QString& description, const QString& date, bool installed) {
  const QString file = installed
                           ? QString()
                           : QStringLiteral("<FILE URL=\"https://127.0.0.1/%1.bin\" DESTINATION=\"/nowhere/%1.bin\" "
                                            "FILESIZE=\"3\" MD5=\"00112233445566778899aabbccddeeff\"/>")
                                 .arg(name);
  // The update is saved as name.upd in the download folder, and its VERSION is GetProgramVersion's
  // result with ".1" appended.
  WriteTextFile(ProgramDownloadFolder() + "/" + name + ".upd",
                QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"%1\" DATE=\"%2\"><DESCRIPTION>%3</DESCRIPTION>"
                               "%4</UPDATE>")
                    .arg(GetProgramVersion("1111") + ".1", date, description, file));
}

// A copy of the demo data folder that a download may write into.
QString CopyOfDemoData(const QTemporaryDir& into) {
  // Only the files at the top of the demo folder are copied; subfolders are not part of the copy.
  for (const QFileInfo& entry : QDir(kDemoData).entryInfoList(QDir::Files))
    QFile::copy(entry.filePath(), into.filePath(entry.fileName()));
  return into.path();
}

// Walks every form the screen holds and returns the first visible one of type T, or nullptr when
// there is none; with no type given it looks for the update dialog.
template <class T = TfUpdate> T* OpenForm() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* form = dynamic_cast<T*>(Screen()->Forms(i)); form && form->Visible()) return form;
  return nullptr;
}

// Runs check with a window of the kind once it is open (it is modal: the caller waits in it).
template <class T> void WhenShown(std::function<void(T*)> check) {
  // The poller holds a shared pointer to itself, so each timer shot can post the same function
  // again and it stays alive across the reposts.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [check = std::move(check), poll] {
    // Polls every 20 ms until a visible T exists, then runs check once and stops rescheduling.
    if (T* form = OpenForm<T>())
      check(form);
    else
      QTimer::singleShot(20, *poll);
  };
  // The first poll is queued rather than run now, so it fires from inside the modal loop that the
  // caller enters next.
  QTimer::singleShot(0, *poll);
}

} // namespace

TEST(ShellUpdates, TheBadgeCountsTheUpdatesNotInstalledAndCtrlUOpensTheDialog) {
  MainWindowRun run(kDemoData, {"--UPDATE=NONE"});
  // One installed update and two pending ones are laid before Create, so the badge should count 2.
  LayUpdate("one", "Animations: spring set", "20261101000000", true);
  LayUpdate("two", "Pictures: new album art", "20261201000000", false);
  LayUpdate("three", "Program: smoother playback", "20261210000000", false);
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  auto* badge = run.w->Named<TSarnLabel>("lUpdateCount");
  EXPECT_FALSE(badge->Visible());
  PostMessage(run.w->Handle(), WM_CheckUpdates, 0, 0); // the timer's tick
  // The list grows one update at a time; once the check is over the badge counts them all.
  ASSERT_TRUE(WaitFor(
      [&] {
        // The manager is tested for null before it is used, because the poll can run before the
        // check has created one.
        return run.w->Updates().Manager() && run.w->Updates().Manager()->HasWorker() &&
               run.w->Updates().Manager()->getTask() == ttNoTask && badge->Caption() == "2";
      },
      20000));
  // Lets queued messages run before the badge is read, so its state is the one left after the
  // check.
  Application()->ProcessMessages();
  EXPECT_EQ(badge->Caption(), "2");
  EXPECT_TRUE(badge->Visible());
  EXPECT_TRUE(run.w->Named<TControl>("sUpdateCount")->Visible());

  // The check timer is switched on first, so the test can see that the dialog turns it off while
  // open and on again afterwards.
  run.w->Updates().CheckTimer()->SetEnabled(true);
  bool timerOffMeanwhile = false;
  int rows = 0;
  // Registered before Execute, because the action shows the dialog modally and Execute returns
  // only after it closes; the callback runs inside that modal loop.
  WhenShown<TfUpdate>([&](TfUpdate* dialog) {
    timerOffMeanwhile = !run.w->Updates().CheckTimer()->Enabled();
    rows = dialog->sgUpdates->RowCount();
    EXPECT_TRUE(dialog->IsShortCut('U', ssCtrl)) << "Ctrl+U closes the dialog too";
  });
  run.w->Named<TAction>("aUpdates")->Execute();
  EXPECT_TRUE(timerOffMeanwhile);
  EXPECT_EQ(rows, 4) << "the header, the version heading and the two updates not installed";
  EXPECT_TRUE(run.w->Updates().CheckTimer()->Enabled()) << "the timer runs again after the dialog";
  // Once Execute has returned, no visible update dialog is left.
  EXPECT_EQ(OpenForm(), nullptr);
}

TEST(ShellUpdates, ClosingWithInstallUpdatesCloseHandsTheDownloadedUpdateToTheUpdater) {
  // The updater beside the program records how it was started.
  QTemporaryDir program;
  const QString record = program.filePath("record");
  // The updater script writes its arguments one per line to record.tmp and then renames the file,
  // so the record appears whole and the wait below never reads half a file.
  WriteTextFile(program.filePath("VelmoraUpdate"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".tmp' && mv '" +
                                                       record + ".tmp' '" + record + "'\n");
  // The script gets owner read and execute permissions only.
  QFile::setPermissions(program.filePath("VelmoraUpdate"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  MainWindowRun run(kDemoData, {"--UPDATE=NONE"});
  TrustTestPublisher();
  const QString update = ProgramDownloadFolder() + "/ready.upd";
  // The update is already marked DOWNLOADED and its FILE destination lies in the program folder;
  // SignBeside writes its signature after the test publisher is trusted.
  WriteTextFile(update, QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"%1\" DATE=\"%2\"><DESCRIPTION>Data: new"
                                       "</DESCRIPTION><STATUS DOWNLOADED=\"Y\"/><FILE URL=\"https://127.0.0.1/x.bin\" "
                                       "DESTINATION=\"%3\" FILESIZE=\"3\" MD5=\"00112233445566778899aabbccddeeff\"/>"
                                       "</UPDATE>")
                            .arg(GetProgramVersion("1111") + ".1", kDate, program.filePath("x.bin")));
  SignBeside(update);
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  PostMessage(run.w->Handle(), WM_CheckUpdates, 0, 0);
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!run.w->Updates().Manager()) return false;
        // The count is read under the manager's list lock, because the worker may change it
        // meanwhile.
        std::lock_guard lock(run.w->Updates().Manager()->ListMonitor());
        return run.w->Updates().Manager()->auDownloadedCount == 1;
      },
      20000));
  // The process command line now names a program inside the temporary folder, so the updater
  // beside it is the script; InitParams reads the parameters again.
  SetProcessCommandLine({program.filePath("Velmora"), "-p", kDemoData});
  InitParams(false);

  QString asked;
  // The box is answered Yes, and its caption is kept to show whether a box was shown at all.
  WhenShown<TMessageBox>([&](TMessageBox* box) {
    asked = box->Caption();
    box->SetModalResult(mrYes);
  });
  // Sets the InstallUpdates option and calls the close query directly; closing must be allowed for
  // either option.
  const auto closeQuery = [&](const char* installUpdates) {
    run.w->odMain->SetStringValue("InstallUpdates", installUpdates);
    bool canClose = true;
    run.w->FormCloseQuery(run.w, canClose);
    EXPECT_TRUE(canClose);
  };
  closeQuery("Ask");
  EXPECT_TRUE(asked.isEmpty()) << "Ask leaves the updates to the dialog";
  // With Close, the box is answered Yes and the updater starts, which the record file appearing
  // shows.
  closeQuery("Close");
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(record); }, 20000)) << "the updater was not started";
  EXPECT_EQ(asked, "Updates ready");
  const QStringList arguments = ReadTextFile(record, 1 << 16).split('\n');
  EXPECT_TRUE(arguments.contains(update)) << arguments.join(' ').toStdString();
  EXPECT_FALSE(arguments.contains("-x")) << "closing: the program is not started again";
  EXPECT_FALSE(run.w->Updates().CheckTimer()->Enabled());
}

class FirstStart : public ::testing::Test {
protected:
  void SetUp() override { SetExtraCAFile(TStandInServer::CAFile()); }
  void TearDown() override { SetExtraCAFile(QString()); }
  TStandInServer server;
  // The temporary folder the demo data is copied into and the download writes to.
  QTemporaryDir data;
};

TEST_F(FirstStart, WithoutTheInitialFilesTheStartDownloadsThemAndGoesOn) {
  const QByteArray content = "initial content";
  const QString version = GetProgramVersion("1111", true);
  const QString target = data.filePath("Extra.bin");
  // The check reply gives product, version, date and the path of the install file, separated by
  // "!".
  server.Serve("/check",
               TStandInReply::Status(200, "OK", ("Velmora!" + version + "!" + kDate + "!/initial.xml").toUtf8()));
  // The install file is served signed; its FILESIZE and MD5 are computed from content, so they
  // match the bytes served at /files/Extra.bin.
  server.ServeSigned(
      "/initial.xml",
      QStringLiteral("<INSTALL PRODUCT=\"Velmora\" VERSION=\"%1\" DATE=\"%2\"><DESCRIPTION>Initial: content"
                     "</DESCRIPTION><FILE URL=\"/files/Extra.bin\" DESTINATION=\"%3\" FILESIZE=\"%4\" "
                     "MD5=\"%5\"/></INSTALL>")
          .arg(version, kDate, target)
          .arg(content.size())
          .arg(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()))
          .toUtf8());
  server.Serve("/files/Extra.bin", TStandInReply::Status(200, "OK", content));
  MainWindowRun run(CopyOfDemoData(data), {"--HTTPREQUEST=" + server.URL("/check")});
  TrustTestPublisher();
  // The download folder is removed, so the start finds none of its initial files and has to fetch
  // them.
  ASSERT_TRUE(QDir(ProgramDownloadFolder()).removeRecursively());
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  EXPECT_TRUE(run.w->Choices().preflightDownloaded);
  EXPECT_EQ(ReadTextFile(target, 1024), QString::fromLatin1(content));
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
  EXPECT_FALSE(run.w->Named<TControl>("lUpdateCount")->Visible()) << "the initial download is no update";
}

// Last in this program: the start it aborts stays aborted for the process.
TEST_F(FirstStart, AServerErrorEndsTheStartAfterOneBox) {
  // The check answers 503, so the start cannot get its install list.
  server.Serve("/check", TStandInReply::Status(503, "Service Unavailable"));
  MainWindowRun run(CopyOfDemoData(data), {"--HTTPREQUEST=" + server.URL("/check")});
  ASSERT_TRUE(QDir(ProgramDownloadFolder()).removeRecursively());
  EXPECT_FALSE(run.Create());
  ASSERT_EQ(run.boxes.size(), 2) << run.boxes.join('\n').toStdString();
  EXPECT_TRUE(run.boxes[0].startsWith("Server cannot be contacted: The server cannot be contacted."));
  EXPECT_TRUE(run.boxes[1].startsWith("Download problem: "));
  // The failed Create leaves no update dialog open.
  EXPECT_EQ(OpenForm(), nullptr);
}
