// The information panels' arithmetic and choices, made without a window: the room they give up for the page
// and which user guide opens.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The heights of the information panels that stand above or below the page (nothing for one that does not).
struct TInfoHeights {
  std::optional<int> info, pres;
  bool operator==(const TInfoHeights&) const = default;
};

// The panels give up room until the page is 40 % of the area high: in proportion to their heights when both
// stand above or below it, neither below 10 % of the area.
TInfoHeights AdjustInfoHeights(int pageHeight, int areaHeight, TInfoHeights panels);

// The user guide that opens among the program folder's guides: the name that sorts last, case-blind.
QString LatestUserGuide(const QStringList& names);
