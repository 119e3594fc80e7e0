/*
 * Checks that an options translator built on a TXlate, read from a temporary file with German
 * texts, hands back translated option texts and falls back to the given default.
 */
#include "platform/rtl/TextFiles.h"
#include "uikit/xlate/XlateOptionsTranslator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(XlateOptionsTranslator, OptionTextsGoThroughTheTranslator) {
  QTemporaryDir dir;
  WriteTextFile(dir.filePath("Velmora.X"), R"(<XLATE>
<ITEM COMPONENT="Options.General" BASE="General" de-DE="Allgemein"/>
<ITEM COMPONENT="" BASE="Colours" de-DE="Farben"/>
</XLATE>)");
  TXlate xlate(nullptr);
  xlate.SetXlateFileStem(dir.filePath("Velmora"));
  xlate.SetLocale("de-DE");
  TXlateOptionsTranslator translator(&xlate);
  // Calls go through the base reference, so the overrides are what is checked.
  TOptionsTranslator& seam = translator;
  EXPECT_EQ(seam.Retrieve("Options.General", "?"), "Allgemein");
  // No item names "Options.Other", so the default comes back.
  EXPECT_EQ(seam.Retrieve("Options.Other", "Other"), "Other");
  EXPECT_EQ(seam.Xlate("Colours"), "Farben");
}
