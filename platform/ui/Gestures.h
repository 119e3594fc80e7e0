// The standard strokes of a mouse drag or a touch: a stroke to the left is gesture 1, to the right gesture 2.
// A stroke counts when it travels far enough sideways and stays flat enough.
#pragma once

#include "platform/ui/Classes.h"

#include <QPoint>
#include <functional>
#include <memory>

class TControl;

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
  // The press is forgotten; the next release is no gesture.
  void Cancel() { fDown = false; }

private:
  QPoint fStart;
  bool fDown = false;
};

// Watches a control's left-button drags and one-finger touches for the standard strokes and raises OnGesture
// with the gesture and where the stroke ended, in the control's coordinates. The control's own mouse handling
// goes on as before. A stroke over a watched control inside another watched one counts for the inner one only.
class TGestureManager : public TComponent {
public:
  explicit TGestureManager(TComponent* AOwner);
  ~TGestureManager() override;

  // The control watched; nothing watches none.
  void SetControl(TControl* Control);
  std::function<void(TObject* Sender, TStandardGesture Gesture, QPoint Location)> OnGesture;

private:
  class TWatcher;
  std::unique_ptr<TWatcher> fWatcher;
};
