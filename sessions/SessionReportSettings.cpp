/*
 * Looks up and applies the defaults of kSessionConfigAttributes, and derives the header text
 * colour and data-folder paths.
 */
#include "sessions/SessionReportSettings.h"

#include "foundation/xml/XMLModel.h"

QString SessionConfigDefault(const QString& attribute) {
  for (const TSessionConfigAttribute& a : kSessionConfigAttributes)
    if (attribute == QLatin1String(a.name)) return QString::fromLatin1(a.defaultValue);
  // An unknown attribute gets an empty default.
  return {};
}

void ApplyConfigDefaults(TXMLElement* xml, bool fill) {
  for (const TSessionConfigAttribute& a : kSessionConfigAttributes) {
    const QString name = QString::fromLatin1(a.name), def = QString::fromLatin1(a.defaultValue);
    const QString value = xml->GetAttribute(name);
    // With fill an empty value counts as absent; without it only a present value exactly equal to
    // its default is cleared.
    if (fill && value.isEmpty())
      xml->SetAttribute(name, def);
    else if (!fill && xml->hasAttribute(name) && value == def)
      xml->clearAttribute(name);
  }
}

TColor HeaderTextColor(TColor band) {
  const double light = GetRValue(band) * 1.0 + GetGValue(band) * 0.587 + GetBValue(band) * 0.299;
  return light > 128 ? clBlack : clWhite;
}

QString ExpandBaseDir(const QString& fileName, const QString& baseDir) {
  static const QString kBaseDir = QStringLiteral("%BASEDIR%");
  // Only the leading prefix is swapped, with no separator added: "%BASEDIR%Velmora.png" with
  // "/data/" gives "/data/Velmora.png".
  return fileName.startsWith(kBaseDir) ? baseDir + fileName.mid(kBaseDir.size()) : fileName;
}
