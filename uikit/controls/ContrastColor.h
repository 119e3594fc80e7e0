// A colour that reads well on another: for text over a coloured tile or panel.
#pragma once

#include "platform/ui/graphics/Colors.h"

#include <QHash>

// For each channel of the colour the square of its share of 255: with light equal to dark, a grey step per
// channel (255, 192, 128 or 0 by its thresholds); otherwise dark on a bright colour and light on a dim one.
// Yellow comes out as the accent yellow $57CCFD.
TColor ComputeContrastColor(TColor color, TColor light, TColor dark);

// The three contrast colours the window uses, each remembered per colour once computed.
class TContrastColors {
public:
  TColor ContrastColor(TColor color);          // grey steps
  TColor ContrastColorBias(TColor color);      // the accent yellow or black
  TColor ContrastColorBiasWhite(TColor color); // white or black
  // Forgets every remembered colour and gives back the memory; later calls compute afresh.
  void Clear();

private:
  QHash<TColor, TColor> fPlain, fBias, fBiasWhite;
};
