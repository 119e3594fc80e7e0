#include "platform/rtl/DateUtils.h"

#include <cmath>

namespace {
// 30 December 1899 by its Julian day number: a constant, so the date routines work during static initialisation.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr double kMsPerDay = 86400000.0;
} // namespace

TDateTime EncodeDate(int year, int month, int day) { return double(kEpoch.daysTo(QDate(year, month, day))); }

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
  qint64 ms = qint64(std::llround(std::fabs(dt - std::trunc(dt)) * kMsPerDay));
  if (ms >= qint64(kMsPerDay)) ms = qint64(kMsPerDay) - 1;
  hour = int(ms / 3600000);
  minute = int(ms / 60000 % 60);
  second = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

TDateTime DateTimeFromQt(const QDateTime& dt) {
  QDateTime local = dt.toLocalTime();
  double days = double(kEpoch.daysTo(local.date()));
  return days + local.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime DateTimeToQt(TDateTime dt) {
  double day = std::floor(dt);
  qint64 ms = qint64(std::llround((dt - day) * kMsPerDay));
  return QDateTime(kEpoch.addDays(qint64(day)), QTime(0, 0)).addMSecs(ms);
}

TDateTime Now() { return DateTimeFromQt(QDateTime::currentDateTime()); }
