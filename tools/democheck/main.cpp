// Checks a laid-out data folder: velmora_democheck DATAFOLDER CONTENTFILE
// Mounts the folder's containers, reads the content file and fails (exit code 1) on any broken rule.
#include "tools/democheck/DemoCheck.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    fprintf(stderr, "usage: velmora_democheck DATAFOLDER CONTENTFILE\n");
    return 2;
  }
  try {
    TSarnImageFiles files;
    QStringList failures;
    ImageFilesWarning = [&](const QString& text) { failures << text; };
    files.Open(args[1] + "/*.qvn", true);
    TXML content;
    content.XMLFromFile(args[2]);
    TXMLElement* root = content.GetFirstElementByName("VELMORA");
    if (!root)
      failures << "The content has no VELMORA root";
    else
      failures << CheckContent(*root, files);
    for (const QString& f : failures)
      fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(f));
    return failures.isEmpty() ? 0 : 1;
  } catch (const Exception& e) {
    fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(e.Message()));
    return 1;
  }
}
