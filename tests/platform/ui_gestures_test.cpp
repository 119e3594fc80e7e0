// The standard strokes from synthetic presses and releases.
#include "platform/ui/Gestures.h"

#include <gtest/gtest.h>

namespace {

TEST(StrokeRecognizer, StandardStrokes) {
  const struct {
    QPoint from, to;
    TStandardGesture gesture;
  } rows[] = {
      {{300, 200}, {200, 220}, sgLeft}, {{100, 200}, {200, 180}, sgRight},
      {{300, 200}, {250, 225}, sgLeft}, // just flat enough, just long enough
      {{300, 200}, {250, 226}, sgNone}, // too steep
      {{300, 200}, {251, 200}, sgNone}, // too short
      {{100, 100}, {100, 300}, sgNone}, // straight down
  };
  for (const auto& r : rows) {
    TStrokeRecognizer s;
    s.Press(r.from);
    EXPECT_EQ(s.Release(r.to), r.gesture) << r.from.x() << "," << r.from.y() << " → " << r.to.x() << "," << r.to.y();
  }
}

TEST(StrokeRecognizer, ReleaseWithoutPressIsNoGesture) {
  TStrokeRecognizer s;
  EXPECT_EQ(s.Release(QPoint(0, 0)), sgNone);
  s.Press(QPoint(300, 0));
  EXPECT_EQ(s.Release(QPoint(0, 0)), sgLeft);
  EXPECT_EQ(s.Release(QPoint(0, 0)), sgNone); // one stroke, one gesture
}

} // namespace
