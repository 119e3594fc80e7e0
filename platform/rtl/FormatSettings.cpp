#include "platform/rtl/FormatSettings.h"

#include <algorithm>

namespace {

// Qt's "h" is on the 12-hour clock only in a format that holds an AM/PM marker.
bool HasAmPmMarker(const QString& qt) {
  bool quoted = false;
  for (const QChar c : qt) {
    if (c == '\'')
      quoted = !quoted;
    else if (!quoted && (c == 'a' || c == 'A'))
      return true;
  }
  return false;
}

// A Qt date or time format in the Windows locale notation.
QString WindowsNotation(const QString& qt) {
  const bool twelveHour = HasAmPmMarker(qt);
  QString out;
  bool quoted = false;
  const int n = int(qt.size());
  for (int i = 0; i < n;) {
    const QChar c = qt[i];
    if (c == '\'' || quoted) { // quoted text ("''" a quote) reads the same in both notations
      if (c == '\'') quoted = !quoted;
      out += c;
      ++i;
      continue;
    }
    int j = i;
    while (j < n && qt[j] == c)
      ++j;
    const int run = j - i;
    switch (c.unicode()) {
    case 'd':
    case 'M': out += QString(std::min(run, 4), c); break;
    case 'y': out += run >= 4 ? QStringLiteral("yyyy") : run >= 2 ? QStringLiteral("yy") : QStringLiteral("y"); break;
    case 'h': out += QString(std::min(run, 2), twelveHour ? QChar('h') : QChar('H')); break;
    case 'H':
    case 'm':
    case 's': out += QString(std::min(run, 2), c); break;
    case 'a':
    case 'A': // "AP", "ap", "A" or "a"
      out += QStringLiteral("tt");
      if (j < n && (qt[j] == 'p' || qt[j] == 'P')) ++j;
      break;
    case 't': // the time zone, with brackets around it and the blank or comma that parts it from the time
      if (j < n && ((out.endsWith('(') && qt[j] == ')') || (out.endsWith('[') && qt[j] == ']'))) {
        out.chop(1);
        ++j;
      }
      if (!out.isEmpty() && out.back().isSpace()) {
        out.chop(1);
        if (out.endsWith(',')) out.chop(1);
      } else if (j < n && qt[j].isSpace())
        ++j;
      break;
    case 'z': break; // milliseconds
    default: // other Latin letters would read as pictures: quoted
      out += c.unicode() < 128 && c.isLetter() ? QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'') : QString(run, c);
    }
    i = j;
  }
  return out;
}

// As the date-time formatting itself does for a locale: its date formats as they are (the notations
// agree on dates), and the hour with or without a leading zero, ":mm" (":mm:ss"), and "AMPM" on the side
// of the hour where the locale puts its marker.
TFormatSettings SettingsFromLocale(const TLocaleFormats& f) {
  TFormatSettings s{f.ShortDate, f.LongDate, QString(), QString()};
  const QString& time = f.ShortTime;
  const QString hour = time.contains(QStringLiteral("hh"), Qt::CaseInsensitive) ? QStringLiteral("hh") : QStringLiteral("h");
  const int marker = int(time.indexOf('t'));
  const bool markerFirst = marker >= 0 && marker < time.indexOf(hour, 0, Qt::CaseInsensitive);
  const QString before = markerFirst ? QStringLiteral("AMPM ") : QString();
  const QString after = marker >= 0 && !markerFirst ? QStringLiteral(" AMPM") : QString();
  s.ShortTimeFormat = before + hour + QStringLiteral(":mm") + after;
  s.LongTimeFormat = before + hour + QStringLiteral(":mm:ss") + after;
  return s;
}

} // namespace

TLocaleFormats LocaleFormats(const QLocale& locale) {
  TLocaleFormats f;
  f.Name = locale.name().replace('_', '-');
  f.ShortDate = WindowsNotation(locale.dateFormat(QLocale::ShortFormat));
  f.LongDate = WindowsNotation(locale.dateFormat(QLocale::LongFormat));
  f.ShortTime = WindowsNotation(locale.timeFormat(QLocale::ShortFormat));
  f.Time = WindowsNotation(locale.timeFormat(QLocale::LongFormat));
  return f;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings settings = SettingsFromLocale(LocaleFormats());
  return settings;
}
