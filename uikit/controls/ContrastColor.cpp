/*
 * Picks a colour readable on another: ComputeContrastColor squares each channel's share of 255,
 * then either steps each channel or weighs the three to choose light or dark. TContrastColors
 * remembers results per colour, one hash per mode.
 */
#include "uikit/controls/ContrastColor.h"

namespace {
constexpr TColor kAccentYellow = 0x57CCFD;
constexpr TColor kYellow = 0x00FFFF;

int Step(float x, float low, float middle, float high) {
  // With red's thresholds, 0.05 gives 255, 0.1 gives 192, 0.15 gives 128 and 0.2 gives 0.
  return x < low ? 255 : x < middle ? 192 : x < high ? 128 : 0;
}

TColor Remembered(QHash<TColor, TColor>& memory, TColor color, TColor light, TColor dark) {
  auto it = memory.constFind(color);
  if (it != memory.constEnd()) return *it;
  // A miss computes the colour and stores it under color.
  return memory[color] = ComputeContrastColor(color, light, dark);
}
} // namespace

TColor ComputeContrastColor(TColor color, TColor light, TColor dark) {
  auto square = [](int c) {
    const float share = float(c) / 255.0f;
    // Channel 128 gives about 0.502², so about 0.252.
    return share * share;
  };
  const float r = square(GetRValue(color)), g = square(GetGValue(color)), b = square(GetBValue(color));
  TColor result;
  if (light == dark)
    result =
        RGB(Step(r, 0.0875f, 0.1155f, 0.175f), Step(g, 0.1375f, 0.1815f, 0.275f), Step(b, 0.0625f, 0.0825f, 0.125f));
  else
    result = 0.35f * r + 0.55f * g + 0.25f * b > 0.4875f ? dark : light;
  // The swap applies in both modes.
  return result == kYellow ? kAccentYellow : result;
}

TColor TContrastColors::ContrastColor(TColor color) {
  // Passing the same value for light and dark selects the grey steps.
  return Remembered(fPlain, color, 0, 0);
}

TColor TContrastColors::ContrastColorBias(TColor color) {
  return Remembered(fBias, color, kAccentYellow, 0);
}

TColor TContrastColors::ContrastColorBiasWhite(TColor color) {
  return Remembered(fBiasWhite, color, 0xFFFFFF, 0);
}

void TContrastColors::Clear() {
  fPlain = {};
  fBias = {};
  fBiasWhite = {};
}
