// How a bench says whether it met its target, and the growth of a time with the size of the work, fitted as n^b.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace benchgrowth {

// The largest exponent of a growth we call linear.
constexpr double kLinear = 1.2;

inline const char* Verdict(bool met) {
  return met ? "met" : "NOT met";
}

// The exponent b of the fit t = a * n^b (least squares on the logarithms); 0 with fewer than two sizes.
inline double GrowthExponent(const std::vector<std::pair<double, double>>& sizeAndTime) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (const auto& [size, time] : sizeAndTime) {
    if (size <= 0 || time <= 0) continue;
    const double x = std::log(size), y = std::log(time);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    ++n;
  }
  const double d = n * sxx - sx * sx;
  return n < 2 || d == 0 ? 0.0 : (n * sxy - sx * sy) / d;
}

// Prints the fitted growth of the work's time with its size beside the target, and the growth between the two
// largest sizes: a fit over all sizes is led by the small ones, where a cost that grows faster shows least.
inline void PrintGrowth(const char* work, const std::vector<std::pair<double, double>>& sizeAndTime) {
  if (sizeAndTime.size() < 2) return;
  const double b = GrowthExponent(sizeAndTime);
  const double last = GrowthExponent({sizeAndTime.end() - 2, sizeAndTime.end()});
  std::printf("%s: time grows as n^%.2f, as n^%.2f between the two largest sizes (target at most n^%.1f: %s)\n", work,
              b, last, kLinear, Verdict(std::max(b, last) <= kLinear));
}

} // namespace benchgrowth
