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
  if (dtfs == dtfsBoth) format += ' ';
  if (dtfs != dtfsDate)
    format += chosen(QStringLiteral("TimeFormatMode"), settings.LongTimeFormat, settings.ShortTimeFormat,
                     QStringLiteral("TimeFormat"));
  return format;
}
