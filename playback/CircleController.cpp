/*
 * Turns absolute knob positions into signed frame counts; a jump over half the track is unwrapped
 * before dividing by the step.
 */
#include "playback/CircleController.h"

#include <algorithm>

int TCircleController::Turn(int position, int min, int max, int fullCircle) {
  int p = position;
  const int half = (max - min) / 2;
  if (fLast - p < -half)
    p -= max;
  else if (fLast - p > half)
    p += max;
  const int step = fullCircle > 0 ? std::max(1, max / fullCircle) : 1;
  const int frames = (fLast - p) / step;
  if (frames != 0) fLast = position;
  return frames;
}
