// A parameter file over arbitrary bytes, its words after each of a few typed command lines (some of which end in an
// option that would take its value from the next word). Invariant: a parameter file never changes where the
// program's code comes from: the update and statistics servers, the update mode and the update options come out as
// the typed command line alone gives them.
#include "foundation/params/Params.h"
#include "shell/CommandLine.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kRequest = QStringLiteral("https://updates.norvane.example/check"),
              kStats = QStringLiteral("https://stats.norvane.example/stats/");

// The update options among the additional options, as the program reads them.
QStringList UpdateOptions(const QString& additional) {
  QStringList found;
  static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
  for (const QString& line : additional.split(kLineBreak, Qt::SkipEmptyParts)) {
    const QString name = line.section(u'=', 0, 0).trimmed();
    for (const char* option : {"CheckUpdates", "DownloadUpdates", "InstallUpdates", "UpdateOptionsEnabled"})
      if (name.compare(QLatin1String(option), Qt::CaseInsensitive) == 0) found << line;
  }
  return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (16 << 10)) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  QStringList words;
  int pos = 0;
  for (QString word = NextParamToken(text, pos); !word.isEmpty() && words.size() < 4096;
       word = NextParamToken(text, pos))
    words << word;
  const QList<QStringList> typedLines = {{},
                                         {QStringLiteral("--UPDATE")},
                                         {QStringLiteral("--HTTPSERVER")},
                                         {QStringLiteral("--OPTION")},
                                         {QStringLiteral("/S"), QStringLiteral("--UPDATE=CHECK")}};
  for (const QStringList& typed : typedLines) {
    const TCommandLine alone = ParseCommandLine(typed, int(typed.size()), kRequest, kStats);
    const TCommandLine both = ParseCommandLine(typed + words, int(typed.size()), kRequest, kStats);
    if (both.HTTPRequest != alone.HTTPRequest || both.scsURL != alone.scsURL ||
        both.OverrideUpdate != alone.OverrideUpdate ||
        UpdateOptions(both.AdditionalOptions) != UpdateOptions(alone.AdditionalOptions)) {
      std::fprintf(stderr, "a parameter file changed the servers, the update mode or its options after \"%s\"\n",
                   qPrintable(typed.join(u' ')));
      std::abort();
    }
  }
  return 0;
}
