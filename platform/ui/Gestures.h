// The standard strokes of a mouse drag or a touch: a stroke to the left is gesture 1, to the right gesture 2.
// A stroke counts when it travels far enough sideways and stays flat enough.
#pragma once

#include <QPoint>

enum TStandardGesture : int { sgNone = 0, sgLeft = 1, sgRight = 2 };

class TStrokeRecognizer {
public:
  static constexpr int MinTravel = 50; // pixels sideways
  // The stroke may rise or fall at most one pixel for every two sideways.
  void Press(QPoint at) {
    fStart = at;
    fDown = true;
  }
  // The gesture of the stroke that ends at the point (sgNone for none, or without a press).
  TStandardGesture Release(QPoint at);

private:
  QPoint fStart;
  bool fDown = false;
};
