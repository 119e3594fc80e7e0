/*
 * Cuts a date-time format into pieces in one pass from left to right. Quoted text is checked
 * first, then the AM/PM markers, then runs of one repeated character compared without regard to
 * case. An m run is told apart from the month by the last letter seen.
 */
#include "platform/rtl/DateTimeFormatScan.h"

namespace {

// The length of the AM/PM marker at At, or 0.
int MarkerAt(const QString& f, int at) {
  for (const char* marker : {"am/pm", "a/p", "ampm"})
    if (QStringView(f).mid(at).startsWith(QLatin1String(marker), Qt::CaseInsensitive))
      return static_cast<int>(qstrlen(marker));
  return 0;
}

} // namespace

QList<TDateTimePiece> DateTimeFormatPieces(const QString& f, bool& Twelve) {
  QList<TDateTimePiece> pieces;
  Twelve = false;
  QChar last; // the last letter, upper case
  const int n = int(f.size());
  for (int i = 0; i < n;) {
    const QChar c = f[i];
    if (c == '\'' || c == '"') {
      // A quote with no closing partner takes the rest of the format as text.
      const int end = int(f.indexOf(c, i + 1));
      pieces.append({QChar(), f.mid(i + 1, (end < 0 ? n : end) - i - 1)});
      i = end < 0 ? n : end + 1;
      continue;
    }
    if (const int marker = MarkerAt(f, i)) {
      Twelve = true;
      last = 'A';
      pieces.append({QChar('A'), f.mid(i, marker)});
      i += marker;
      continue;
    }
    QChar token = c.toUpper();
    int run = 1;
    // A run of c letters is never merged, so "cc" is two pieces of one c each.
    if (token != 'C')
      while (i + run < n && f[i + run].toUpper() == token)
        ++run;
    if (token.isLetter() && token.unicode() < 128) {
      // Only ASCII letters update last, so in "hh:mm" the ':' leaves last at H and mm becomes an N
      // run of 2.
      if (token == 'M' && last == 'H') token = 'N';
      last = token;
      // last is already A here, but an a that starts no marker is written as text.
      if (token == 'A') token = QChar(); // an a that starts no marker is text
    }
    pieces.append({token, f.mid(i, run)});
    i += run;
  }
  return pieces;
}
