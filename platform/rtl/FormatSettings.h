// The date and time formats of the program's date-time texts, and the formats of the user's locale.
#pragma once

#include <QLocale>
#include <QString>

// The formats in the format language of the date-time formatting: d dd ddd dddd, M MM MMM MMMM, yy yyyy,
// h hh (H HH), m mm right after an hour, s ss, and the markers am/pm, a/p, AM/PM and AMPM, which make
// the hour 12-hour.
struct TFormatSettings {
  QString ShortDateFormat, LongDateFormat, ShortTimeFormat, LongTimeFormat;
};

// The process-wide formats, made from the user's locale on first use.
TFormatSettings& FormatSettings();

// Linux locales have no Windows locale number: each one is reported as the custom locale.
constexpr int LocaleCustomDefault = 0x0C00;

// A locale's formats in the Windows locale notation: h hh (12-hour), H HH (24-hour), m mm, s ss, t tt
// (the AM/PM marker), d dd ddd dddd, M MM MMM MMMM, y yy yyyy, literal text in single quotes. The
// time zone and the milliseconds, which that notation lacks, are left out.
struct TLocaleFormats {
  QString Name; // such as "en-US"
  int Identifier = LocaleCustomDefault;
  QString ShortDate, LongDate, ShortTime, Time;
};
TLocaleFormats LocaleFormats(const QLocale& locale = QLocale::system());
