// Where a dragged tile or presentation panel lands: the rules of the drag itself (how far the mouse may wander
// before a press becomes a drag, which element may go where, the snapping of the pointer, the auto-scroll's
// zones and steps) and the target and reference found under the pointer in the lists' controls.
#pragma once

#include <QPoint>
#include <QString>

class TControl;
class TXMLElement;

// A tile is dragged into, within or out of a presentation; a presentation's panel reorders the presentations.
enum TVelmoraDragType { dtEditSequence, dtOrderSequences };

// Both coordinates differ by less than d.
bool PointsWithinDistance(QPoint a, QPoint b, int d);

// The pointer's Y snapped to the next multiple of half the thumbnail size below it; a negative Y counts as 0.
int SnapDropY(int y, int thumbnailSize);

// Whether the source element may be dropped on the target element (names compared without case): an Image or
// MOVIE onto a presentation or a list of presentations (the effective tags, or PRESENTATION(S)) or onto a
// picture or animation group; a presentation onto the effective list of presentations. Nothing else.
bool CheckDropCompatibility(const TXMLElement* source, const TXMLElement* target, const QString& tagSequence,
                            const QString& tagSequences);

// The auto-scroll of a list while something is dragged over it.
struct TAutoScrollRule {
  static constexpr int Zone = 15;                // pixels from the top or the bottom edge
  static constexpr unsigned FirstInterval = 200; // ms between the first two steps
  static constexpr unsigned LeastInterval = 100;
  static constexpr unsigned Speedup = 50; // each step shortens the interval by this while above the least
  // -1 near the top (when scrolled down), +1 near the bottom (when more can be scrolled), else 0.
  static int Direction(int y, int height, bool canScrollUp, bool canScrollDown);
  // The interval after a step.
  static unsigned Next(unsigned interval);
};

// The drop target under the pointer and the element the dropped one goes after.
struct TDropDetails {
  TXMLElement* target = nullptr;    // the presentation (a tile) or the list of presentations (a reorder)
  TXMLElement* reference = nullptr; // a tile: the item to insert after, or the presentation (insert first);
                                    // a reorder: the presentation whose place the dragged one takes
  TControl* targetControl = nullptr;
  TControl* referenceControl = nullptr;
};

// From the control under the pointer (X, Y in its client area) up to the control that holds the target: the
// first with an element, then up through the parents that hold elements; a tile drag stops at a presentation
// (a control whose parent holds presentationList). The pointer is snapped (SnapDropY), then moved half a
// panel down for a reorder (X at 5), or two thirds of a thumbnail left for a tile, so that the tile or panel
// under the pointer's nearer half is the reference. With no child there, the last child left of and above the
// point (for a reorder: above) is. noTarget (the group viewer) is never a target.
TDropDetails GetDropDetails(TControl* control, int X, int Y, TVelmoraDragType dragType, int thumbnailSize,
                            const TXMLElement* presentationList, const TControl* noTarget);
