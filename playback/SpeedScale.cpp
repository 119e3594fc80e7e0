/*
 * Maps a tracker value v to the rate 0.25 + kFactor·(e^(v/20·kRange) − 1) and maps a rate back
 * through the matching logarithm, rounding to the nearest value.
 */
#include "playback/SpeedScale.h"

#include <cmath>

namespace {

// 12/20 of kRange is 2.28708, the exponent used in kFactor, so v = 12 gives 0.75 + 0.25 = 1.0 and
// v = 20 gives about 4.0.
constexpr double kRange = 3.8118;
// Chosen so that the value 12 of 20 plays at 1.0.
const double kFactor = 0.75 / (std::exp(2.28708) - 1.0);

} // namespace

float SpeedToRate(int32_t speed) {
  const float grown = float(std::exp(speed / 20.0 * kRange) - 1.0);
  return float(grown * kFactor + 0.25);
}

int32_t RateToSpeed(float rate) {
  const float grown = float((rate - 0.25) / kFactor);
  const float fraction = float(std::log(grown + 1.0) / kRange);
  return int32_t(std::nearbyint(20.0 * fraction));
}
