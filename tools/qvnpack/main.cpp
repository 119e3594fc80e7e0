// qvnpack: packs a folder into a container file.
//   qvnpack [--format 0|1] [--key KEY] FOLDER OUTPUT.qvn
#include "platform/rtl/SysUtils.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
// Every malformed command line ends here with exit code 2.
int usage() {
  fprintf(stderr, "usage: qvnpack [--format 0|1] [--key KEY] FOLDER OUTPUT.qvn\n"
                  "  --format  container format (default 1; format 0 stores no entry times)\n"
                  "  --key     scramble with KEY (up to 16 bytes: opens without naming the key)\n");
  return 2;
}
} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int format = 1;
  QByteArray key;
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    // A "--format" or "--key" given last has no value and falls through to the "--" branch, which
    // gives usage.
    if (args[i] == "--format" && i + 1 < args.size()) {
      const QString f = args[++i];
      if (f != "0" && f != "1") return usage();
      format = f.toInt();
    } else if (args[i] == "--key" && i + 1 < args.size()) {
      // The key is kept as the argument's UTF-8 bytes.
      key = args[++i].toUtf8();
    } else if (args[i].startsWith("--")) {
      return usage();
    } else {
      rest << args[i];
    }
  }
  // Every argument not starting with "--" is positional, and there must be exactly two: FOLDER and
  // OUTPUT.
  if (rest.size() != 2) return usage();
  try {
    const int n = PackFolder(rest[0], rest[1], format, key);
    printf("%s: %d entries\n", qPrintable(rest[1]), n);
  } catch (const Exception& e) {
    fprintf(stderr, "qvnpack: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
