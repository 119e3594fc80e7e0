#include "library/lists/TextFit.h"

#include <algorithm>

QString ShortenTextFor(const QString& text, int width, const std::function<int(const QString&)>& measure) {
  if (measure(text) <= width) return text;
  const QChar ellipsis(0x2026);
  QString tooWide = text, fits;
  QString candidate = QString(ellipsis);
  for (qsizetype step = 0; step <= text.size() + 1; ++step) {
    const qsizetype keep = std::max<qsizetype>(0, fits.size() - 1 + (tooWide.size() - fits.size()) / 2);
    candidate = tooWide.left(keep) + ellipsis;
    const int w = measure(candidate);
    if (w == width || candidate.size() == fits.size()) break;
    if (w > width)
      tooWide = candidate;
    else
      fits = candidate;
  }
  return candidate;
}
