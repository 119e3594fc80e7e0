// The record source's own reading of date-time texts: "year/month/day" or "month/day", then an optional
// time "h[:m[:s]]" with a morning or afternoon designator before or after it; independent of the
// system's date format.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>

// Raises EConvertError "'%s' is not a valid date and time". currentYear completes two-digit years
// and month/day dates.
TDateTime XMLStrToDateTime(const QString& text, int currentYear);
