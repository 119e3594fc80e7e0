// The session report's settings: the attributes of the SESSIONCONFIG element with their defaults, and the
// rules the configuration dialog and the report share.
#pragma once

#include "platform/ui/graphics/ColorText.h"

#include <QString>

class TXMLElement;

struct TSessionConfigAttribute {
  const char* name;
  const char* defaultValue;
};

// In the order the dialog reads and writes them.
inline constexpr TSessionConfigAttribute kSessionConfigAttributes[] = {
    {"CFG_TITLE", "Velmora Session Report"},
    {"CFG_INCLUDEDATE", "Y"},
    {"CFG_INCLUDETIME", "Y"},
    {"CFG_INTRODUCTION", "Introduction"},
    {"CFG_ITEMSHOWN", "Item Shown"},
    {"CFG_DESCRIPTION", "Description"},
    {"CFG_HEADERCOLOR", "$00FFF5E2"},
    {"CFG_HEADERTEXTCOLOR", "$00"},
    {"CFG_ANIMATION", "Animation"},
    {"CFG_PICTURE", "Picture"},
    {"CFG_CONCLUSION", "Conclusion"},
    {"CFG_LOGOFILE", "!"},
    {"CFG_LOGOTYPE", "0"},
};

QString SessionConfigDefault(const QString& attribute);

// fill: every attribute that is absent or empty gets its default; otherwise every attribute that equals its
// default (with case) is removed, so that only the changes are kept.
void ApplyConfigDefaults(TXMLElement* xml, bool fill);

// The heading text on a band of this colour: black on a light band, else white. Red weighs most here.
TColor HeaderTextColor(TColor band);

// "%BASEDIR%" at the start of a file name stands for the data folder.
QString ExpandBaseDir(const QString& fileName, const QString& baseDir);

// The logo types of the report.
enum TReportLogoType { rltYourLogo = 0, rltNoLogo = 1, rltVelmoraLogo = 2 };
inline const QString kVelmoraLogoFile = QStringLiteral("%BASEDIR%Velmora.png");
inline const QString kYourLogoFile = QStringLiteral("%BASEDIR%Your Logo.png");
