// Writes a picture of a control to build/tests/platform/output/<Name>.png, for a person to look at.
#pragma once

#include "tests/ScreenShot.h"

inline void SaveLayerShot(TControl* Control, const QString& Name) {
  SaveShot(ShotOf(*Control, Qt::white), QStringLiteral("platform"), Name + ".png");
}
