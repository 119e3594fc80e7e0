// Our side of the playback benchmark, run in a child process of its own: the player plays the
// clip in a window of its own to the end, then steps back through the last frames. Prints one
// line of figures for the parent (see ParsePlayerFigures).
#pragma once

#include <optional>
#include <string>

struct TPlayerFigures {
  int frames = 0;
  int shown = 0;
  int dropped = 0;
  double stepMedianMs = 0;
  double stepMaxMs = 0;
};

// Exit code of a run that printed its figures but did not reach the end in three times the clip's
// length (no frame steps then: their figures are -1).
constexpr int NotAtEnd = 3;

// Exit code 0 when the clip played to its end; a failure is written to standard error.
int RunPlayer(const std::string& clip, int width, int height);
std::optional<TPlayerFigures> ParsePlayerFigures(const std::string& output);
