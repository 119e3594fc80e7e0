/*
 * Moves a window rectangle onto a work area, first shrinking it to fit unless KeepSize is set.
 */
#include "platform/ui/WorkArea.h"

#include <algorithm>

QRect FitToWorkArea(const QRect& Window, const QRect& Work, bool KeepSize) {
  if (Work.isEmpty()) return Window;
  const int w = KeepSize ? Window.width() : std::min(Window.width(), Work.width());
  const int h = KeepSize ? Window.height() : std::min(Window.height(), Work.height());
  // The max comes last, so a window wider than the area keeps its left edge at the area's left
  // edge.
  return QRect(std::max(Work.left(), std::min(Window.left(), Work.left() + Work.width() - w)),
               std::max(Work.top(), std::min(Window.top(), Work.top() + Work.height() - h)), w, h);
}
