/*
 * Keeps the usage counters between runs as one XML file whose root element is STATS. Reloading
 * parses the file into the collector, and saving writes the collector's stored XML out as text. A
 * file that cannot be read, cannot be parsed or has another root is logged, deleted and its
 * counters purged.
 */
#include "online/UsageStatsFile.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "online/UsageStats.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QFile>
#include <memory>

namespace {
// Far above what years of counting write.
constexpr int64_t kMaxStatsFileSize = int64_t(16) << 20;
} // namespace

void ReloadStatsFile(TSarnCollectStats& stats, const QString& fileName) {
  // A missing file is not an error: the collector keeps whatever it already holds.
  if (!QFile::exists(fileName)) return;
  try {
    TXMLElement element;
    element.XMLFromString(ReadTextFile(fileName, kMaxStatsFileSize));
    if (!SameElementName(element.Name(), u"STATS"))
      throw Exception(QStringLiteral("%1 holds no usage counters").arg(fileName));
    stats.fromXML(&element);
  } catch (const std::exception& e) {
    // Counting starts afresh; what was wrong with the file goes to the log.
    if (LoggingEnabled)
      LogLine(QStringLiteral("Usage counters dropped, %1 unusable: %2").arg(fileName, QString::fromUtf8(e.what())));
    // The file is deleted before the purge, so the next reload does not meet the same bad file
    // again.
    QFile::remove(fileName);
    stats.purge(false);
  }
}

void SaveStatsFile(TSarnCollectStats& stats, const QString& fileName) {
  // The element returned is owned here and released when the save ends, whether or not the write
  // raises.
  std::unique_ptr<TXMLElement> element(stats.asStoredXML());
  WriteTextFile(fileName, element->AsString());
}
