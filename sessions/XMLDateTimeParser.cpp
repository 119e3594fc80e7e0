/*
 * Parses the record source's date-time texts with a forward-only scanner that skips blanks before
 * every token. scanDate reads the date; unless only blanks remain, scanTime reads the time, and
 * XMLStrToDateTime adds the two. Any part that fails to read, or gives an impossible date or time,
 * makes the whole text raise EConvertError.
 */
#include "sessions/XMLDateTimeParser.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TScanner {
public:
  explicit TScanner(const QString& text) : fText(text) {}

  void SkipBlanks() {
    while (fPos < fText.size() && fText[fPos] == QLatin1Char(' '))
      ++fPos;
  }
  // Up to four digits after blanks; a fifth digit ends the number unread.
  bool Number(int& value) {
    SkipBlanks();
    int digits = 0;
    value = 0;
    // Only ASCII digits count, so "20240" reads as 2024 and leaves "0" for the next step.
    while (digits < 4 && fPos < fText.size() && fText[fPos].isDigit() && fText[fPos].unicode() < 128) {
      value = value * 10 + (fText[fPos].unicode() - '0');
      ++fPos;
      ++digits;
    }
    return digits > 0;
  }
  bool Separator(QChar c) {
    SkipBlanks();
    if (fPos < fText.size() && fText[fPos] == c) {
      ++fPos;
      return true;
    }
    return false;
  }
  // 1 for a morning, 2 for an afternoon designator, 0 for none (nothing is consumed then).
  int Designator() {
    SkipBlanks();
    const TFormatSettings& fs = FormatSettings();
    const QString candidates[][2] = {{fs.TimeAMString, fs.TimePMString}, {QStringLiteral("AM"), QStringLiteral("PM")}};
    for (const auto& pair : candidates)
      for (int i = 0; i < 2; ++i)
        if (!pair[i].isEmpty() && fText.mid(fPos, pair[i].size()).compare(pair[i], Qt::CaseInsensitive) == 0) {
          fPos += static_cast<int>(pair[i].size());
          return i + 1;
        }
    return 0;
  }
  bool AtEnd() {
    SkipBlanks();
    return fPos >= fText.size();
  }

private:
  const QString& fText;
  qsizetype fPos = 0;
};

bool validDate(int y, int m, int d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  // Gregorian leap years: for example, 2000 is a leap year and 1900 is not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool scanDate(TScanner& s, int currentYear, TDateTime& date) {
  int a, b, c;
  if (!s.Number(a) || !s.Separator(QLatin1Char('/')) || !s.Number(b)) return false;
  int y, m, d;
  // "a/b/" with no third number still reads as month/day.
  if (s.Separator(QLatin1Char('/'))) {
    if (s.Number(c)) {
      // A year under 100 takes the current century: with a current year of 1987, 24 becomes 1924.
      y = a < 100 ? a + currentYear / 100 * 100 : a;
      m = b;
      d = c;
      s.Separator(QLatin1Char('/'));
    } else {
      y = currentYear;
      m = a;
      d = b;
    }
  } else {
    y = currentYear;
    m = a;
    d = b;
  }
  if (!validDate(y, m, d)) return false;
  date = EncodeDate(y, m, d);
  return true;
}

bool scanTime(TScanner& s, TDateTime& time) {
  int designator = s.Designator();
  int h, m = 0, sec = 0;
  if (!s.Number(h)) return false;
  if (s.Separator(QLatin1Char(':'))) {
    if (!s.Number(m)) return false;
    if (s.Separator(QLatin1Char(':')) && !s.Number(sec)) return false;
  }
  if (designator == 0) designator = s.Designator();
  if (designator != 0) {
    // With a designator the hour must be in 1..12: 12 AM becomes 0, 12 PM stays 12, and 3 PM
    // becomes 15.
    if (h < 1 || h > 12) return false;
    h = (h == 12 ? 0 : h) + (designator == 2 ? 12 : 0);
  }
  if (h >= 24 || m >= 60 || sec >= 60) return false;
  time = EncodeTime(h, m, sec, 0);
  return true;
}

} // namespace

TDateTime XMLStrToDateTime(const QString& text, int currentYear) {
  TScanner s(text);
  TDateTime date = 0, time = 0;
  if (!scanDate(s, currentYear, date) || (!s.AtEnd() && !scanTime(s, time)))
    throw EConvertError(Format(QStringLiteral("'%s' is not a valid date and time"), {text}));
  // For a negative date the time is subtracted, because TDateTime's fraction counts forward within
  // the day whatever the sign.
  return date < 0 ? date - time : date + time;
}
