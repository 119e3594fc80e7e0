/*
 * Turns the update server's reply body into the lines that matter, builds the query text sent with
 * the check, and derives a folder and the update credentials from given texts. ReplyLines uses
 * SplitReplyFields to drop lines of two or three fields. The other functions stand alone and keep
 * no shared state.
 */
#include "online/UpdateReply.h"

#include <QCryptographicHash>
#include <QRegularExpression>

QStringList SplitReplyFields(const QString& line) {
  // A line without "!" gives one field, so "abc" is kept by ReplyLines, while "a!b" (2 fields) is
  // dropped.
  return line.isEmpty() ? QStringList() : line.split(u'!');
}

QStringList ReplyLines(const QByteArray& body, int maxLines) {
  // Each "<BR>" becomes a line end before the split, so "x<br/>y" gives the two lines "x" and "y".
  static const QRegularExpression breaks(QStringLiteral("<BR/?>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
  const QString text = QString::fromUtf8(body).replace(breaks, QStringLiteral("\r\n"));
  QStringList lines;
  for (const QString& line : text.split(lineEnds)) {
    // Only kept lines count toward maxLines, since skipped lines never reach the append.
    if (lines.size() >= maxLines) break;
    if (line.isEmpty() || line.startsWith(u'<') || line.startsWith(u'#')) continue;
    const qsizetype fields = SplitReplyFields(line).size();
    if (fields == 2 || fields == 3) continue;
    lines.append(line);
  }
  return lines;
}

QString CheckQuery(const QList<QPair<QString, QString>>& pairs) {
  QStringList joined;
  for (const auto& [name, value] : pairs) {
    // A pair with an empty value is left out whole, name included.
    if (value.isEmpty()) continue;
    QString pair = name + u'=' + value;
    const bool quote = std::any_of(pair.begin(), pair.end(), [](QChar c) {
      return c == u' ' || c == u'"' || c == u'&' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
    // Example: q with value say "hi" gives q=say "hi"; its blank forces quoting, giving "q=say
    // ""hi""".
    if (quote) pair = u'"' + pair.replace(u'"', QStringLiteral("\"\"")) + u'"';
    joined.append(pair);
  }
  return joined.join(u'&');
}

QString URLFolder(const QString& address) {
  // Whichever separator comes last wins: "a/b\c" gives index 3 and so "a/b\"; with neither, both
  // are -1.
  const qsizetype at = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\'));
  return at < 0 ? QString() : address.left(at + 1);
}

QPair<QString, QString> UpdateCredentials(const QString& product, const QString& version, const QString& date) {
  const QByteArray digest =
      QCryptographicHash::hash((product + u'|' + version + u'|' + date).toUtf8(), QCryptographicHash::Sha256);
  // The first 32 hex digits are the first 16 bytes of the SHA-256 of "product|version|date", in
  // lowercase hex.
  return {product, QString::fromLatin1(digest.toHex().left(32))};
}
