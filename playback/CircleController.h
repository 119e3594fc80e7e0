// The rotary controller that scrubs through a movie: its knob positions, turned into frame steps. Turning
// clockwise (positions falling) steps forward; crossing the zero point counts as the short way round.
#pragma once

class TCircleController {
public:
  // The frames to step for the knob at position on a track of min..max, with fullCircle frames per turn.
  // The turn below one step carries on to the next position.
  int Turn(int position, int min, int max, int fullCircle);

private:
  int fLast = 0; // the knob's position when it last stepped
};
