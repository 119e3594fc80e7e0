#include "platform/ui/Gestures.h"

#include <cstdlib>

TStandardGesture TStrokeRecognizer::Release(QPoint at) {
  if (!fDown) return sgNone;
  fDown = false;
  const int dx = at.x() - fStart.x(), dy = std::abs(at.y() - fStart.y());
  if (std::abs(dx) < MinTravel || 2 * dy > std::abs(dx)) return sgNone;
  return dx < 0 ? sgLeft : sgRight;
}
