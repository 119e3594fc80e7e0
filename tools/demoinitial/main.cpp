// Records the demo data folder as installed: velmora_demoinitial DATAFOLDER [ALLUSERSFOLDER [INSTALLEDAS]]
// Writes the initial-download update file into the program's update cache folder (the one below the all-users
// folder when it is given), so that the program started on the data folder finds its initial files complete;
// INSTALLEDAS names the place the data folder will have once installed, when it is laid out elsewhere first.
#include "tools/demoinitial/DemoInitialFiles.h"

#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2 || args.size() > 4) {
    fprintf(stderr, "usage: velmora_demoinitial DATAFOLDER [ALLUSERSFOLDER [INSTALLEDAS]]\n");
    return 2;
  }
  try {
    printf("%s\n", qPrintable(WriteInitialUpdate(args[1], ProgramDownloadFolder(args.value(2)), args.value(3))));
    return 0;
  } catch (const Exception& e) {
    fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(e.Message()));
    return 1;
  }
}
