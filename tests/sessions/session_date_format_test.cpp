// The session log's date and time format: the system's long or short format or the user's own, by option.
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/xml/XMLModel.h"
#include "sessions/SessionDateFormat.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

TEST(SessionDateFormat, OptionsChooseTheSystemOrTheOwnFormats) {
  TSarnOptionsDlg options;
  options.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  const TFormatSettings system{"M/d/yy", "dddd, MMMM d, yyyy", "h:mm AM/PM", "h:mm:ss AM/PM"};
  struct Case {
    const char *dateMode, *timeMode;
    QString both, date, time;
  };
  const Case cases[] = {
      // The defaults: the system's long date and short time.
      {nullptr, nullptr, "dddd, MMMM d, yyyy h:mm AM/PM", "dddd, MMMM d, yyyy", "h:mm AM/PM"},
      {"systemshort", "SYSTEMLONG", "M/d/yy h:mm:ss AM/PM", "M/d/yy", "h:mm:ss AM/PM"},
      {"Custom", "Custom", "MMM d, YYYY hh:mm:ss am/pm", "MMM d, YYYY", "hh:mm:ss am/pm"},
  };
  for (const Case& c : cases) {
    if (c.dateMode) options.SetStringValue("DateFormatMode", c.dateMode);
    if (c.timeMode) options.SetStringValue("TimeFormatMode", c.timeMode);
    EXPECT_EQ(getDateTimeFormat(options, dtfsBoth, system), c.both);
    EXPECT_EQ(getDateTimeFormat(options, dtfsDate, system), c.date);
    EXPECT_EQ(getDateTimeFormat(options, dtfsTime, system), c.time);
  }
}
