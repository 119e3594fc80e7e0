// Dates and times as text, in the format language described with TFormatSettings.
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/DateTimeFormatScan.h"

namespace {

// Broken-down fields of one moment, filled by PartsOf and read by TDateTimeWriter; Month and Day
// start at 1 and index the settings' name tables after subtracting 1 from Month.
struct TParts {
  int Year, Month, Day, DayOfWeek; // DayOfWeek: 0 is Sunday
  int Hour, Minute, Second, MSec;
  bool HasTime;
};

// Goes through the time stamp, so milliseconds are rounded once and a fraction that rounds up to a
// whole day already lands on the next date; the date alone is decoded from the stamp's day with a
// time of 0.
TParts PartsOf(TDateTime dt) {
  const TTimeStamp stamp = DateTimeToTimeStamp(dt);
  TParts p{};
  DecodeDate(TimeStampToDateTime({0, stamp.Date}), p.Year, p.Month, p.Day);
  // Qt counts Monday as 1 and Sunday as 7, so % 7 turns Sunday into 0 and leaves Monday to
  // Saturday as 1 to 6.
  p.DayOfWeek = QDate(p.Year, p.Month, p.Day).dayOfWeek() % 7;
  p.Hour = stamp.Time / 3600000;
  p.Minute = stamp.Time / 60000 % 60;
  p.Second = stamp.Time / 1000 % 60;
  p.MSec = stamp.Time % 1000;
  // False only for exactly midnight after rounding, which is what makes "c" leave the time out.
  p.HasTime = stamp.Time != 0;
  return p;
}

class TDateTimeWriter {
public:
  TDateTimeWriter(const TParts& Parts, const TFormatSettings& Settings) : p(Parts), s(Settings) {}

  // Level counts the formats taken in from the settings (c, ddddd, t...), which go one level deep.
  void Write(const QString& f, int level) {
    // Filled in by DateTimeFormatPieces before the loop starts, so a marker anywhere in this
    // format puts every h of it on the 12-hour clock, even an h written before the marker.
    bool twelve = false;
    for (const TDateTimePiece& piece : DateTimeFormatPieces(f, twelve)) {
      const int run = piece.Run();
      switch (piece.Token.unicode()) {
      case 'Y':
        // yy writes the year modulo 100 in two digits, so year 7 gives "07" and 2012 gives "12".
        out += run <= 2 ? Number(p.Year % 100, 2) : Number(p.Year, 4);
        break;
      case 'M':
        if (run <= 2)
          out += Number(p.Month, run);
        else
          out += run == 3 ? s.ShortMonthNames[p.Month - 1] : s.LongMonthNames[p.Month - 1];
        break;
      case 'D':
        if (run <= 2)
          out += Number(p.Day, run);
        else if (run == 3)
          out += s.ShortDayNames[p.DayOfWeek];
        else if (run == 4)
          out += s.LongDayNames[p.DayOfWeek];
        else
          Nested(run == 5 ? s.ShortDateFormat : s.LongDateFormat, level);
        break;
      case 'H':
        // (Hour + 11) % 12 + 1 maps 0 to 12, 12 to 12 and 13 to 1; the width is capped at two
        // digits however many h are written.
        out += Number(twelve ? (p.Hour + 11) % 12 + 1 : p.Hour, std::min(run, 2));
        break;
      case 'N':
        out += Number(p.Minute, std::min(run, 2));
        break;
      case 'S':
        out += Number(p.Second, std::min(run, 2));
        break;
      case 'Z':
        // z and zz write the milliseconds unpadded, zzz pads them to three digits: 5 ms gives "5"
        // and "005".
        out += Number(p.MSec, run <= 2 ? 1 : 3);
        break;
      case 'T':
        Nested(run == 1 ? s.ShortTimeFormat : s.LongTimeFormat, level);
        break;
      case 'C':
        Nested(s.ShortDateFormat, level);
        if (p.HasTime) {
          out += ' ';
          Nested(s.LongTimeFormat, level);
        }
        break;
      case 'A':
        Marker(piece.Text);
        break;
      case '/':
        out += s.DateSeparator.repeated(run);
        break;
      case ':':
        out += s.TimeSeparator.repeated(run);
        break;
      default:
        out += piece.Text;
      }
    }
  }

  QString out;

private:
  static QString Number(int v, int digits) { return QString::number(v).rightJustified(digits, '0'); }

  // Only the top-level format may pull in a settings format; a c, t or ddddd inside that settings
  // format writes nothing, which ends any recursion.
  void Nested(const QString& f, int level) {
    if (level < 1) Write(f, level + 1);
  }

  // am/pm and a/p keep the case the format gives them; ampm writes the settings' strings.
  void Marker(const QString& marker) {
    const bool pm = p.Hour >= 12;
    // The marker's own letters are copied: "AM/PM" gives "AM" or "PM", "a/p" gives "a" or "p".
    if (marker.size() == 5)
      out += marker.mid(pm ? 3 : 0, 2);
    else if (marker.size() == 3)
      out += marker.mid(pm ? 2 : 0, 1);
    else
      out += pm ? s.TimePMString : s.TimeAMString;
  }

  const TParts p;
  const TFormatSettings& s;
};

} // namespace

QString FormatDateTime(const QString& format, TDateTime dt, const TFormatSettings& settings) {
  TDateTimeWriter writer(PartsOf(dt), settings);
  // An empty format is treated as "c".
  writer.Write(format.isEmpty() ? QStringLiteral("c") : format, 0);
  return writer.out;
}

QString DateTimeToStr(TDateTime dt, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("c"), dt, settings);
}
