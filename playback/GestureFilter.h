// When a stroke over the viewer counts as a gesture: not right after a tracker moved or while one is dragged,
// not over the controls it would collide with, and during a zoom drag only when it is clearly sideways.
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

struct TGestureScene {
  // Milliseconds since a tracker last moved, by a monotonic clock; negative when none has moved.
  long long msSinceTrackerMoved = -1;
  bool trackerDragging = false;
  QPoint cursor;      // in the window's coordinates, like the rectangles
  QRect trackerStrip; // the play tracker's strip, widened by margin on every side
  int margin = 0;
  std::vector<QRect> controls; // further controls a stroke over which is no gesture
  // The control panel: no gesture below the top of the rotary controller within it.
  QRect controlPanel;
  int circleTop = 0; // within the control panel
  // A zoom drag in progress, and the cursor's offset from its press point.
  bool zoomDrag = false;
  QPoint zoomOffset;
};

// A sideways stroke during a zoom drag ends the drag, even when the stroke is then ignored.
struct TGestureVerdict {
  bool act = false, endZoom = false;
  bool operator==(const TGestureVerdict&) const = default;
};

TGestureVerdict JudgeGesture(const TGestureScene& scene);
