// Which way the main window's player shows a movie: a movie is mirrored left to right when its orientation and the
// option to flip the movies disagree about the side it faces.
#pragma once

#include "playback/FFMpegTypes.h"

#include <QString>

// The flip for a movie of this orientation ("R…" or "L…", any case; anything else faces neither way): the current
// flip with flipHorizontally when the movie faces right and the option is on, or faces left and the option is off,
// and without it otherwise; flipVertically stays as it is.
TFFMpegFlipMode MovieFlipMode(TFFMpegFlipMode current, const QString& orientation, bool flipOption);
