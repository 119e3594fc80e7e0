/*
 * Checks vetoes in order: a tracker moved under a second ago or being dragged, the cursor in the
 * margin-widened strip or in a control, then a zoom drag not clearly sideways; any veto returns
 * neither act nor endZoom.
 */
#include "playback/GestureFilter.h"

#include <cstdlib>

namespace {

// All bounds exclusive.
bool Within(const QRect& r, QPoint p) {
  return !r.isNull() && p.x() > r.left() && p.x() < r.left() + r.width() && p.y() > r.top() &&
         p.y() < r.top() + r.height();
}

} // namespace

TGestureVerdict JudgeGesture(const TGestureScene& s) {
  if (s.msSinceTrackerMoved >= 0 && s.msSinceTrackerMoved < 1000) return {};
  if (s.trackerDragging) return {};
  if (!s.trackerStrip.isNull() && Within(s.trackerStrip.adjusted(-s.margin, -s.margin, s.margin, s.margin), s.cursor))
    return {};
  for (const QRect& r : s.controls)
    if (Within(r, s.cursor)) return {};
  // An offset of (30, 6) gives 30 < 36, so it is not sideways enough.
  if (s.zoomDrag && std::abs(s.zoomOffset.x()) < 6 * std::abs(s.zoomOffset.y())) return {};
  TGestureVerdict v;
  v.endZoom = s.zoomDrag;
  const QPoint inPanel = s.cursor - s.controlPanel.topLeft();
  // The panel's bounds are exclusive, as in Within.
  v.act = s.controlPanel.isNull() || !(inPanel.x() > 0 && inPanel.x() < s.controlPanel.width() &&
                                       inPanel.y() > s.circleTop && inPanel.y() < s.controlPanel.height());
  return v;
}
