#include "platform/ui/Gestures.h"

#include "platform/ui/Controls.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTouchEvent>
#include <QVariant>
#include <QWidget>
#include <cstdlib>

TStandardGesture TStrokeRecognizer::Release(QPoint at) {
  if (!fDown) return sgNone;
  fDown = false;
  const int dx = at.x() - fStart.x(), dy = std::abs(at.y() - fStart.y());
  if (std::abs(dx) < MinTravel || 2 * dy > std::abs(dx)) return sgNone;
  return dx < 0 ? sgLeft : sgRight;
}

namespace {
// Marks a widget that a gesture manager watches.
constexpr char kWatched[] = "velmoraGestureWatched";
} // namespace

// Sees the presses and releases over the watched control and the controls inside it: a control keeps the mouse
// made over it (TControl::KeepsMouse), so the watched control's own widget does not see those of its children.
class TGestureManager::TWatcher : public QObject {
public:
  TWatcher(TGestureManager& manager, TControl* control, QWidget* widget)
      : fManager(manager), fControl(control), fWidget(widget) {
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    widget->setProperty(kWatched, true);
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TWatcher() override {
    QCoreApplication::instance()->removeEventFilter(this);
    if (fWidget) fWidget->setProperty(kWatched, QVariant());
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::TouchBegin &&
        type != QEvent::TouchEnd)
      return false;
    auto* target = qobject_cast<QWidget*>(Watched);
    if (!fWidget || !target || (target != fWidget && !fWidget->isAncestorOf(target))) return false;
    switch (type) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(Event);
      if (e->button() == Qt::LeftButton) Started(fWidget->mapFromGlobal(e->globalPosition().toPoint()));
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(Event);
      // A control dragged (a tile on its way to another list) ends its drag with this release: no stroke.
      for (QWidget* w = target; w && w != fWidget; w = w->parentWidget())
        if (const TControl* c = FindControlOfWidget(w); c && c->Dragging()) fStroke.Cancel();
      if (e->button() == Qt::LeftButton) Ended(fWidget->mapFromGlobal(e->globalPosition().toPoint()));
      break;
    }
    default: {
      auto* e = static_cast<QTouchEvent*>(Event);
      if (e->points().size() != 1) break;
      const QPoint at = fWidget->mapFromGlobal(e->points().first().globalPosition().toPoint());
      if (type == QEvent::TouchBegin)
        Started(at);
      else
        Ended(at);
      break;
    }
    }
    return false;
  }

private:
  // A stroke that starts over a watched control within this one is that control's alone.
  void Started(QPoint at) {
    for (QWidget* w = fWidget->childAt(at); w && w != fWidget; w = w->parentWidget())
      if (w->property(kWatched).toBool()) return fStroke.Cancel();
    fStroke.Press(at);
  }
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
