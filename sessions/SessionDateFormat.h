// The format of the session log's date and time texts.
#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QString>

class TOptionValues;

enum TDateTimeFormatStyle { dtfsBoth, dtfsDate, dtfsTime };

// The date format, the time format, or both parted by one blank, for the date-time formatting: each the
// system's long or short format or the user's own, as the options DateFormatMode and TimeFormatMode
// choose ("SystemLong", "SystemShort", anything else: the option DateFormat or TimeFormat).
QString getDateTimeFormat(TOptionValues& options, TDateTimeFormatStyle dtfs,
                          const TFormatSettings& settings = FormatSettings());

// A long date format shortened for the date picker ("dddd, MMMM d, yyyy" becomes "MMM d, yyyy"): a weekday of
// four or more "d" goes with the commas, colons and full stops after it, a month name of four or more "M"
// becomes "MMM", a run of blanks becomes one blank; the run that reaches the last character stays as it is.
QString AdaptDateFormat(const QString& format);
