/*
 * Sets or clears only the horizontal bit by HORIENT's first letter, in either case; an empty
 * HORIENT clears it.
 */
#include "playback/MovieFlip.h"

TFFMpegFlipMode MovieFlipMode(TFFMpegFlipMode current, const QString& horient, bool flipOption) {
  const QString side = horient.toUpper();
  const bool mirror = flipOption ? side.startsWith(QLatin1Char('R')) : side.startsWith(QLatin1Char('L'));
  return mirror ? (current | flipHorizontally) : (current & ~flipHorizontally);
}
