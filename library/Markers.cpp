/*
 * Converts a TItemMarker to and from its MARKER text "corner:$colour:shape". Both directions share
 * the two name tables, whose positions match the enum values, so an enum indexes its name and a
 * matched position casts back to the enum.
 */
#include "library/Markers.h"

#include "platform/rtl/SysUtils.h"

#include <QStringList>

namespace {
// Order must follow TMarkerCorner and TMarkerShape, since both functions treat a position here and
// an enum value as the same number.
const char* const kCorners[] = {"TL", "TR", "BL", "BR"};
const char* const kShapes[] = {"Circle", "Square", "NWTriangle", "NETriangle", "SETriangle", "SWTriangle"};
constexpr uint32_t kDefaultColor = 0x57CCFD;
} // namespace

QString MarkerToText(const TItemMarker& marker) {
  // A hidden marker writes nothing at all, so its corner, colour and shape are lost.
  if (!marker.shown) return QString();
  // IntToHex pads to eight digits, so every shown colour is written as '$' followed by eight hex
  // digits.
  return QString::fromLatin1(kCorners[marker.corner]) + ":$" + IntToHex(marker.color, 8) + ":" +
         QString::fromLatin1(kShapes[marker.shape]);
}

TItemMarker MarkerFromText(const QString& text) {
  TItemMarker m;
  if (text.isEmpty()) return m;
  m.shown = true;
  // value() yields an empty string for a missing field, which matches no name, so a short text
  // keeps the defaults for the fields it lacks.
  const QStringList parts = text.split(':');
  for (int c = 0; c < 4; ++c)
    if (parts.value(0) == QLatin1String(kCorners[c])) m.corner = TMarkerCorner(c);
  for (int s = 0; s < 6; ++s)
    if (parts.value(2) == QLatin1String(kShapes[s])) m.shape = TMarkerShape(s);
  const QString colour = parts.value(1);
  int64_t value = 0;
  // Only text that starts with '$', parses, and lies in 0..0xFFFFFFFF is taken; anything else
  // gives kDefaultColor.
  m.color = colour.startsWith('$') && TryStrToInt64(colour, value) && value >= 0 && value <= 0xFFFFFFFFLL
                ? uint32_t(value)
                : kDefaultColor;
  return m;
}
