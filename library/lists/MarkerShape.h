// The tag shape of a tile in a user presentation, drawn from the item's MARKER text.
#pragma once

#include <QString>

class TControl;
class TSarnShape;

// Shows the tag as the text says, a quarter of the thumbnail's width and height in the named corner of it and
// anchored to that corner, so that it stays there when the tile is resized; an empty text hides it.
void SetMarkerShape(TSarnShape* shape, const TControl* thumbnail, const QString& config);
