/*
 * Fits captions to a width through the caller's measuring function: WrapCaption fills lines word
 * by word and passes each line, and the rest of the text, to ShortenTextFor.
 */
#include "library/lists/TextFit.h"

#include <algorithm>

QString ShortenTextFor(const QString& text, int width, const std::function<int(const QString&)>& measure) {
  if (measure(text) <= width) return text;
  const QChar ellipsis(0x2026);
  QString tooWide = text, fits;
  QString candidate = QString(ellipsis);
  for (qsizetype step = 0; step <= text.size() + 1; ++step) {
    // The next prefix length lies halfway between the prefix that fits and the one too wide; with
    // nothing fitting yet and a 20-character text, keep is 9.
    const qsizetype keep = std::max<qsizetype>(0, fits.size() - 1 + (tooWide.size() - fits.size()) / 2);
    candidate = tooWide.left(keep) + ellipsis;
    const int w = measure(candidate);
    // A candidate as long as the last fitting one means the halves have met.
    if (w == width || candidate.size() == fits.size()) break;
    if (w > width)
      tooWide = candidate;
    else
      fits = candidate;
  }
  return candidate;
}

QStringList WrapCaption(const QString& text, int width, int maxLines,
                        const std::function<int(const QString&)>& measure) {
  const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList lines;
  qsizetype next = 0;
  while (next < words.size() && lines.size() < maxLines) {
    // The last allowed line takes every remaining word, so extra words end in an ellipsis and are
    // not dropped.
    if (lines.size() == maxLines - 1) {
      lines << ShortenTextFor(words.mid(next).join(QLatin1Char(' ')), width, measure);
      break;
    }
    QString line = words[next++];
    while (next < words.size() && measure(line + QLatin1Char(' ') + words[next]) <= width)
      line += QLatin1Char(' ') + words[next++];
    lines << ShortenTextFor(line, width, measure);
  }
  return lines;
}
