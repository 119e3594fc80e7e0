/*
 * Sets up stack traces, the environment, the command line, parameters and logging. A failure in
 * parameters or logging is reported and ends the process with 1. It then builds the application,
 * creates the update window and runs until that window closes, tearing down in reverse order.
 */
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/trace/StackTrace.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/sys/Environment.h"
#include "platform/ui/StartFailure.h"
#include "platform/ui/ToolkitApplication.h"
#include "updater/UpdaterForm.h"

int main(int argc, char** argv) {
  InstallStackTraceHooks();
  InitEnvironment();
  SetProcessCommandLine(argc, argv);
  try {
    // The updater takes its instructions from its own command line only.
    InitParams(false);
    InitWinHelpers();
    InitLogging();
  } catch (const std::exception& e) {
    ReportStartFailure(QStringLiteral("VelmoraUpdate"), QString::fromLocal8Bit(e.what()), argc, argv);
    return 1;
  }
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  Application()->SetTitle(QStringLiteral("VelmoraUpdate"));
  TfUpdate* form = nullptr;
  Application()->CreateForm(form);
  Application()->Run();
  Free(form);
  FinishLogging();
  RemoveStackTraceHooks();
  return 0;
}
