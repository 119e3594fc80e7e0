#include "platform/sys/VersionInfo.h"

#include <QFileInfo>

TFileVersion BuildFileVersion() {
  return {VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR, VELMORA_VERSION_RELEASE, VELMORA_VERSION_BUILD};
}

TStringList VersionStringTable(const QString& programFile) {
  const TFileVersion v = BuildFileVersion();
  const QString number = QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
  const QFileInfo program(programFile);
  TStringList t;
  t.Add("CompanyName=Norvane");
  t.Add("ProductName=Velmora");
  t.Add("FileDescription=" + program.completeBaseName());
  t.Add("FileVersion=" + number);
  t.Add("ProductVersion=" + number);
  t.Add(QString::fromUtf8("LegalCopyright=Copyright \u00A9 Norvane"));
  t.Add("InternalName=" + program.completeBaseName());
  t.Add("OriginalFilename=" + program.fileName());
  return t;
}
