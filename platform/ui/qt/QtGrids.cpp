// The toolkit side of the grids: the grid paints itself; its vertical bar is a scroll bar child at the
// right edge, which leaves the wheel to the grid.
#include "platform/ui/Grids.h"
#include "platform/ui/qt/WidgetHost.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

class TGridScrollBar : public QScrollBar {
public:
  using QScrollBar::QScrollBar;

protected:
  void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

} // namespace

QWidget* TDrawGrid::CreateWidget() {
  auto* w = new TWidgetHost<QWidget>(this);
  auto* bar = new TGridScrollBar(Qt::Vertical, w);
  bar->setFocusPolicy(Qt::NoFocus);
  QObject::connect(bar, &QScrollBar::valueChanged, w, [this, bar](int pos) {
    if (!bar->property("syncing").toBool()) RunGuarded(this, [&] { ScrollBarMoved(pos); });
  });
  return w;
}

void TDrawGrid::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSyncScrollBar();
}

void TDrawGrid::WsSyncScrollBar() {
  auto* w = WidgetOf(this);
  auto* bar = w ? w->findChild<QScrollBar*>() : nullptr;
  if (!bar) return;
  bar->setProperty("syncing", true);
  bar->setGeometry(ClientWidth(), 0, Width() - ClientWidth(), Height());
  bar->setRange(fCustomBar ? fBarMin : 0, BarMaxPos());
  bar->setPageStep(std::max(fCustomBar ? fBarPage : VisibleRowCount(), 1));
  bar->setValue(fBarPos);
  bar->setVisible(VertScrollBarShown());
  bar->setProperty("syncing", false);
}
