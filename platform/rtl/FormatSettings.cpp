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
TFormatSettings SettingsFromFormats(const TLocaleFormats& f) {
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

// The first character that parts the fields of a Qt date or time format (not a letter, a blank or a quote).
QString FieldSeparator(const QString& qt, const QString& absent) {
  bool quoted = false;
  for (const QChar c : qt) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c != '\'' && !c.isLetter() && !c.isSpace()) return QString(c);
  }
  return absent;
}

} // namespace

TFormatSettings LocaleFormatSettings(const QLocale& locale) {
  TFormatSettings s = SettingsFromFormats(LocaleFormats(locale));
  s.DateSeparator = FieldSeparator(locale.dateFormat(QLocale::ShortFormat), s.DateSeparator);
  s.TimeSeparator = FieldSeparator(locale.timeFormat(QLocale::ShortFormat), s.TimeSeparator);
  s.DecimalSeparator = locale.decimalPoint();
  s.ThousandSeparator = locale.groupSeparator();
  s.TimeAMString = locale.amText();
  s.TimePMString = locale.pmText();
  for (int m = 1; m <= 12; ++m) {
    s.ShortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
    s.LongMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
  }
  for (int d = 1; d <= 7; ++d) { // Qt counts from Monday
    s.ShortDayNames[d % 7] = locale.dayName(d, QLocale::ShortFormat);
    s.LongDayNames[d % 7] = locale.dayName(d, QLocale::LongFormat);
  }
  return s;
}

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
  static TFormatSettings settings = LocaleFormatSettings(QLocale::system());
  return settings;
}
