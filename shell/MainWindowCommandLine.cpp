// The main program's command line, applied to the main window.
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/StatsView.h"
#include "online/UpdatesView.h"
#include "sessions/SessionsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "shell/Startup.h"

// Passed through Xlate before Format fills %s with the one refused address.
const QString MainWindowTexts::kHttpsRefused =
    QStringLiteral("Only an https address is accepted; this one is ignored:\r\n%s");
const QString MainWindowTexts::kCommandLine = QStringLiteral("Command line");
// Shown once for all entries refused from parameter files, which are joined into %s one per line.
const QString MainWindowTexts::kParamFileRefused =
    QStringLiteral("Where updates come from is set only on the command line, never by a parameter file; this is "
                   "ignored:\r\n%s");

// Parses the parameters, then hands each result to the part that uses it. Refused entries are
// logged and shown, and a usage request marks the start as aborted.
void TfVelmora::ProcessCommandLine() {
  // The current update request and statistics address go in with the parameters. The result is
  // compared with them below, so only a change is logged.
  const TCommandLine r = ParseCommandLine(ParamList().ToQStringList(), int(CommandLineParams().size()),
                                          Updates().HTTPRequest, Stats().scsURL);
  // A second reading (the first-run check runs again after a download) adds no debug levels twice.
  debugMode += r.debugModeAdded - fCommandLine.debugModeAdded;
  // Stored only after the addition above, which needs the previous reading's count. If the first
  // reading added 2 and the second also gives 2, the difference is 0 and debugMode keeps its
  // value.
  fCommandLine = r;
  fChoices.ApplyCommandLine(r);
  // nullopt means no override; a present value forces recording on or off.
  Sessions().SetOverrideRecording(r.OverrideSessionRecord ? std::optional<bool>(r.OverrideSessionRecordOn)
                                                          : std::nullopt);
  Sessions().SetOverrideSessionName(r.OverrideSessionName);
  Sessions().SetOverrideReportFolder(r.OverrideSessionReportFolder);
  if (r.basePath) Paths().basePath = *r.basePath;
  // Logged before the assignments below, while the old values are still there to compare against.
  if (r.HTTPRequest != Updates().HTTPRequest) LogIf(llStartup, QStringLiteral("HTTPRequest=") + r.HTTPRequest);
  if (r.scsURL != Stats().scsURL) LogIf(llStartup, QStringLiteral("scsURL=") + r.scsURL);
  Updates().HTTPRequest = r.HTTPRequest;
  Stats().scsURL = r.scsURL;
  // Each refused address gets its own message box.
  for (const QString& refused : r.refused) {
    LogLine(QStringLiteral("Refused: ") + refused);
    ShellMessageBox(Format(Xlate(MainWindowTexts::kHttpsRefused), {refused}), Xlate(MainWindowTexts::kCommandLine),
                    mbOK | mbPlainBody);
  }
  // Parameter-file refusals are logged one by one but shown together in a single box.
  if (!r.refusedFromFiles.isEmpty()) {
    for (const QString& refused : r.refusedFromFiles)
      LogLine(QStringLiteral("Refused from a parameter file: ") + refused);
    ShellMessageBox(
        Format(Xlate(MainWindowTexts::kParamFileRefused), {r.refusedFromFiles.join(QStringLiteral("\r\n"))}),
        Xlate(MainWindowTexts::kCommandLine), mbOK | mbPlainBody);
  }
  // Filenames are checked first because the usage text shows the data folder and the expanded user
  // filename.
  if (r.showUsage) {
    CheckFilenames(true);
    ShellMessageBox(CommandLineUsage(GetParam(0), Paths().DataFolder(), ExpandEnvironmentText(Paths().userFilename)),
                    QStringLiteral("Usage"), mbOK | mbPlainBody);
    StartupAborted = true;
  }
  CheckFilenames(true);
  Debug(QStringLiteral("Parameters processed"));
}
