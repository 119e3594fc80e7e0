// TDateTime: days since 30 December 1899, with the time of day as the fraction.
#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QDateTime>
#include <cstdint>

using TDateTime = double;

TDateTime Now();
// The current moment in universal time.
TDateTime NowUTC();
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
// Local time both ways.
TDateTime DateTimeFromQt(const QDateTime& dt);
QDateTime DateTimeToQt(TDateTime dt);
// The local time of a moment given in milliseconds since 1 January 1970 UTC. Safe on any thread beside
// the others: unlike the toolkit's conversion it does not read the time zone again first (tzset), which
// replaces the zone the C library holds while another thread may be converting with it.
TDateTime LocalDateTimeFromUnixMSecs(int64_t msecs);

// A moment as a day count (1 January of year 1 is day 1) and the milliseconds since midnight.
struct TTimeStamp {
  int Time = 0;
  int Date = 0;
};
// Both raise EConvertError for a moment outside the years 1 to 9999 (or not a number) and for a stamp
// whose parts are out of range.
TTimeStamp DateTimeToTimeStamp(TDateTime dt);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
// Milliseconds since the start of day 0.
int64_t TimeStampToMSecs(const TTimeStamp& stamp);

// Formats dt in the format language described with TFormatSettings, its letters read without regard to
// case: c (short date, and the long time unless midnight), d dd ddd dddd ddddd (short date) dddddd (long
// date), m mm (the minutes right after an hour) mmm mmmm, yy yyyy, h hh, n nn, s ss, z zzz, t (short time)
// tt (long time), am/pm a/p ampm, / and : (the separators), text in single or double quotes.
QString FormatDateTime(const QString& format, TDateTime dt, const TFormatSettings& settings = FormatSettings());
// The short date and the long time ("c").
QString DateTimeToStr(TDateTime dt, const TFormatSettings& settings = FormatSettings());
// Reads a date in the order of the short date format (day, month and year numbers parted by the date
// separator; the year may be left out or given with two digits), a time (hours, minutes, seconds and
// milliseconds parted by the time separator, with an optional AM/PM string), or a date and a time.
// StrToDateTime raises EConvertError where TryStrToDateTime answers false.
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings = FormatSettings());
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings = FormatSettings());
