// A language file over arbitrary bytes, read for a locale as the translator reads it. Invariants: the file reads or
// raises the program's own error; each text translates to the translation read for it (the first of its key); the
// texts written back for the locale, into a file of their own, read again as one entry per key with the translation
// read last for it.
#include "foundation/xlate/XlateStrings.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "fuzz/MemoryFolder.h"

#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  static TMemoryFolder folder(QStringLiteral("language_file"));
  const QString file = folder.filePath("Velmora.ALL.X"), written = folder.filePath("written.X");
  WriteFileAtomic(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (const QString& locale : {QStringLiteral("de-DE"), QStringLiteral("en")}) {
    TXlateStrings strings;
    try {
      strings.LoadFromFile(file, locale);
    } catch (const Exception&) {
      return 0;
    }
    // The keys in the order they first come, each with the translation read last for it.
    std::vector<std::pair<QString, QString>> keys;
    std::map<std::pair<QString, QString>, QString> last;
    for (int i = 0; i < strings.Count(); ++i) {
      const TXlateString* s = strings.Items(i);
      const std::pair<QString, QString> key{s->Component, s->Original};
      if (!last.count(key)) keys.push_back(key);
      last[key] = s->Translation;
      const TXlateString* first = nullptr;
      for (int k = 0; k <= i && !first; ++k)
        if (strings.Items(k)->Component == s->Component && strings.Items(k)->Original == s->Original)
          first = strings.Items(k);
      if (strings.Xlate(s->Component, s->Original) != first->Translation)
        Fail("a text translates otherwise than read", s->Original);
    }
    QFile::remove(written);
    strings.SaveToFile(written, locale);
    TXlateStrings again;
    again.LoadFromFile(written, locale);
    if (again.Count() != int(keys.size())) Fail("the texts written back read as another number", locale);
    for (int i = 0; i < again.Count(); ++i) {
      const TXlateString* s = again.Items(i);
      if (s->Component != keys[size_t(i)].first || s->Original != keys[size_t(i)].second ||
          s->Translation != (last[keys[size_t(i)]].isEmpty() ? s->Original : last[keys[size_t(i)]]))
        Fail("a text written back reads otherwise", s->Original);
    }
  }
  return 0;
}
