// The date and time formats of the program's date-time texts, and the formats of the user's locale.
#pragma once

#include <QLocale>
#include <QString>
#include <array>

// The formats in the format language of the date-time formatting: d dd ddd dddd, M MM MMM MMMM, yy yyyy,
// h hh (H HH), m mm right after an hour, s ss, and the markers am/pm, a/p, AM/PM and AMPM, which make
// the hour 12-hour. "/" and ":" in a format stand for DateSeparator and TimeSeparator.
struct TFormatSettings {
  QString ShortDateFormat, LongDateFormat, ShortTimeFormat, LongTimeFormat;
  QString DateSeparator = QStringLiteral("/"), TimeSeparator = QStringLiteral(":");
  QString DecimalSeparator = QStringLiteral("."), ThousandSeparator = QStringLiteral(",");
  QString TimeAMString = QStringLiteral("AM"), TimePMString = QStringLiteral("PM");
  // January first; Sunday first.
  std::array<QString, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<QString, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
  std::array<QString, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<QString, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};

// The process-wide formats, made from the user's locale on first use.
TFormatSettings& FormatSettings();
// A locale's formats, separators, AM/PM strings and month and day names.
TFormatSettings LocaleFormatSettings(const QLocale& locale);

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
