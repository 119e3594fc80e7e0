// Types the movie object, its threads and the player share.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <cstdint>
#include <functional>

enum TFFMpegStatus { ffsPlay, ffsMovie, ffsFrame, ffsEOF, ffsReadComplete, ffsFrameCached, ffsSeekError, ffsSeekRewind, ffsIdle };

using TStatusCallbackMethod = std::function<void(TFFMpegStatus status)>;

// A failure of the player, with FFmpeg's error code (or -2 when a library could not be loaded).
class EFFMPeg : public Exception {
public:
  explicit EFFMPeg(int32_t ec) : Exception(QString()), errorCode(ec) {}
  EFFMPeg(const QString& msg, int32_t ec = 0) : Exception(msg), errorCode(ec) {}
  int32_t errorCode;
};

VELMORA_EXCEPTION(EFFMpegMemory, EFFMPeg)

// A timestamp no position has: larger than every real one, so it sorts as far in the future.
constexpr int64_t TSUnset = int64_t(0x7FFF000000000000);
constexpr bool isSet(int64_t ts) { return ts != TSUnset; }

enum TFFMpegFlipDirection { flipHorizontally = 1, flipVertically = 2 };
// A set of TFFMpegFlipDirection bits; the bits are SDL's flip values.
using TFFMpegFlipMode = int;

// The usable size of the player's window and the size at which the picture is drawn in it.
struct TDoubleSize {
  int aWidth = 0, aHeight = 0;
  int bWidth = 0, bHeight = 0;
};
