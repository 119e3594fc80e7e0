// An options file (the option values kept in an XML file) over arbitrary bytes, loaded against the program's own
// option definitions. Invariants: loading never fails the program; every value with a range in its definition is
// within it; the values loaded are saved so that they load again the same and save again to the same bytes.
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"
#include "fuzz/MemoryFolder.h"

#include <QFile>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray Bytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
  std::abort();
}

// The program's options, loaded from the file.
void Load(TSarnOptionsDlg& od, const QString& file) {
  od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  od.SetFilename(file);
  od.LoadFrom(oslXMLFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  static TMemoryFolder folder(QStringLiteral("options_file"));
  const QString file = folder.filePath("options.xml"), saved = folder.filePath("saved.xml");
  WriteFileAtomic(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  TSarnOptionsDlg od;
  Load(od, file);
  QList<TXMLElement*> definitions;
  TSarnOptionsDlg::OptionsFromXML(od.xmlDefinition(), definitions);
  for (const TXMLElement* def : definitions) {
    const QString name = def->GetAttribute(QStringLiteral("Name"));
    const TXMLElement* stored = od.valueFromName(name);
    if (!stored || def->GetAttribute(QStringLiteral("Max")).isEmpty() ||
        def->GetAttribute(QStringLiteral("Min")).isEmpty())
      continue;
    const int value = TSarnOptionsDlg::IntegerFromValue(TSarnOptionsDlg::ValueFromElement(stored));
    const int min = StrToIntDef(def->GetAttribute(QStringLiteral("Min")), -INT_MAX);
    const int max = StrToIntDef(def->GetAttribute(QStringLiteral("Max")), INT_MAX);
    if (min <= max && (value < min || value > max)) Fail("a value outside its range", name);
  }
  od.SetFilename(saved);
  od.SaveAs(oslXMLFile);
  const QByteArray written = Bytes(saved);
  TSarnOptionsDlg again;
  Load(again, saved);
  again.SaveAs(oslXMLFile);
  if (Bytes(saved) != written) Fail("the values saved load and save otherwise", QString::fromUtf8(written));
  return 0;
}
