// The main window of this process started on the demo content in a fresh home folder, as the program
// starts it; the shell's message boxes are recorded and answered by the test.
#pragma once

#include "../platform/TempHome.h"
#include "../platform/UiTestEnvironment.h"
#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/sys/Environment.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "uikit/options/OptionDlg.h"
#include "tools/demoinitial/DemoInitialFiles.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <utility>

inline const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");

// The settings as the next start reads them: the program's key of the running major version.
inline std::unique_ptr<TRegConfig> StoredSettings() {
  auto settings = std::make_unique<TRegConfig>();
  settings->SetPreviousVersions(true);
  settings->SetDefaultKeyBase();
  return settings;
}

class MainWindowRun {
public:
  // The data folder is the demo content's unless a test gives its own; extra parameters follow it.
  explicit MainWindowRun(const QString& dataFolder = kDemoData, const QStringList& extra = {})
      : fDataFolder(dataFolder), fSavedBox(ShellMessageBox) {
    EXPECT_TRUE(QFile::exists(kDemoData + "/Velmora.mvi")) << "the build lays out the demo data folder";
    QDir().mkpath(home.path("run"));
    QFile::setPermissions(home.path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    home.set("XDG_RUNTIME_DIR", home.path("run"));
    InitEnvironment();
    InstallOptionDialog();
    WriteInitialUpdate(fDataFolder, ProgramDownloadFolder()); // the data folder counts as installed
    SetParams(extra);
    ShellMessageBox = [this](const QString& body, const QString& title, int flags) {
      boxes << title + ": " + body;
      return Answer ? Answer(title, flags) : 1;
    };
    ShellConfirmBox = [this](const QString& body, const QString& title, int flags, TControl* control) {
      confirmedOver = control;
      return ShellMessageBox(body, title, flags);
    };
    w = new TfVelmora(Application());
  }
  ~MainWindowRun() {
    Destroy();
    ShellMessageBox = fSavedBox;
    ShellConfirmBox = fSavedConfirmBox;
  }
  MainWindowRun(const MainWindowRun&) = delete;
  MainWindowRun& operator=(const MainWindowRun&) = delete;

  // Creation; false when the start was aborted.
  bool Create() {
    w->DoCreate();
    return !StartupAborted;
  }
  // Showing, until the start-up is complete.
  bool Show() {
    w->Show();
    return ProcessUntil([&] { return w->showComplete && !StartupInProgress; });
  }
  // Frees the window now (its destruction runs).
  void Destroy() {
    Free(std::exchange(w, nullptr));
    Application()->OnIdle = nullptr; // a shown window's idle handler, which the next window must not meet
  }
  // The next start in the same home folder, with these parameters after the data folder's.
  void Restart(const QStringList& extra = {}) {
    Destroy();
    SetParams(extra);
    w = new TfVelmora(Application());
  }

  TempHome home;
  QStringList boxes;                                          // "title: body" of every box shown
  std::function<int(const QString& title, int flags)> Answer; // the button pressed (default OK)
  TControl* confirmedOver = nullptr;                          // the control the last confirmation was asked over
  TfVelmora* w = nullptr;

private:
  void SetParams(const QStringList& extra) {
    SetProcessCommandLine(QStringList{"/opt/velmora/Velmora", "-p", fDataFolder} + extra);
    InitParams(false);
  }

  QString fDataFolder;
  std::function<int(const QString&, const QString&, int)> fSavedBox;
  std::function<int(const QString&, const QString&, int, TControl*)> fSavedConfirmBox = ShellConfirmBox;
};
