/*
 * Builds and checks the texts the session report hands out: a PDF file name from title and
 * heading, mail addresses at two strictnesses (the stricter first requires the looser), the export
 * kind from the file ending, and a title wrapped as its own direction unit. Each function works
 * only on the strings it is given.
 */
#include "sessions/SessionReportNames.h"

#include <algorithm>
#include <vector>

QString VelmoraReportFilename(const QString& title, const QString& heading) {
  QString name = title + QLatin1Char(' ') + heading;
  // Each pair replaces every occurrence of its character; '?' is dropped and ':' becomes a blank,
  // so title "A: b/c?" with heading "H" gives "A  b-c H.pdf" after trimming.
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

QString IsolatedTitle(const QString& title) {
  // Embeddings and overrides end with U+202C, isolates with U+2069.
  const auto opensEmbedding = [](char16_t c) { return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E; };
  const auto opensIsolate = [](char16_t c) { return c >= 0x2066 && c <= 0x2068; };
  constexpr char16_t kPopEmbedding = 0x202C, kPopIsolate = 0x2069, kFirstStrongIsolate = 0x2068;
  bool marked = false;
  std::vector<char16_t> open; // the closing mark of each mark still open, innermost last
  QString result;
  for (const QChar ch : title) {
    const char16_t c = ch.unicode();
    if (opensEmbedding(c) || opensIsolate(c)) {
      marked = true;
      open.push_back(opensIsolate(c) ? kPopIsolate : kPopEmbedding);
    } else if (c == kPopEmbedding) {
      marked = true;
      // A pop with no embedding innermost is left out of the result, so it cannot end direction
      // set by the text around the title.
      if (open.empty() || open.back() != kPopEmbedding) continue; // closes nothing of the title's
      open.pop_back();
    } else if (c == kPopIsolate) {
      marked = true;
      const auto isolate = std::find(open.rbegin(), open.rend(), kPopIsolate);
      if (isolate == open.rend()) continue;
      open.erase(std::prev(isolate.base()), open.end()); // it ends the embeddings inside it too
    }
    result += ch;
  }
  if (!marked) return title;
  // Marks still open are closed innermost first, before the whole title is wrapped in a
  // first-strong isolate and its pop.
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    result += QChar(*it);
  return QChar(kFirstStrongIsolate) + result + QChar(kPopIsolate);
}
