// Dates and times: the format language, reading dates back, time stamps, and the separators and names of a
// locale, including the user's locale as the environment names it.
#include "EnglishFormatSettings.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <time.h>

namespace {

// Run with this variable set, the test program prints the process-wide settings and ends before any test.
constexpr char kPrintSettings[] = "VELMORA_PRINT_FORMAT_SETTINGS";

// Joins separators, the twelfth long month name, the seventh short day name and the short date
// format with |, so one string compares a locale's settings; index 6 is Saturday in the expected
// values.
QString SettingsLine(const TFormatSettings& s) {
  return QStringList{s.DateSeparator,      s.TimeSeparator,    s.DecimalSeparator, s.ThousandSeparator,
                     s.LongMonthNames[11], s.ShortDayNames[6], s.ShortDateFormat}
      .join('|');
}

// Runs during static initialization, before any test. When the variable is set, it takes the C
// library locale from the environment, prints whether that worked along with the settings line,
// and exits with 0. TheUserLocaleFromTheEnvironment starts this same program that way.
[[maybe_unused]] const bool kPrinted = [] {
  if (qEnvironmentVariableIsEmpty(kPrintSettings)) return false;
  const char* locale = std::setlocale(LC_ALL, "");
  std::printf("%s|%s\n", locale ? "C library locale set" : "C library locale missing",
              qPrintable(SettingsLine(FormatSettings())));
  std::exit(0);
}();

// Every moment falls on 12 December 2026, a Saturday, as the day-name cases show.
TDateTime At(int h, int n, int s = 0, int z = 0) {
  return EncodeDate(2026, 12, 12) + EncodeTime(h, n, s, z);
}

} // namespace

TEST(FormatDateTime, Table) {
  struct Case {
    const char* format;
    TDateTime moment;
    const char* want;
  };
  // c at midnight shows the date alone but adds the time when the time part is not zero. An empty
  // format acts as c, so even 1 ms brings the time in.
  const Case cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", At(10, 30, 5, 7), "2026-12-12 10:30:05.007"},
      {"YYYY/MM/DD HH:MM", At(9, 5), "2026/12/12 09:05"}, // case-free; mm after an hour is the minute
      {"mm", At(9, 5), "12"},
      {"h 'h' mm", At(9, 5), "9 h 05"}, // quoted text between them leaves the minute rule
      {"d/m/yy z", At(9, 5, 0, 7), "12/12/26 7"},
      {"ddd dddd mmm mmmm", At(9, 5), "Sat Saturday Dec December"},
      {"h:nn am/pm", At(0, 5), "12:05 am"},
      {"h:nn AM/PM", At(11, 59), "11:59 AM"},
      {"h:nn Am/Pm", At(12, 0), "12:00 Pm"},
      {"hh a/p", At(23, 0), "11 p"},
      {"ampm h", At(13, 0), "PM 1"}, // a marker before the hour makes it 12-hour as well
      {"hh:nn", At(23, 0), "23:00"},
      {"\"dd\" 'yy' dd", At(1, 0), "dd yy 12"},
      {"c", At(0, 0), "12/12/2026"},
      {"c", At(10, 30, 5), "12/12/2026 10:30:05 AM"},
      {"ddddd | dddddd", At(0, 0), "12/12/2026 | Saturday, December 12, 2026"},
      {"t | tt", At(22, 7, 9), "10:07 PM | 10:07:09 PM"},
      {"", At(0, 0, 0, 1), "12/12/2026 12:00:00 AM"},
  };
  const TFormatSettings english = EnglishFormatSettings();
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, c.moment, english), QString::fromUtf8(c.want)) << c.format;
  EXPECT_EQ(DateTimeToStr(At(10, 30), english), "12/12/2026 10:30:00 AM");
  // A NaN moment has no date, so it raises EConvertError instead of producing text.
  EXPECT_THROW(FormatDateTime("yyyy", std::nan(""), english), EConvertError);
}

TEST(StrToDateTime, ReadsInTheShortDateOrder) {
  TFormatSettings dmy = EnglishFormatSettings();
  dmy.ShortDateFormat = "dd/MM/yyyy";
  struct Case {
    const char* text;
    const TFormatSettings* settings;
    bool ok;
    TDateTime want;
  };
  const TFormatSettings english = EnglishFormatSettings();
  // English reads month first and dmy day first, so 3/4/2026 is 4 March in one and 3 April in the
  // other. A year of 26 reads as 2026. Out-of-range times, 29 February of a common year and
  // trailing text all fail.
  const Case cases[] = {
      {"12/12/2026 10:30", &english, true, At(10, 30)},
      {"3/4/2026", &english, true, EncodeDate(2026, 3, 4)},
      {"3/4/2026", &dmy, true, EncodeDate(2026, 4, 3)},
      {" 3/4/26 ", &dmy, true, EncodeDate(2026, 4, 3)},
      {"10:30:05.5", &english, true, EncodeTime(10, 30, 5, 500)},
      {"12/12/2026 1:05 PM", &english, true, At(13, 5)},
      {"12:00 am", &english, true, EncodeTime(0, 0, 0, 0)},
      {"12:00 PM", &english, true, EncodeTime(12, 0, 0, 0)},
      {"13:00 PM", &english, false, 0},
      {"23:59:59", &english, true, EncodeTime(23, 59, 59, 0)},
      {"24:00", &english, false, 0},
      {"10:60", &english, false, 0},
      {"2/29/2028", &english, true, EncodeDate(2028, 2, 29)},
      {"2/29/2027", &english, false, 0},
      {"12/12/2026 x", &english, false, 0},
      {"12", &english, false, 0},
      {"", &english, false, 0},
  };
  for (const Case& c : cases) {
    // -1 is only a starting value; the result is compared only when the call reports success, and
    // with a tolerance since times are fractions of a day.
    TDateTime value = -1;
    EXPECT_EQ(TryStrToDateTime(c.text, value, *c.settings), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(value, c.want, 1e-9) << c.text;
    }
  }
  try {
    StrToDateTime("Tuesday", english);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'Tuesday' is not a valid date and time");
  }
  const TDateTime moment = At(17, 45, 12);
  EXPECT_NEAR(StrToDateTime(DateTimeToStr(moment, english), english), moment, 1e-9) << "what is written reads back";
}

TEST(TimeStamp, DaysFromYearOneAndMillisecondsOfTheDay) {
  // A time stamp is a day count with 1 January of year 1 as day 1, plus milliseconds of the day;
  // here Date 739962 times 86,400,000 plus the 37,800,000 ms of 10:30 gives 63932754600000.
  EXPECT_EQ(TimeStampToMSecs(DateTimeToTimeStamp(At(10, 30))), 63932754600000LL);
  // -1.25 is day -1 with a quarter day after its start, not before it, so Date is 693593 and Time
  // is 6 hours.
  const TTimeStamp before1900 = DateTimeToTimeStamp(-1.25); // 29 December 1899, 6:00
  EXPECT_EQ(before1900.Date, 693593);
  EXPECT_EQ(before1900.Time, 6 * 3600000);
  EXPECT_DOUBLE_EQ(TimeStampToDateTime(before1900), -1.25);
  EXPECT_DOUBLE_EQ(TimeStampToDateTime(DateTimeToTimeStamp(At(23, 59, 59, 999))), At(23, 59, 59, 999));

  // The years 1 to 9999, on both sides of each end.
  const TDateTime first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999);
  EXPECT_EQ(DateTimeToTimeStamp(first).Date, 1);
  EXPECT_EQ(DateTimeToTimeStamp(last).Date, 3652059);
  EXPECT_THROW(DateTimeToTimeStamp(first - 1), EConvertError);
  EXPECT_THROW(DateTimeToTimeStamp(last + 1), EConvertError);
  EXPECT_THROW(DateTimeToTimeStamp(std::nan("")), EConvertError);
  // The braces give Time first, then Date. 86399999 ms is the last valid millisecond, and 3652059
  // is the last valid day. Date 0 and a negative Time are rejected.
  EXPECT_NO_THROW(TimeStampToDateTime({86399999, 1}));
  EXPECT_THROW(TimeStampToDateTime({86400000, 1}), EConvertError);
  EXPECT_THROW(TimeStampToDateTime({0, 0}), EConvertError);
  EXPECT_THROW(TimeStampToDateTime({-1, 5}), EConvertError);
  EXPECT_NO_THROW(TimeStampToDateTime({0, 3652059}));
  EXPECT_THROW(TimeStampToDateTime({0, 3652060}), EConvertError);

  const double offsetDays = Now() - NowUTC();
  // Now minus NowUTC is the local offset in days, held here under 15 hours.
  EXPECT_LT(std::fabs(offsetDays), 15.0 / 24) << "local time and universal time lie within the zones' span";
}

// A moment's local time, in a zone with summer time: on both sides of each change, before 1970, to the
// millisecond; it reads as the toolkit reads it.
TEST(LocalTime, AMomentReadsAsTheToolkitReadsIt) {
  // The zone is set through TZ, and tzset makes the C library reread it; the old value, or its
  // absence, is restored at the end.
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const struct {
    const char* utc;
    TDateTime local;
  } cases[] = {
      {"1970-01-01T00:00:00.000Z", EncodeDate(1970, 1, 1) + EncodeTime(1, 0, 0, 0)},
      {"1969-12-31T23:59:59.999Z", EncodeDate(1970, 1, 1) + EncodeTime(0, 59, 59, 999)},
      {"2026-03-29T00:59:59.999Z", EncodeDate(2026, 3, 29) + EncodeTime(1, 59, 59, 999)},
      {"2026-03-29T01:00:00.000Z", EncodeDate(2026, 3, 29) + EncodeTime(3, 0, 0, 0)},
      {"2026-10-25T00:59:59.000Z", EncodeDate(2026, 10, 25) + EncodeTime(2, 59, 59, 0)},
      {"2026-10-25T01:00:00.000Z", EncodeDate(2026, 10, 25) + EncodeTime(2, 0, 0, 0)},
      {"2026-12-12T23:30:00.500Z", EncodeDate(2026, 12, 13) + EncodeTime(0, 30, 0, 500)},
  };
  // The cases straddle the epoch by one millisecond, the spring change where local time jumps from
  // 1:59:59.999 to 3:00, and the autumn change where it falls back from 2:59:59 to 2:00. Each
  // result must also equal the toolkit's conversion of the same moment.
  for (const auto& c : cases) {
    const QDateTime utc = QDateTime::fromString(QString::fromLatin1(c.utc), Qt::ISODateWithMs);
    ASSERT_TRUE(utc.isValid()) << c.utc;
    EXPECT_DOUBLE_EQ(LocalDateTimeFromUnixMSecs(utc.toMSecsSinceEpoch()), c.local) << c.utc;
    EXPECT_DOUBLE_EQ(LocalDateTimeFromUnixMSecs(utc.toMSecsSinceEpoch()), DateTimeFromQt(utc)) << c.utc;
  }
  if (zone.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", zone);
  tzset();
}

// A worker lists a folder, with each file's local time, while the main thread converts local times through
// the toolkit: the thread sanitizer build finds no race between them, and every file's time is right.
TEST(LocalTime, FileTimesReadOnAWorkerBesideTheMainThread) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The expected times come from the toolkit on the main thread before the worker starts, so the
  // worker only reads the map.
  std::map<QString, int> expected; // each file's time as the toolkit converts it
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    expected[name] = DateTimeToFileDate(DateTimeFromQt(QFileInfo(file).lastModified()));
  }
  std::atomic<bool> done{false};
  std::atomic<int> seen{0}, wrong{0};
  // 200 rounds over three files give the 600 entries checked below.
  std::thread worker([&] {
    for (int round = 0; round < 200; ++round) {
      TSearchRec sr;
      for (int found = FindFirst(dir.filePath("*.txt"), faAnyFile, sr); found == 0; found = FindNext(sr)) {
        ++seen;
        if (sr.Time != expected.at(sr.Name)) ++wrong;
      }
      FindClose(sr);
    }
    done = true;
  });
  // The main thread keeps converting through the toolkit until the worker finishes, so the two
  // kinds of conversion overlap in time.
  while (!done)
    DateTimeFromQt(QDateTime::currentDateTime());
  worker.join();
  EXPECT_EQ(seen, 600);
  EXPECT_EQ(wrong, 0);
}

TEST(FormatSettings, SeparatorsAndNamesOfALocale) {
  // With . as date separator, / in a format becomes ., and the German short date order reads
  // 3.4.2026 as 3 April.
  const TFormatSettings de = LocaleFormatSettings(QLocale("de_DE"));
  EXPECT_EQ(SettingsLine(de), QString::fromUtf8(".|:|,|.|Dezember|Sa.|dd.MM.yy"));
  EXPECT_EQ(FormatDateTime("dddd, d. mmmm yyyy hh:nn", At(9, 5), de), "Samstag, 12. Dezember 2026 09:05");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", At(9, 5), de), "12.12.2026") << "the date separator stands for /";
  EXPECT_NEAR(StrToDateTime("3.4.2026 9:05", de), EncodeDate(2026, 4, 3) + EncodeTime(9, 5, 0, 0), 1e-9);

  const TFormatSettings us = LocaleFormatSettings(QLocale("en_US"));
  EXPECT_EQ(SettingsLine(us), "/|:|.|,|December|Sat|M/d/yy");
  EXPECT_EQ(QStringList({us.TimeAMString, us.TimePMString}), QStringList({"AM", "PM"}));
  EXPECT_EQ(us.ShortTimeFormat, "h:mm AMPM");
}

TEST(FormatSettings, NumbersWithTheSettingsSeparators) {
  const TFormatSettings de = LocaleFormatSettings(QLocale("de_DE"));
  // %n adds thousands separators and %e writes a two-digit exponent after an upper-case E, each
  // with the given settings' separators.
  EXPECT_EQ(Format("%.2f|%n|%.2e|%d", {1234.5, 1234567.891, 0.25, 7}, de), "1234,50|1.234.567,89|2,5E-01|7");
  EXPECT_EQ(Format("%.2f|%n", {1234.5, 1234567.891}), "1234.50|1,234,567.89") << "without settings: . and ,";
  EXPECT_EQ(FloatToStr(2.5, de), "2,5");
  EXPECT_EQ(FloatToStr(2.5), "2.5");
}

// The process-wide settings follow the locale the environment names: a German locale compiled into a
// folder of its own gives the C library and the settings its separators and names.
TEST(FormatSettings, TheUserLocaleFromTheEnvironment) {
  // Without localedef or the de_DE sources, or if compiling fails, the test is skipped rather than
  // failed.
  const QString localedef = QStandardPaths::findExecutable("localedef");
  if (localedef.isEmpty()) GTEST_SKIP() << "localedef is not installed, so no German locale can be compiled";
  if (!QDir("/usr/share/i18n/locales").exists("de_DE"))
    GTEST_SKIP() << "the locale sources (/usr/share/i18n/locales/de_DE) are not installed";
  QTemporaryDir locales;
  ASSERT_TRUE(locales.isValid());
  QProcess compile;
  // The locale is compiled into a temporary folder, so nothing outside it changes.
  compile.start(localedef, {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
  ASSERT_TRUE(compile.waitForFinished(120000));
  if (compile.exitCode() != 0 || !QDir(locales.filePath("de_DE.UTF-8")).exists())
    GTEST_SKIP() << "localedef could not compile de_DE: " << compile.readAllStandardError().toStdString();

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // LOCPATH points the C library at that folder, LC_ALL names the locale, and the print variable
  // makes the child print its settings and exit before any test runs.
  env.insert("LOCPATH", locales.path());
  env.insert("LC_ALL", "de_DE.UTF-8");
  env.insert(kPrintSettings, "1");
  child.setProcessEnvironment(env);
  // /proc/self/exe links to the running test program, so the child is this same binary.
  child.start(QFile::symLinkTarget("/proc/self/exe"), {});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
            QString::fromUtf8("C library locale set|.|:|,|.|Dezember|Sa.|dd.MM.yy"));
}
