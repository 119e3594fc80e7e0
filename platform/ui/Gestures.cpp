#include "platform/ui/Gestures.h"

#include "platform/ui/Controls.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTouchEvent>
#include <QWidget>
#include <cstdlib>

TStandardGesture TStrokeRecognizer::Release(QPoint at) {
  if (!fDown) return sgNone;
  fDown = false;
  const int dx = at.x() - fStart.x(), dy = std::abs(at.y() - fStart.y());
  if (std::abs(dx) < MinTravel || 2 * dy > std::abs(dx)) return sgNone;
  return dx < 0 ? sgLeft : sgRight;
}

class TGestureManager::TWatcher : public QObject {
public:
  TWatcher(TGestureManager& manager, TControl* control, QWidget* widget)
      : fManager(manager), fControl(control), fWidget(widget) {
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    widget->installEventFilter(this);
  }
  ~TWatcher() override {
    if (fWidget) fWidget->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(Event);
      if (e->button() == Qt::LeftButton) fStroke.Press(e->position().toPoint());
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(Event);
      if (e->button() == Qt::LeftButton) Ended(e->position().toPoint());
      break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchEnd: {
      auto* e = static_cast<QTouchEvent*>(Event);
      if (e->points().size() != 1) break;
      const QPoint at = e->points().first().position().toPoint();
      if (Event->type() == QEvent::TouchBegin)
        fStroke.Press(at);
      else
        Ended(at);
      break;
    }
    default:
      break;
    }
    return false;
  }

private:
  void Ended(QPoint at) {
    const TStandardGesture gesture = fStroke.Release(at);
    if (gesture != sgNone && fManager.OnGesture) fManager.OnGesture(fControl, gesture, at);
  }

  TGestureManager& fManager;
  TControl* fControl;
  QPointer<QWidget> fWidget;
  TStrokeRecognizer fStroke;
};

TGestureManager::TGestureManager(TComponent* AOwner) : TComponent(AOwner) {}

TGestureManager::~TGestureManager() = default;

void TGestureManager::SetControl(TControl* Control) {
  fWatcher.reset();
  if (!Control) return;
  Control->HandleNeeded();
  fWatcher = std::make_unique<TWatcher>(*this, Control, WidgetOf(Control));
}
