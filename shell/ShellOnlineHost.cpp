// The main window as the online side's host.
#include "shell/ShellOnlineHost.h"

#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/sys/Installation.h"
#include "platform/ui/Actions.h"
#include "library/info/InfoView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "shell/ShellPaths.h"
#include "shell/Startup.h"

TOnlineRun TOnlineShellHost::Run() {
  const TShellPaths& paths = Form.Paths();
  TOnlineRun run;
  run.product = Form.Choices().CurrentProduct;
  run.debugMode = Form.debugMode;
  run.allowRestart = Form.Choices().allowRestart;
  run.writesUserFiles = WritesUserFiles;
  run.downloadFolder = paths.downloadFolder;
  run.spareDownloadFolder =
      PublicFolderIn(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), GetProgramVersion(QStringLiteral("1"), true)) +
      QStringLiteral("/updates");
  run.dataFolder = paths.DataFolder();
  run.statsFilename = paths.statsFilename;
  run.appDataPath = paths.appDataPath;
  return run;
}

bool TOnlineShellHost::MoviePlaying() {
  return Form.Viewer().MoviePlaying();
}

void TOnlineShellHost::ShowWhatsNewInHelp(const QList<TWhatsNewPage>& pages) {
  Form.Info().ShowHelp(pages.isEmpty() ? TInfoHelpPage{} : TInfoHelpPage{pages.first().path, pages.first().date});
}

void TOnlineShellHost::CloseInfo(TObject*) {
  Form.Info().bCloseInfoClick();
}

bool TOnlineShellHost::InfoShowingHelp() {
  return Form.Info().ShowingHelp();
}

void TOnlineShellHost::SetLanguage(const QString& locale, bool initial) {
  Form.setLanguage(locale, initial);
}
