// The updater's window: the wait for the main program, the summary, the countdown and the restart, also
// when the updater runs as root.
#include "../platform/TempHome.h"
#include "../platform/UiTestEnvironment.h"
#include "InvokingUserSetup.h"
#include "UpdateFolders.h"
#include "foundation/params/Params.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/dialogs/MessageBox.h"
#include "updater/UpdaterForm.h"

#include <QProcess>
#include <QTimer>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDummy = QStringLiteral(VELMORA_BINARY_DIR "/tests/updater/updater_dummy_program");

class Window : public UpdateFolders {
protected:
  Window() {
    TrustTestPublisher();
    program = Path("program/Velmora");
    QFile::copy(kDummy, program);
    record = Path("record/started");
    QDir().mkpath(QFileInfo(record).path());
    // The installation the updater lies in, as the install lays it out: its settings name the shared data folder,
    // whose content folder the updates change. Nobody but its owner may change any of it.
    data = Path("common/VelmoraV" + GetProgramVersion("1", true) + "/Run");
    QDir().mkpath(data);
    WriteTextFile(Path("program/Installation.conf"), "CommonDataFolder=" + Path("common") + "\n");
    chmod(QFile::encodeName(Path("program/Installation.conf")).constData(), 0644);
    for (const QString& folder : {Path("program"), Path("common"), QFileInfo(data).path(), data})
      chmod(QFile::encodeName(folder).constData(), 0755);
  }
  ~Window() override {
    delete form;
    SetProcessCommandLine({});
    qunsetenv("SUDO_UID");
  }
  // Opens the window of the updater in the program folder on a command line that names the folders, restarts the
  // program with "--record" and applies the file.
  void Open(const QString& updateFile, const QStringList& more = {}, const QStringList& folders = {}) {
    SetProcessCommandLine(QStringList{Path("program/VelmoraUpdate"), "-x", program, "-p", "--record", "-p", record,
                                      "-n", "Velmora", "-u", updateFile} +
                          (folders.isEmpty() ? QStringList{"-d", Path("program"), "-a", data} : folders) + more);
    InitParams(false);
    form = new TfUpdate(nullptr, Path("program"));
    form->ShowSummary = [this](const QString& body, const QString& title) { summary = title + ": " + body; };
    form->Show();
  }
  QString LastLine() const { return form->mMessage->Lines().value(form->mMessage->Lines().size() - 1); }
  bool Finished() const { return form->Caption() == "Update completed"; }
  // One second of the countdown.
  void Tick() { form->tWait->OnTimer(form->tWait); }
  QString Good() const { return Update(Payload("a.dat", "a", data + "/a.dat")); }

  TempHome home; // the installation's settings, which trust the test publisher
  QString program, record, data, summary;
  TfUpdate* form = nullptr;
};

TEST_F(Window, WaitsForTheProgramThenCountsDownAndClosesWithoutStartingWhenUnchecked) {
  QProcess running;
  running.start(program, {"--stay"});
  ASSERT_TRUE(running.waitForStarted());
  Open(Good(), {"-w", program});
  ASSERT_TRUE(ProcessUntil([&] { return form->mMessage->Lines().contains("Waiting for Velmora to close."); }));
  EXPECT_EQ(form->bClose->Caption(), "Abort");
  EXPECT_FALSE(QFile::exists(data + "/a.dat")) << "nothing is applied while the program runs";
  running.kill();
  running.waitForFinished();
  ASSERT_TRUE(ProcessUntil([&] { return Finished(); }, 20000));
  EXPECT_EQ(ReadBytes(data + "/a.dat"), "a");
  EXPECT_TRUE(form->cbRestartOnClose->Visible());
  EXPECT_EQ(LastLine(), "Restarting Velmora in 5 seconds.");
  EXPECT_TRUE(form->tWait->Enabled());
  Tick();
  EXPECT_EQ(LastLine(), "Restarting Velmora in 4 seconds.");
  form->cbRestartOnClose->SetChecked(false);
  Tick();
  EXPECT_EQ(LastLine(), "Closing in 3 seconds.");
  for (int i = 0; i < 3; ++i)
    Tick();
  EXPECT_TRUE(form->Aborted);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(QFile::exists(record));
}

TEST_F(Window, ErrorsGiveTheSummaryInsteadOfTheCountdown) {
  const QString broken = Path("cache/broken.upd");
  WriteTextFile(broken, "<UPDATE/>");
  Open(broken);
  ASSERT_TRUE(ProcessUntil([&] { return Finished(); }));
  EXPECT_EQ(summary, "Velmora Update encountered an error: One or more updates did not install correctly\r\n\r\n"
                     "Check the messages for details and retry the updates.\r\n" +
                         broken + ": Error installing this update");
  EXPECT_EQ(LastLine(), "Update completed with errors. Please click Close and restart Velmora");
  EXPECT_FALSE(form->tWait->Enabled());
}

TEST_F(Window, WithoutTheProgramToStartTheBoxIsHiddenAndTheUserIsAskedToRestart) {
  QFile::remove(program);
  Open(Good());
  ASSERT_TRUE(ProcessUntil([&] { return Finished(); }));
  EXPECT_FALSE(form->cbRestartOnClose->Visible());
  EXPECT_FALSE(form->cbRestartOnClose->Checked());
  EXPECT_EQ(LastLine(), "Update complete. Please click Close and restart Velmora.");
  EXPECT_FALSE(form->tWait->Enabled());
}

// The process id, user id, version and arguments the restarted program recorded.
QStringList Recorded(const QString& record) {
  if (!ProcessUntil([&] { return QFile::exists(record); }, 20000)) return {"(not started)"};
  QStringList lines = ReadTextFile(record, 1 << 16).split('\n');
  lines.removeLast();
  return lines;
}

TEST_F(Window, TheRestartRunsAsTheUserWhoStartedTheUpdater) {
  const uint expected = ExpectInvokingUser({root.path(), Path("record")});
  Open(Good());
  ASSERT_TRUE(ProcessUntil([&] { return Finished(); }));
  for (int i = 0; i < 5; ++i)
    Tick();
  const QStringList started = Recorded(record);
  ASSERT_EQ(started.size(), 5) << started.join('|').toStdString();
  EXPECT_EQ(started[1], QString::number(expected));
  EXPECT_EQ(started.mid(3), QStringList({"--record", record}));
  EXPECT_TRUE(form->Aborted);
  if (geteuid() != 0) GTEST_SKIP() << "the drop to the invoking user needs root";
}

TEST_F(Window, AsRootWithoutAnInvokingUserNothingStartsAndTheWindowSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  Open(Good());
  ASSERT_TRUE(ProcessUntil([&] { return Finished(); }));
  for (int i = 0; i < 5; ++i)
    Tick();
  EXPECT_TRUE(LastLine().startsWith("Velmora was not started: no user other than root")) << LastLine().toStdString();
  EXPECT_TRUE(form->Visible()) << "the window stays so that the user reads why";
  EXPECT_FALSE(form->Aborted);
  EXPECT_FALSE(QFile::exists(record));
}

// Run as root, the updater works on the installation it lies in: the administrator names the update files a user
// downloaded and, when that user did not start it, the user (-o), never the folders. Folders named that are not the
// installation's, an unknown user, and an installation someone else could change leave everything as it was.
TEST_F(Window, AsRootOnlyTheInstallationItLiesInIsUpdated) {
  if (geteuid() != 0) GTEST_SKIP() << "the folders of a run as root";
  QFile::remove(program); // nothing to start again
  const QString settings = Path("program/Installation.conf");
  QDir().mkpath(Path("outside"));
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t user = nobody->pw_uid;
  chmod(QFile::encodeName(root.path()).constData(), 0755); // the user reaches the update files handed over
  const auto mode = [](const QString& path, mode_t m) { chmod(QFile::encodeName(path).constData(), m); };
  const auto owner = [](const QString& path, uid_t u) { (void)!chown(QFile::encodeName(path).constData(), u, 0); };
  const struct {
    const char* what;
    QStringList folders;
    std::function<void(bool undo)> change;
    bool applies;
  } rows[] = {
      {"the administrator's command for a user", {"-o", "nobody"}, {}, true},
      {"the installation's own folders named", {"-d", Path("program") + "/", "-a", data}, {}, true},
      {"another program folder", {"-d", Path("outside")}, {}, false},
      {"another content folder", {"-a", Path("outside")}, {}, false},
      {"an unknown user", {"-o", "no-such-user-54321"}, {}, false},
      {"content writable by others", {"-o", "nobody"}, [&](bool undo) { mode(data, undo ? 0755 : 0757); }, false},
      {"a program folder its group may change",
       {"-o", "nobody"},
       [&](bool undo) { mode(Path("program"), undo ? 0755 : 0775); },
       false},
      {"settings another user owns", {"-o", "nobody"}, [&](bool undo) { owner(settings, undo ? 0 : 54321); }, false},
      // Root writes nothing where the user it acts for could read it as it is written, or swap what it writes.
      {"a content folder the user owns", {"-o", "nobody"}, [&](bool undo) { owner(data, undo ? 0 : user); }, false},
      {"a program folder the user owns",
       {"-o", "nobody"},
       [&](bool undo) { owner(Path("program"), undo ? 0 : user); },
       false},
      {"settings naming no shared folder",
       {"-o", "nobody"},
       [&](bool undo) { WriteTextFile(settings, undo ? "CommonDataFolder=" + Path("common") + "\n" : "#\n"); },
       false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    QFile::remove(data + "/a.dat");
    QFile::remove(Path("program/InstalledUpdates.conf")); // each row applies the update afresh
    if (r.change) r.change(false);
    summary.clear();
    Open(Good(), {}, r.folders);
    ASSERT_TRUE(ProcessUntil([&] { return Finished(); }));
    EXPECT_EQ(QFile::exists(data + "/a.dat"), r.applies);
    EXPECT_FALSE(QFile::exists(Path("outside/a.dat")));
    EXPECT_EQ(summary.contains("\r\nRefused: "), !r.applies) << summary.toStdString();
    if (r.change) r.change(true);
    delete std::exchange(form, nullptr);
    SetProcessCommandLine({});
  }
}

// A command typed without the product's name (-n) still names the product it updates.
TEST_F(Window, ACommandThatNamesNoProductNamesThisOne) {
  SetProcessCommandLine(QStringList{Path("program/VelmoraUpdate"), "-u", Good()});
  InitParams(false);
  form = new TfUpdate(nullptr, Path("program"));
  EXPECT_EQ(form->lTitle->Caption(), "Updating Velmora ...");
  EXPECT_EQ(form->Caption(), "Velmora Update");
}

} // namespace

// Run with --Xlate, the updater collects its texts; closing asks whether to write them, and writes them only on Yes.
TEST_F(Window, InGenerationModeClosingOffersToSaveTheCollectedTexts) {
  for (const int answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    QFile::remove(program);
    Open(Good(), {"--Xlate"});
    ASSERT_TRUE(form->xlMain->genMode);
    ASSERT_TRUE(ProcessUntil([&] { return Finished(); }));
    const QString file = form->xlMain->XlateFile;
    QString asked;
    MessageBoxHook = [&](const QString& title, const QString& body) { asked = title + ": " + body; };
    QTimer answering; // the box is modal: it is answered from within its own loop
    QObject::connect(&answering, &QTimer::timeout, [&] {
      for (int i = 0; i < Screen()->FormCount(); ++i)
        if (auto* box = dynamic_cast<TMessageBox*>(Screen()->Forms(i)); box && box->Visible())
          box->SetModalResult(answer);
    });
    answering.start(10);
    form->Close();
    MessageBoxHook = nullptr;
    EXPECT_EQ(asked, "Save Translations?: Do you want to save the generated translations (to " + file + ")?");
    EXPECT_TRUE(form->Aborted);
    QFile written(file);
    const QByteArray saved = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    EXPECT_EQ(saved.contains("Waiting for %1 to close."), answer == mrYes) << saved.constData();
    EXPECT_EQ(saved.contains("Save Translations?"), answer == mrYes);
    QFile::remove(file);
    delete std::exchange(form, nullptr);
  }
}
