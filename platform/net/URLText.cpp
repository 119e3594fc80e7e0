/*
 * Address helpers: byte-wise percent-encoding of the UTF-8 form, and origins and resolution built
 * on QUrl.
 */
#include "platform/net/URLText.h"

#include <QUrl>

QString PercentEncodeURL(const QString& url) {
  static const char kHex[] = "0123456789ABCDEF";
  QString result;
  for (const char c : url.toUtf8()) {
    const auto b = static_cast<unsigned char>(c);
    // Each byte of a multi-byte character is encoded alone: "é" becomes "%C3%A9"; '%' is above
    // 0x20 and stays.
    if (b <= 0x20 || b >= 0x7F) {
      result += u'%';
      result += QChar(kHex[b >> 4]);
      result += QChar(kHex[b & 15]);
    } else {
      result += QChar(b);
    }
  }
  return result;
}

QString URLOrigin(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty()) return QString();
  const QString scheme = u.scheme().toLower();
  const int port = u.port(scheme == QStringLiteral("https") ? 443 : scheme == QStringLiteral("http") ? 80 : -1);
  return scheme + QStringLiteral("://") + u.host().toLower() + u':' + QString::number(port);
}

bool SameOrigin(const QString& a, const QString& b) {
  const QString origin = URLOrigin(a);
  // Two texts that are no absolute addresses both give empty, which counts as different.
  return !origin.isEmpty() && origin == URLOrigin(b);
}

QString ResolveURL(const QString& base, const QString& reference) {
  return QUrl(base).resolved(QUrl(reference)).toString(QUrl::FullyEncoded);
}
