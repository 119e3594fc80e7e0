// The speed tracker's scale: a value v on the tracker (top = fast) and the play rate it stands for. The
// mapping is exponential, 0 → 0.25, 12 → 1.0, 20 → 4.0.
#pragma once

#include <cstdint>

float SpeedToRate(int32_t speed);
// The nearest scale value of a rate (halves to the even neighbour); rates from 0.25 up.
int32_t RateToSpeed(float rate);
