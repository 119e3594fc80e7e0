#include "platform/ui/qt/WidgetHost.h"
#include "platform/web/WebBrowser.h"

#include <QImage>
#include <QTextBrowser>

namespace {

class TBrowserWidget : public TWidgetHost<QTextBrowser> {
public:
  explicit TBrowserWidget(TWebBrowser* Browser) : TWidgetHost<QTextBrowser>(Browser), fBrowser(Browser) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    QObject::connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
      if (fControl) RunGuarded(fBrowser, [&] { fBrowser->Navigate(fBrowser->ResolveURL(url.toString())); });
    });
  }

  QVariant loadResource(int type, const QUrl& name) override {
    if (!fControl) return {};
    const QByteArray data = fBrowser->LoadResource(name.toString());
    if (data.isEmpty()) return {};
    if (type == QTextDocument::ImageResource) return QImage::fromData(data);
    return QString::fromUtf8(data);
  }

private:
  TWebBrowser* fBrowser;
};

} // namespace

QWidget* TWebBrowser::CreateWidget() {
  auto* w = new TBrowserWidget(this);
  w->setHtml(fHtml);
  return w;
}

void TWebBrowser::ShowPage() {
  if (auto* w = static_cast<QTextBrowser*>(Widget())) w->setHtml(fHtml);
}
