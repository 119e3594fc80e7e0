#include "platform/ui/qt/WidgetHost.h"
#include "platform/web/WebBrowser.h"

#include <QImage>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <algorithm>
#include <cmath>

namespace {

class TBrowserWidget : public TWidgetHost<QTextBrowser> {
public:
  explicit TBrowserWidget(TWebBrowser* Browser) : TWidgetHost<QTextBrowser>(Browser), fBrowser(Browser) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // A page fills its panel edge to edge, as in a browser; the panel draws any border.
    setFrameShape(QFrame::NoFrame);
    QObject::connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
      // The link as the page writes it: the toolkit's address lowers the case of a command in the host part.
      const QString link = !fPressedLink.isEmpty() && QUrl(fPressedLink) == url ? fPressedLink : url.toString();
      if (fControl) RunGuarded(fBrowser, [&] { fBrowser->Navigate(fBrowser->ResolveURL(link)); });
    });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    fPressedLink = anchorAt(e->position().toPoint());
    TWidgetHost<QTextBrowser>::mouseReleaseEvent(e);
    fPressedLink.clear();
  }

  QVariant loadResource(int type, const QUrl& name) override {
    if (!fControl) return {};
    const QByteArray data = fBrowser->LoadResource(name.toString());
    if (data.isEmpty()) return {};
    if (type == QTextDocument::ImageResource) return fitted(QImage::fromData(data));
    return QString::fromUtf8(data);
  }

private:
  // Pages ask for pictures no wider than the view ("max-width: 100%"), which the toolkit's view does not read
  // from a stylesheet: a wider picture is scaled down to the view's width as it is loaded.
  QImage fitted(const QImage& image) const {
    // The page's margins (the body's become every block's) take their share of the width.
    qreal margins = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
      margins = std::max(margins, b.blockFormat().leftMargin() + b.blockFormat().rightMargin());
    const int room = viewport()->width() - int(2 * document()->documentMargin() + margins);
    if (image.isNull() || room <= 0 || image.width() <= room) return image;
    return image.scaledToWidth(room, Qt::SmoothTransformation);
  }

  TWebBrowser* fBrowser;
  QString fPressedLink;
};

} // namespace

namespace {

void SetPageColor(QTextBrowser* w, TColor color) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  w->setPalette(palette);
}

} // namespace

QWidget* TWebBrowser::CreateWidget() {
  auto* w = new TBrowserWidget(this);
  SetPageColor(w, Color());
  w->setHtml(fHtml);
  return w;
}

void TWebBrowser::ColorChanged() {
  TWinControl::ColorChanged();
  if (auto* w = WidgetOf<QTextBrowser>(this)) SetPageColor(w, Color());
}

int TWebBrowser::ContentHeight() const {
  auto* w = WidgetOf<QTextBrowser>(this);
  return w ? int(std::ceil(w->document()->size().height())) + 2 * w->frameWidth() : 0;
}

void TWebBrowser::ShowPage() {
  if (auto* w = WidgetOf<QTextBrowser>(this)) w->setHtml(fHtml);
}
