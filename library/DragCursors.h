// The cursors of a drag in the screen's cursor table, made from the dragged picture framed in a colour: 1 green
// (may drop), 2 red (may not drop), 3 red and crossed corner to corner (taken out), 4 and 5 yellow.
#pragma once

#include <QImage>
#include <QPoint>

constexpr int kDragCursorCount = 5;
enum TDragCursor : int { dcMayDrop = 1, dcMayNotDrop = 2, dcRemove = 3 };

// The picture of cursor number (1 to 5) for a dragged picture and a frame that wide.
QImage DragCursorPicture(const QImage& picture, int number, int frame);
// Puts the five cursors into the screen's table, each with the hot spot (scaled with the picture by scale).
void MakeDragCursors(const QImage& picture, int frame, QPoint hotSpot, double scale);
// Takes all five out of the table again.
void FreeDragCursors();
