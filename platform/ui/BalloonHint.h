// A balloon with a title and a description, shown at a point of the screen for a while. It never takes
// the focus.
#pragma once

#include "platform/ui/Classes.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;
class TTimer;

class TBalloonHint : public TComponent {
public:
  explicit TBalloonHint(TComponent* AOwner);
  ~TBalloonHint() override;

  const QString& Title() const { return fTitle; }
  void SetTitle(const QString& Value) { fTitle = Value; }
  const QString& Description() const { return fDescription; }
  void SetDescription(const QString& Value) { fDescription = Value; }
  // Milliseconds from ShowHint until the balloon shows.
  int Delay() const { return fDelay; }
  void SetDelay(int Value) { fDelay = Value; }
  // Milliseconds the balloon stays; -1: until HideHint.
  int HideAfter() const { return fHideAfter; }
  void SetHideAfter(int Value) { fHideAfter = Value; }

  // Shows the balloon with its tip at Point (screen coordinates) once Delay has passed; a second call
  // before that starts the delay again, for the new point.
  void ShowHint(QPoint Point);
  void HideHint();
  bool Showing() const;
  // The balloon's place and size on the screen while it shows.
  QRect BoundsRect() const;

private:
  // The delay is over: the balloon shows, and its stay begins.
  void Appear();
  // The toolkit side (platform/ui/qt).
  void WsShow();
  void WsHide();
  QString fTitle, fDescription;
  int fDelay = 500;
  int fHideAfter = -1;
  QPoint fPoint;
  TTimer* fDelayTimer;
  TTimer* fHideTimer;
  QWidget* fBalloon = nullptr;
};
