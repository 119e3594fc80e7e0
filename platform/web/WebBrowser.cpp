#include "platform/web/WebBrowser.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/ShellOpen.h"

#include <QUrl>
#include <optional>

namespace {

// The bytes of a local file of at most the page limit; none when it cannot be read or is larger.
std::optional<QByteArray> readLocalFile(const QUrl& url) {
  try {
    return ReadFileBytes(url.toLocalFile(), TWebBrowser::kMaxPageBytes);
  } catch (const EStreamError&) {
    return std::nullopt;
  }
}

} // namespace

TWebBrowser::TWebBrowser(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
}

QString TWebBrowser::ResolveURL(const QString& URL) const {
  const QUrl url(URL);
  if (!url.isRelative()) return URL;
  if (URL.startsWith('/')) return QUrl::fromLocalFile(URL).toString(); // a path
  if (fLocation.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) return {};
  return QUrl(fLocation).resolved(url).toString();
}

void TWebBrowser::Navigate(const QString& URL) {
  bool cancel = false;
  if (OnBeforeNavigate2) OnBeforeNavigate2(this, URL, cancel);
  if (cancel) return;
  if (URL.isEmpty() || URL.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
    LoadFromString(QString());
    return;
  }
  const QUrl url(ResolveURL(URL));
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
    ShellOpen(url.toString());
    return;
  }
  if (!url.isLocalFile()) return; // no page of ours: the before-navigate handler had its say
  if (const auto page = readLocalFile(url)) LoadFromString(QString::fromUtf8(*page), url.toString());
}

void TWebBrowser::LoadFromString(const QString& html, const QString& location) {
  fHtml = html;
  fLocation = location;
  ShowPage();
}

QByteArray TWebBrowser::LoadResource(const QString& URL) const {
  QByteArray data;
  if (OnLoadResource && OnLoadResource(const_cast<TWebBrowser*>(this), URL, data)) return data;
  if (URL.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
    const qsizetype comma = URL.indexOf(',');
    if (comma < 0) return {};
    const QString head = URL.mid(5, comma - 5);
    // The view hands the address on percent-encoded: the line breaks of a long base64 text come as "%0D%0A",
    // whose letters would otherwise be read as data.
    const QByteArray body = QByteArray::fromPercentEncoding(URL.mid(comma + 1).toLatin1());
    return head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive) ? QByteArray::fromBase64(body) : body;
  }
  const QUrl url(ResolveURL(URL));
  return url.isLocalFile() ? readLocalFile(url).value_or(QByteArray()) : QByteArray();
}
