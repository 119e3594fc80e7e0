/*
 * Puts a coloured marker shape on a corner of a thumbnail; the parsed marker text picks the shape,
 * colour and corner, and the corner sets the bounds and anchors.
 */
#include "library/lists/MarkerShape.h"

#include "library/Markers.h"
#include "uikit/controls/SarnShape.h"

namespace {
// msCircle, like any value not listed, falls through to a circle.
TSarnShapeType ShapeType(TMarkerShape shape) {
  switch (shape) {
  case msSquare:
    return TSarnShapeType::sstSquare;
  case msNWTriangle:
    return TSarnShapeType::sstNWTriangle;
  case msNETriangle:
    return TSarnShapeType::sstNETriangle;
  case msSETriangle:
    return TSarnShapeType::sstSETriangle;
  case msSWTriangle:
    return TSarnShapeType::sstSWTriangle;
  case msCircle:
    break;
  }
  return TSarnShapeType::sstCircle;
}
} // namespace

void SetMarkerShape(TSarnShape* shape, const TControl* thumbnail, const QString& config) {
  if (!shape) return;
  const TItemMarker marker = MarkerFromText(config);
  // Without a thumbnail there is nothing to size the shape by, so it is hidden as for a marker not
  // shown.
  if (!marker.shown || !thumbnail) {
    shape->Hide();
    return;
  }
  shape->SetShape(ShapeType(marker.shape));
  shape->Pen()->SetColor(TColor(marker.color));
  shape->Brush()->SetColor(TColor(marker.color));
  // Example: a 96 by 64 thumbnail at left 10 with a bottom-right corner gives a 24 by 16 shape at
  // left 82.
  const int w = thumbnail->Width() / 4, h = thumbnail->Height() / 4;
  const bool right = marker.corner == mcTopRight || marker.corner == mcBottomRight;
  const bool bottom = marker.corner == mcBottomLeft || marker.corner == mcBottomRight;
  shape->SetAnchors(TAnchors((right ? akRight : akLeft) | (bottom ? akBottom : akTop)));
  shape->SetBounds(right ? thumbnail->Left() + thumbnail->Width() - w : thumbnail->Left(),
                   bottom ? thumbnail->Top() + thumbnail->Height() - h : thumbnail->Top(), w, h);
  shape->Show();
}
