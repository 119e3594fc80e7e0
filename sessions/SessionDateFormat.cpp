/*
 * getDateTimeFormat joins the date and time formats the options choose. AdaptDateFormat shortens a
 * format in place by scanning it for runs of blanks, "d" and "M".
 */
#include "sessions/SessionDateFormat.h"

#include "platform/rtl/SysUtils.h"
#include "uikit/options/OptionValues.h"

QString getDateTimeFormat(TOptionValues& options, TDateTimeFormatStyle dtfs, const TFormatSettings& settings) {
  auto chosen = [&options](const QString& mode, const QString& systemLong, const QString& systemShort,
                           const QString& own) {
    const QString value = options.GetStringValue(mode);
    if (SameText(value, QStringLiteral("SystemLong"))) return systemLong;
    if (SameText(value, QStringLiteral("SystemShort"))) return systemShort;
    return options.GetStringValue(own);
  };
  QString format;
  if (dtfs != dtfsTime)
    format = chosen(QStringLiteral("DateFormatMode"), settings.LongDateFormat, settings.ShortDateFormat,
                    QStringLiteral("DateFormat"));
  // Only dtfsBoth gets the blank, so a date or a time alone has none around it.
  if (dtfs == dtfsBoth) format += ' ';
  if (dtfs != dtfsDate)
    format += chosen(QStringLiteral("TimeFormatMode"), settings.LongTimeFormat, settings.ShortTimeFormat,
                     QStringLiteral("TimeFormat"));
  return format;
}

namespace {
bool StartsRun(QChar c) {
  return c == u' ' || c == u'd' || c == u'M';
}
} // namespace

QString AdaptDateFormat(const QString& format) {
  QString s = format;
  qsizetype runStart = -1;
  qsizetype i = 0;
  // The scan stops before the last character, so a run that reaches the end is never closed and
  // stays as it is.
  while (i < s.size() - 1) {
    if (runStart >= 0 && s[i] != s[runStart]) {
      const QChar run = s[runStart];
      const qsizetype length = i - runStart;
      if (run == u'd' && length >= 4) {
        qsizetype end = i;
        while (end < s.size() && (s[end] == u',' || s[end] == u':' || s[end] == u'.'))
          ++end;
        s.remove(runStart, end - runStart);
        runStart = -1;
        // The removal shifts every later position, so the scan starts over: "dddd, MMMM d, yyyy"
        // loses "dddd," and " MMMM d, yyyy" is scanned again.
        i = 0;
        continue;
      }
      if (run == u' ' && length >= 2) {
        s.remove(runStart + 1, length - 1);
        i = runStart + 1;
      } else if (run == u'M' && length >= 4) {
        s.remove(runStart + 3, length - 3);
        // The scan resumes just after the three kept letters, so the character that ended the run
        // can start a run of its own.
        i = runStart + 3;
      }
      runStart = -1;
    }
    if (runStart < 0 && StartsRun(s[i]) && (i == 0 || s[i - 1] != s[i])) runStart = i;
    ++i;
  }
  return s.trimmed();
}
