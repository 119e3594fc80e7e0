// Format settings of the tests' own, so that what they expect does not depend on the machine's locale.
#pragma once

#include "platform/rtl/FormatSettings.h"

inline TFormatSettings EnglishFormatSettings() {
  TFormatSettings s;
  s.ShortDateFormat = "M/d/yyyy";
  s.LongDateFormat = "dddd, MMMM d, yyyy";
  s.ShortTimeFormat = "h:mm AMPM";
  s.LongTimeFormat = "h:mm:ss AMPM";
  return s;
}
