// The tag an item carries in a user presentation: its MARKER attribute "corner:$colour:shape",
// e.g. "BR:$000000FF:Square". An empty text means no tag.
#pragma once

#include <QString>
#include <cstdint>

enum TMarkerCorner { mcTopLeft, mcTopRight, mcBottomLeft, mcBottomRight };
enum TMarkerShape { msCircle, msSquare, msNWTriangle, msNETriangle, msSETriangle, msSWTriangle };

struct TItemMarker {
  bool shown = false;
  TMarkerCorner corner = mcTopLeft;
  uint32_t color = 0x57CCFD; // a TColor, $BBGGRR
  TMarkerShape shape = msCircle;
};

// The MARKER text of a tag; "" when it is not shown.
QString MarkerToText(const TItemMarker& marker);
// Reads a MARKER text: "" hides the tag; an unknown shape is a circle, an unknown corner top left,
// an unreadable colour $57CCFD.
TItemMarker MarkerFromText(const QString& text);
