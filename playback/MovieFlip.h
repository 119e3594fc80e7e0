// The player's mirror mode for an animation: an animation drawn facing right (HORIENT "R…") is mirrored
// when the user asked for mirrored animations, one facing left ("L…") when not. The vertical flip stays.
#pragma once

#include "playback/FFMpegTypes.h"

#include <QString>

TFFMpegFlipMode MovieFlipMode(TFFMpegFlipMode current, const QString& horient, bool flipOption);
