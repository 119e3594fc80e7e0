#include "sessions/SessionReportNames.h"

QString VelmoraReportFilename(const QString& title, const QString& heading) {
  QString name = title + QLatin1Char(' ') + heading;
  static const std::pair<char16_t, const char16_t*> kReplaced[] = {
      {u'\\', u"-"}, {u'/', u"-"}, {u'*', u"x"}, {u'>', u"]"}, {u'<', u"["}, {u'|', u"I"}, {u'?', u""}, {u':', u" "}};
  for (const auto& [from, to] : kReplaced)
    name.replace(QChar(from), QString::fromUtf16(to));
  return name.trimmed() + QStringLiteral(".pdf");
}

bool ValidEmail(const QString& s) {
  const qsizetype at = s.indexOf(u'@');
  if (at < 0) return false;
  const QString domain = s.mid(at + 1);
  const qsizetype dot = domain.indexOf(u'.');
  return dot >= 0 && dot + 2 < domain.size();
}

bool MailAddressAccepted(const QString& s) {
  if (!ValidEmail(s) || s.count(u'@') != 1 || s.startsWith(u'-')) return false;
  for (const QChar c : s)
    if (c.isSpace() || c == u'?' || c == u'&' || c == u'%' || c == u',') return false;
  return true;
}

bool IsHtmlReportFile(const QString& fileName) {
  return fileName.endsWith(QLatin1String(".html"), Qt::CaseSensitive);
}
