#include "foundation/params/Params.h"
#include "platform/sys/Environment.h"
#include "platform/ui/ToolkitApplication.h"
#include "updater/UpdaterForm.h"

#include <cstdio>

int main(int argc, char** argv) {
  InitEnvironment();
  SetProcessCommandLine(argc, argv);
  try {
    // The updater takes its instructions from its own command line only.
    InitParams(false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "VelmoraUpdate: %s\n", e.what());
    return 1;
  }
  CreateToolkitApplication(argc, argv);
  Application()->Initialize();
  Application()->SetTitle(QStringLiteral("VelmoraUpdate"));
  TfUpdate* form = nullptr;
  Application()->CreateForm(form);
  Application()->Run();
  Free(form);
  return 0;
}
