#include "platform/sys/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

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
