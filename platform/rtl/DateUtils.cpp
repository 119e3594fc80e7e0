/*
 * Converts between TDateTime, Qt's date and time classes, the C library's local time and time
 * stamps. Day counts go through QDate arithmetic from kEpoch, and times of day are milliseconds
 * divided by kMsPerDay. DateTimeToTimeStamp and TimeStampToDateTime check the year range and raise
 * EConvertError.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {
// 30 December 1899 by its Julian day number: a constant, so the date routines work during static initialisation.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr double kMsPerDay = 86400000.0;
// The time stamp's day of 30 December 1899, and of 31 December 9999.
constexpr int kDateDelta = 693594;
constexpr int kLastDate = 3652059;

TDateTime FromDateAndTime(const QDate& date, const QTime& time) {
  return double(kEpoch.daysTo(date)) + time.msecsSinceStartOfDay() / kMsPerDay;
}
} // namespace

TDateTime EncodeDate(int year, int month, int day) {
  return double(kEpoch.daysTo(QDate(year, month, day)));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  return ((hour * 60.0 + minute) * 60.0 * 1000.0 + second * 1000.0 + msec) / kMsPerDay;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  QDate d = kEpoch.addDays(qint64(std::floor(dt)));
  year = d.year();
  month = d.month();
  day = d.day();
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
  // Takes the fraction's size, so negative dates give the same time of day; a fraction that rounds
  // to a full day is held at 23:59:59.999.
  qint64 ms = qint64(std::llround(std::fabs(dt - std::trunc(dt)) * kMsPerDay));
  if (ms >= qint64(kMsPerDay)) ms = qint64(kMsPerDay) - 1;
  hour = int(ms / 3600000);
  minute = int(ms / 60000 % 60);
  second = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

TDateTime DateTimeFromQt(const QDateTime& dt) {
  const QDateTime local = dt.toLocalTime();
  return FromDateAndTime(local.date(), local.time());
}

QDateTime DateTimeToQt(TDateTime dt) {
  double day = std::floor(dt);
  qint64 ms = qint64(std::llround((dt - day) * kMsPerDay));
  return QDateTime(kEpoch.addDays(qint64(day)), QTime(0, 0)).addMSecs(ms);
}

TDateTime LocalDateTimeFromUnixMSecs(int64_t msecs) {
  // Remainder kept positive before dividing: -1500 ms gives ms 500 and seconds -2.
  const int64_t ms = msecs % 1000 < 0 ? msecs % 1000 + 1000 : msecs % 1000;
  const time_t seconds = time_t((msecs - ms) / 1000);
  tm local{};
  // If the C library cannot convert the moment, Qt's conversion is used instead.
  if (!localtime_r(&seconds, &local)) return DateTimeFromQt(QDateTime::fromMSecsSinceEpoch(msecs));
  return FromDateAndTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(ms)));
}

TDateTime Now() {
  return LocalDateTimeFromUnixMSecs(QDateTime::currentMSecsSinceEpoch());
}

TDateTime NowUTC() {
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  return FromDateAndTime(utc.date(), utc.time());
}

// The day is the whole part, the time of day the fraction's size: -1.25 is 29 December 1899, 6:00.
TTimeStamp DateTimeToTimeStamp(TDateTime dt) {
  const QString invalid = QStringLiteral("'%1' is not a valid date and time");
  const double days = std::trunc(dt);
  // Whole days are range-checked before rounding the time.
  if (!std::isfinite(dt) || days + kDateDelta < 1 || days + kDateDelta > kLastDate)
    throw EConvertError(invalid.arg(dt));
  int64_t ms = std::llround(std::fabs(dt - days) * kMsPerDay);
  int date = int(days) + kDateDelta;
  // Rounding moves away from day 0: for a negative date the stamp steps one day further back.
  if (ms >= int64_t(kMsPerDay)) { // rounded up into the next day
    ms -= int64_t(kMsPerDay);
    date += dt < 0 ? -1 : 1;
    if (date < 1 || date > kLastDate) throw EConvertError(invalid.arg(dt));
  }
  return {int(ms), date};
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
  if (stamp.Time < 0 || stamp.Time >= int(kMsPerDay) || stamp.Date < 1 || stamp.Date > kLastDate)
    throw EConvertError(QStringLiteral("'%1.%2' is not a valid timestamp").arg(stamp.Date).arg(stamp.Time));
  const double days = stamp.Date - kDateDelta;
  const double time = stamp.Time / kMsPerDay;
  // Mirrors DateTimeToTimeStamp's sign rule, so the two functions round-trip.
  return days < 0 ? days - time : days + time;
}

int64_t TimeStampToMSecs(const TTimeStamp& stamp) {
  // Date times a day's milliseconds plus the time; 64 bits are needed, as day 3652059 alone
  // exceeds 32 bits.
  return int64_t(stamp.Date) * int64_t(kMsPerDay) + stamp.Time;
}
