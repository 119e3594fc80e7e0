// Dates and times read from text, in the order and with the separators of the format settings.
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TDateTimeReader {
public:
  TDateTimeReader(const QString& Text, const TFormatSettings& Settings) : t(Text), s(Settings) {}

  // Blanks are skipped first, so trailing spaces still count as the end.
  bool AtEnd() {
    SkipBlanks();
    return pos >= t.size();
  }

  // Day, month and year in the short date format's order; a missing year is this year's.
  bool Date(TDateTime& value) {
    const int start = pos;
    int n[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
      SkipBlanks();
      if (!Number(n[count], digits[count])) break;
      ++count;
      // Reading stops at the first missing number or separator; count keeps how many numbers were
      // read.
      if (count < 3 && !Skip(s.DateSeparator)) break;
    }
    // With the time separator differing from the date separator, "12:30" reads one number and
    // fails at the separator, so pos is rewound for Time to read it.
    if (count < 2) {
      pos = start;
      return false;
    }
    int year = QDate::currentDate().year(), month = 0, day = 0;
    const QString order = Order();
    int field = 0;
    for (const QChar f : order) {
      if (field >= count) break;
      // With two numbers the year is passed over: under "DMY", "5/3" is day 5, month 3, this year.
      if (count == 2 && f == 'Y') continue;
      const int v = n[field], d = digits[field];
      ++field;
      if (f == 'D') day = v;
      if (f == 'M') month = v;
      // Only years written with at most two digits get a century; "0099" is the year 99.
      if (f == 'Y') year = d <= 2 ? WithCentury(v) : v;
    }
    if (!QDate::isValid(year, month, day) || year < 1 || year > 9999) {
      pos = start;
      return false;
    }
    value = EncodeDate(year, month, day);
    return true;
  }

  // h[:mm[:ss[.zzz]]] with an AM/PM string before or after.
  bool Time(TDateTime& value) {
    const int start = pos;
    SkipBlanks();
    // Checked here and again after the numbers, so "PM 3:15" and "3:15 PM" both read.
    int half = Half(); // -1 none, 0 AM, 1 PM
    int parts[3] = {0, 0, 0}, digits = 0;
    int count = 0;
    SkipBlanks();
    if (!Number(parts[count++], digits)) return Fail(start);
    while (count < 3 && Skip(s.TimeSeparator))
      if (!Number(parts[count++], digits)) return Fail(start);
    int msec = 0;
    if (count == 3 && (Skip(s.DecimalSeparator) || Skip(QStringLiteral("."))))
      if (!Number(msec, digits) || digits > 3) return Fail(start);
    // Scales the fraction to milliseconds: ".5" reads 5 with 1 digit and becomes 500, ".05"
    // becomes 50.
    for (int i = digits; i < 3 && msec; ++i)
      msec *= 10;
    SkipBlanks();
    if (half < 0) half = Half();
    int hour = parts[0];
    if (half >= 0) {
      if (hour < 1 || hour > 12) return Fail(start);
      // With AM/PM, hour 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
      hour = hour % 12 + (half == 1 ? 12 : 0);
    }
    // "3 PM" is a time; "3" alone is not.
    if (count < 2 && half < 0) return Fail(start); // a lone number is no time
    if (hour > 23 || parts[1] > 59 || parts[2] > 59) return Fail(start);
    value = EncodeTime(hour, parts[1], parts[2], msec);
    return true;
  }

private:
  bool Fail(int start) {
    pos = start;
    return false;
  }

  void SkipBlanks() {
    while (pos < t.size() && t[pos].isSpace())
      ++pos;
  }

  bool Skip(const QString& what) {
    if (what.isEmpty() || !QStringView(t).mid(pos).startsWith(what, Qt::CaseInsensitive)) return false;
    pos += int(what.size());
    return true;
  }

  // Up to nine digits.
  bool Number(int& value, int& digits) {
    value = 0;
    digits = 0;
    while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9' && digits < 9) {
      value = value * 10 + (t[pos].unicode() - '0');
      ++digits;
      ++pos;
    }
    // Fails when a tenth digit follows, so an overlong number is refused rather than cut.
    return digits > 0 && !(pos < t.size() && t[pos] >= '0' && t[pos] <= '9');
  }

  int Half() {
    // The settings' string is tried before the English one; Skip refuses an empty string, so an
    // empty setting falls through.
    for (const QString& am : {s.TimeAMString, QStringLiteral("AM")})
      if (Skip(am)) return 0;
    for (const QString& pm : {s.TimePMString, QStringLiteral("PM")})
      if (Skip(pm)) return 1;
    return -1;
  }

  // "DMY", "MDY" or "YMD", from the short date format.
  QString Order() const {
    QString order;
    for (const QChar c : s.ShortDateFormat) {
      const QChar u = c.toUpper();
      if ((u == 'D' || u == 'M' || u == 'Y') && !order.contains(u)) order += u;
    }
    // A short date format lacking any of d, m or y falls back to month, day, year.
    return order.size() == 3 ? order : QStringLiteral("MDY");
  }

  // A two-digit year falls within 50 years either side of this one.
  static int WithCentury(int year) {
    // Were the window 1974, 30 becomes 1930, below the window, so 2030; 80 becomes 1980.
    const int window = QDate::currentDate().year() - 50;
    year += window / 100 * 100;
    return year < window ? year + 100 : year;
  }

  const QString& t;
  const TFormatSettings& s;
  int pos = 0;
};

} // namespace

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  TDateTimeReader reader(text, settings);
  TDateTime date = 0, time = 0;
  const bool hasDate = reader.Date(date);
  // A time is tried only when text remains after the date.
  const bool hasTime = !reader.AtEnd() && reader.Time(time);
  // Also false when unread text is left over, such as a trailing word.
  if (!reader.AtEnd() || (!hasDate && !hasTime)) return false;
  // For a negative date the time is subtracted, since its size is the time of day: day -2 at 6:00
  // is -2.25.
  value = date < 0 ? date - time : date + time;
  return true;
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings) {
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return value;
}
