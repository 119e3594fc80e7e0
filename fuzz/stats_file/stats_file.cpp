// The usage counters' file (.stats) over arbitrary bytes, read at start as the program reads it. Invariants: a file
// that cannot be used is deleted and counting starts from nothing; the counters read are written so that they read
// back the same, and write again to the same bytes.
#include "foundation/xml/XMLModel.h"
#include "online/UsageStats.h"
#include "online/UsageStatsFile.h"
#include "platform/rtl/AtomicFile.h"
#include "fuzz/MemoryFolder.h"

#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QByteArray Bytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a written file keeps, without the moment it was written.
QString Kept(const QString& name) {
  TXMLElement stats;
  stats.XMLFromString(QString::fromUtf8(Bytes(name)));
  if (TXMLElement* dates = stats.GetFirstElementByName(QStringLiteral("DATES")))
    dates->clearAttribute(QStringLiteral("DATEOFRECORD"));
  return stats.AsString();
}

[[noreturn]] void Fail(const char* what, const QByteArray& detail) {
  std::fprintf(stderr, "%s:\n%s\n", what, detail.constData());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  static TMemoryFolder folder(QStringLiteral("stats_file"));
  const QString file = folder.filePath("Velmora.stats");
  WriteFileAtomic(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  TSarnCollectStats read(nullptr);
  ReloadStatsFile(read, file);
  if (!QFile::exists(file)) {
    std::unique_ptr<TXMLElement> empty(read.asStoredXML());
    if (empty->GetFirstElementByName(QStringLiteral("DATA")) &&
        empty->GetFirstElementByName(QStringLiteral("DATA"))->AttributeCount() > 0)
      Fail("counters kept from a file that was dropped", empty->AsString().toUtf8());
    return 0;
  }
  SaveStatsFile(read, file);
  const QByteArray written = Bytes(file);
  const QString kept = Kept(file);
  TSarnCollectStats again(nullptr);
  ReloadStatsFile(again, file);
  if (!QFile::exists(file)) Fail("the counters written do not read back", written);
  SaveStatsFile(again, file);
  if (Kept(file) != kept) Fail("the counters read back write otherwise", written);
  return 0;
}
