// The balloon's window: a frameless tool-tip window that never takes the focus, with its tip at the point.
#include "platform/ui/BalloonHint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kTip = 10;      // height of the tip
constexpr int kTipAt = 20;    // the tip's distance from the balloon's left edge
constexpr int kMargin = 8;    // text to border
constexpr int kMaxText = 320; // widest text line

class TBalloonWindow : public QWidget {
public:
  TBalloonWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
  }

  // Sizes the balloon to its texts and puts its tip at Point, inside the screen that holds it.
  void Place(const QString& Title, const QString& Description, QPoint Point) {
    fTitle = Title;
    fDescription = Description;
    ensurePolished(); // the font the balloon paints with
    const QRect title = QFontMetrics(TitleFont()).boundingRect(QRect(0, 0, kMaxText, 1 << 16), Qt::TextWordWrap, Title);
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, kMaxText, 1 << 16), Qt::TextWordWrap, Description);
    fTitleHeight = Title.isEmpty() ? 0 : title.height() + 4;
    // A pixel to spare on each side: wrapping the same text in exactly its measured width may break it again.
    const int width = std::max(title.width(), text.width()) + 2 * kMargin + 2;
    const int height = fTitleHeight + text.height() + 2 * kMargin + kTip + 2;
    QRect r(Point.x() - kTipAt, Point.y(), std::max(width, kTipAt + 2 * kTip), height);
    if (const QScreen* screen = QGuiApplication::screenAt(Point)) {
      const QRect area = screen->availableGeometry();
      if (r.right() > area.right()) r.moveRight(area.right());
      if (r.left() < area.left()) r.moveLeft(area.left());
    }
    fTipX = std::clamp(Point.x() - r.left(), kTip, r.width() - kTip);
    setGeometry(r);
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, kTip + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPainterPath tip;
    tip.moveTo(fTipX - kTip / 2.0, kTip + 1);
    tip.lineTo(fTipX, 0.5);
    tip.lineTo(fTipX + kTip / 2.0, kTip + 1);
    tip.closeSubpath();
    path = path.united(tip);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawPath(path);
    const QRect inner = rect().adjusted(kMargin, kTip + kMargin, -kMargin, -kMargin);
    if (!fTitle.isEmpty()) {
      p.setFont(TitleFont());
      p.drawText(inner, Qt::TextWordWrap, fTitle);
    }
    p.setFont(font());
    p.drawText(inner.adjusted(0, fTitleHeight, 0, 0), Qt::TextWordWrap, fDescription);
  }

private:
  QFont TitleFont() const {
    QFont f = font();
    f.setBold(true);
    return f;
  }

  QString fTitle, fDescription;
  int fTitleHeight = 0;
  int fTipX = kTipAt;
};

} // namespace

TBalloonHint::~TBalloonHint() {
  delete fBalloon;
}

void TBalloonHint::WsShow() {
  if (!fBalloon) fBalloon = new TBalloonWindow;
  static_cast<TBalloonWindow*>(fBalloon)->Place(fTitle, fDescription, fPoint);
  fBalloon->show();
}

void TBalloonHint::WsHide() {
  if (fBalloon) fBalloon->hide();
}

bool TBalloonHint::Showing() const {
  return fBalloon && fBalloon->isVisible();
}

QRect TBalloonHint::BoundsRect() const {
  return Showing() ? fBalloon->geometry() : QRect();
}
