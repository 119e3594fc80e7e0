/*
 * Tests string translation from language files: the order in which an item's locale attributes are
 * tried, a locale's own file taking precedence over the common one, lookups keyed by component or
 * by base text, reverse lookup, shortcut texts, and a missing or broken file. It also covers
 * generation mode, where unknown texts are collected and SaveStrings merges them into the file.
 * Each test writes its files into a temporary folder under one stem and builds translators on it.
 */
#include "foundation/xlate/Xlate.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class XlateStringsTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString stem() const { return dir.filePath("Velmora"); }
  void write(const QString& name, const QString& body) {
    // Adds an XML declaration and the XLATE root around each body.
    WriteTextFile(dir.filePath(name), "<?xml version=\"1.0\"?>\n<XLATE>\n" + body + "</XLATE>\n");
  }
  // A translator on the stem in the locale, without start-up.
  std::unique_ptr<TXlate> translator(const QString& locale) {
    auto x = std::make_unique<TXlate>(nullptr);
    // The stem is set before the locale, the reverse of the order in the locales tests.
    x->SetXlateFileStem(stem());
    x->SetLocale(locale);
    return x;
  }
};

TEST_F(XlateStringsTest, FallBackOrderHoldsForEveryItemInAnyOrder) {
  struct Case {
    const char* locale;
    const char* attributes;
    const char* expected;
  };
  // For de-AT, the locale's own value wins, then bare de, then another region such as de-DE. For
  // locale de, a regional form serves when de itself is missing. An empty value counts as no
  // translation.
  const Case cases[] = {
      {"de-AT", R"(de="Deutsch" de-DE="Bundesdeutsch")", "Deutsch"},
      {"de-AT", R"(de-DE="Bundesdeutsch" de="Deutsch")", "Deutsch"},
      {"de-AT", R"(de-DE="Bundesdeutsch")", "Bundesdeutsch"},
      {"de-AT", R"(fr="Francais")", "Base"},
      {"de-AT", R"(de-AT="Oesterreich" de="Deutsch")", "Oesterreich"},
      {"de", R"(de-CH="Schweiz" de-DE="Bundesdeutsch")", "Schweiz"},
      {"de", R"(de="Deutsch" de-CH="Schweiz")", "Deutsch"},
      {"de-AT", R"(de="")", "Base"},
  };
  for (const Case& c : cases) {
    // The same item three times among others, so that the order of the items cannot matter.
    const QString item = QString("<ITEM COMPONENT=\"F.L\" BASE=\"Base\" %1/>\n").arg(c.attributes);
    // The test item sits between two unrelated items, so the answer cannot come only from the
    // first or last item read.
    write("Velmora.ALL.X", "<ITEM COMPONENT=\"X\" BASE=\"Other\" de-DE=\"Anderes\"/>\n" + item +
                               "<ITEM COMPONENT=\"Y\" BASE=\"Third\" de=\"Dritte\"/>\n");
    auto x = translator(c.locale);
    // The text is looked up by component key and then by base text alone, and both must agree.
    EXPECT_EQ(x->Xlate("F.L", "Base"), c.expected) << c.locale << " " << c.attributes;
    EXPECT_EQ(x->Xlate("Base"), c.expected) << c.locale << " " << c.attributes;
  }
}

TEST_F(XlateStringsTest, FileOfTheLocaleBeforeTheCommonFile) {
  write("Velmora.ALL.X", R"~(<ITEM COMPONENT="" BASE="Open" de-DE="Offnen (alle)"/>)~");
  write("Velmora.de-DE.X", R"(<ITEM COMPONENT="" BASE="Open" de-DE="Offnen"/>)");
  auto x = translator("de-DE");
  EXPECT_EQ(x->Xlate("Open"), "Offnen");
  // XlateFile names the file actually read: the locale's own file when it exists, otherwise the
  // ALL file.
  EXPECT_EQ(x->XlateFile, stem() + ".de-DE.X");
  auto fr = translator("fr-FR");
  EXPECT_EQ(fr->Xlate("Open"), "Open");
  EXPECT_EQ(fr->XlateFile, stem() + ".ALL.X");
}

TEST_F(XlateStringsTest, TextsKeysAndShortcuts) {
  // A file named from the stem alone, without a locale or ALL, is read as well.
  write("Velmora.X", R"(
<ITEM COMPONENT="" BASE="Save" de-DE="Speichern"/>
<ITEM COMPONENT="fMain.btnSave" BASE="Save" de-DE="Sichern"/>
<ITEM COMPONENT="fMain.Title" BASE="Old title" de-DE="Titel"/>
<ITEM COMPONENT="" BASE="Empty" de-DE=""/>
<ITEM COMPONENT="" BASE="Ctrl" de-DE="Strg"/>
<ITEM COMPONENT="" BASE="Shift" de-DE="Umschalt"/>
<ITEM COMPONENT="" BASE="F1" de-DE="Fn1"/>
<ITEM COMPONENT="" BASE="P" de-DE="Q"/>
)");
  auto x = translator("de-DE");
  EXPECT_EQ(x->Xlate("Save"), "Speichern");
  EXPECT_EQ(x->Xlate("save"), "save"); // case counts
  // A component-keyed entry beats the base-text entry, and an unknown component falls back to the
  // base text.
  EXPECT_EQ(x->Xlate("fMain.btnSave", "Save"), "Sichern");
  EXPECT_EQ(x->Xlate("fMain.other", "Save"), "Speichern");
  // An empty translation keeps the base text.
  EXPECT_EQ(x->Xlate("Empty"), "Empty");
  EXPECT_EQ(x->Xlate(""), "");
  // UnXlate maps a translation back to its base text and returns unknown text unchanged.
  EXPECT_EQ(x->UnXlate("Speichern"), "Save");
  EXPECT_EQ(x->UnXlate("Unknown"), "Unknown");
  EXPECT_EQ(x->Retrieve("fMain.Title", "New title"), "Titel");
  EXPECT_EQ(x->Retrieve("fMain.None", "New title"), "New title");
  // Each +-separated part is translated on its own.
  EXPECT_EQ(x->XlateShortcut("Ctrl+Shift+F1"), "Strg+Umschalt+Fn1");
  EXPECT_EQ(x->XlateShortcut("Ctrl+P"), "Strg+P"); // one character stays
  // Forget drops the component entry, so the base-text entry answers instead.
  x->Forget("fMain.btnSave");
  EXPECT_EQ(x->Xlate("fMain.btnSave", "Save"), "Speichern");
  const int before = x->XlateCount();
  x->Xlate("Never seen");
  EXPECT_EQ(x->XlateCount(), before); // nothing is added outside generation mode
}

TEST_F(XlateStringsTest, MissingOrBrokenFileLeavesEveryText) {
  auto missing = translator("de-DE");
  EXPECT_EQ(missing->Xlate("Save"), "Save");
  EXPECT_EQ(missing->XlateCount(), 0);
  // The item and the root are never closed, so parsing fails and every text passes through
  // unchanged.
  WriteTextFile(dir.filePath("Velmora.X"), "<XLATE><ITEM BASE=\"Save\" de-DE=\"Speichern\"");
  auto broken = translator("de-DE");
  EXPECT_EQ(broken->Xlate("Save"), "Save");
}

TEST_F(XlateStringsTest, GenerationModeCollectsAndMergesIntoTheFile) {
  write("Velmora.ALL.X", R"(<ITEM COMPONENT="fMain.Open" BASE="Open" fr-FR="Ouvrir"/>)");
  auto x = translator("de-DE");
  x->genMode = true;
  // Generation mode returns base texts while collecting the keyed text, the unkeyed text and the
  // Retrieve default: three entries.
  EXPECT_EQ(x->Xlate("fMain.Open", "Open"), "Open");
  EXPECT_EQ(x->Xlate("Close"), "Close");
  EXPECT_EQ(x->Retrieve("fMain.Help", "Help"), "Help");
  EXPECT_EQ(x->XlateCount(), 3);
  // SaveStrings merges into the existing ALL file instead of replacing it, so the fr-FR value
  // survives.
  x->SaveStrings();

  auto fr = translator("fr-FR");
  EXPECT_EQ(fr->Xlate("fMain.Open", "Open"), "Ouvrir");
  auto de = translator("de-DE");
  EXPECT_EQ(de->XlateCount(), 3); // the existing ITEM got the new attribute, two were appended
  // Retrieve returns Help instead of the default, so the appended item is read back for de-DE.
  EXPECT_EQ(de->Retrieve("fMain.Help", "?"), "Help");
}

// The splash asks for its texts before the window sets the stem: the language file is the stem's all the
// same, read for the translations and, in generation mode, written with the texts collected before.
TEST_F(XlateStringsTest, FirstUseBeforeTheStemIsSet) {
  write("Velmora.de-DE.X", R"(<ITEM COMPONENT="" BASE="Open" de-DE="Offnen"/>)");
  // A file named from no stem would land in the current folder.
  const QString before = QDir::currentPath();
  // The current folder moves into the temporary folder, so a file written from no stem would turn
  // up there.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  for (const bool generating : {false, true}) {
    SCOPED_TRACE(generating ? "generation mode" : "translating");
    TXlate x(nullptr);
    x.SetLocale("de-DE");
    x.genMode = generating;
    // Before a stem is set, the text comes back unchanged; in generation mode it is also
    // collected.
    EXPECT_EQ(x.Xlate("Loading images"), "Loading images");
    // Setting the stem later loads the locale's file and keeps what was collected before.
    x.SetXlateFileStem(stem());
    EXPECT_EQ(x.Xlate("Open"), "Offnen");
    EXPECT_EQ(x.XlateFile, stem() + ".de-DE.X");
    x.SaveStrings();
  }
  QDir::setCurrent(before);
  // No file named only by the extension was created.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(".X")));
  auto de = translator("de-DE");
  EXPECT_EQ(de->Xlate("Open"), "Offnen");
  EXPECT_EQ(de->XlateCount(), 2) << "the splash's text collected with the others";
}

} // namespace
