#include "platform/sys/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <algorithm>

namespace {

// The value of the first line "key: value" of a file of the process file system, read no further than
// limit bytes; empty when the file or the key is missing.
QByteArray ProcValue(const char* file, const QByteArray& key, qint64 limit) {
  QFile f(QString::fromLatin1(file));
  if (!f.open(QIODevice::ReadOnly)) return {};
  while (limit > 0) {
    const QByteArray line = f.readLine(std::min<qint64>(limit, 4096) + 1);
    if (line.isEmpty()) break;
    limit -= line.size();
    const int colon = int(line.indexOf(':'));
    if (colon > 0 && line.left(colon).trimmed() == key) return line.mid(colon + 1).trimmed();
  }
  return {};
}

// A "kB" value of /proc/meminfo in MiB; -1 when it is missing.
int64_t MemInfoMiB(const QByteArray& key) {
  const QByteArray value = ProcValue("/proc/meminfo", key, 16384);
  bool ok = false;
  const int64_t kB = value.endsWith(" kB") ? value.chopped(3).trimmed().toLongLong(&ok) : 0;
  return ok ? kB / 1024 : -1;
}

} // namespace

QString OperatingSystemText() {
  return QStringLiteral("%1, kernel %2, %3-bit")
      .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), QString::number(QSysInfo::WordSize));
}

QString DisplayDeviceText() {
  const QDir drm(QStringLiteral("/sys/class/drm"));
  const QStringList cards = drm.entryList({QStringLiteral("card[0-9]")}, QDir::Dirs | QDir::System, QDir::Name);
  for (const QString& card : cards) {
    QFile uevent(drm.filePath(card + QStringLiteral("/device/uevent")));
    if (!uevent.open(QIODevice::ReadOnly)) continue;
    QString driver, pciId;
    for (const QByteArray& line : uevent.read(4096).split('\n')) {
      if (line.startsWith("DRIVER="))
        driver = QString::fromLatin1(line.mid(7));
      else if (line.startsWith("PCI_ID="))
        pciId = QString::fromLatin1(line.mid(7));
    }
    if (!driver.isEmpty() || !pciId.isEmpty()) return pciId.isEmpty() ? driver : driver + " (" + pciId + ")";
  }
  return QStringLiteral("unknown");
}

QString ProcessorNameText() {
  return QString::fromUtf8(ProcValue("/proc/cpuinfo", "model name", 65536));
}

bool PhysicalMemoryMiB(int64_t& available, int64_t& total) {
  available = MemInfoMiB("MemAvailable");
  total = MemInfoMiB("MemTotal");
  return available >= 0 && total >= 0;
}
