/*
 * Tests the translator's locale handling: which locales are available from file names and the
 * language attributes in the common file, the fall-back chain for a locale, the best match for a
 * requested locale, and expansion of XML attribute values through locale prefixes and
 * placeholders. It also covers how a translator takes its locale, file stem and generation mode
 * from the command line, and how the chosen locale is stored in a register.
 */
#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/Environment.h"

#include <QFileInfo>
#include "tests/platform/TempHome.h"
#include "tests/platform/UiTestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class XlateLocalesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Four files: es with a readable name, et empty, DE-at in mixed case, and the common ALL file
    // with a language entry and one item carrying de, de-DE and fr-FR values.
    write("Velmora.es.X", R"(<LANGUAGE Name="es" READABLENAME="Espanol"/>)");
    write("Velmora.et.X", "");
    write("Velmora.DE-at.X", "");
    write("Velmora.ALL.X", R"(<LANGUAGE Name="de-DE" READABLENAME="Deutsch"/>
<ITEM COMPONENT="a" BASE="b" de="x" de-DE="y" fr-FR="z" COMMENT="c" TARGET="t"/>)");
  }
  void write(const QString& name, const QString& body) {
    // Each body is wrapped in an XLATE element, so a file with an empty body is still a complete
    // document.
    WriteTextFile(dir.filePath(name), "<XLATE>" + body + "</XLATE>");
  }
  std::unique_ptr<TXlate> translator(const QString& locale) {
    // Here the locale is set before the stem.
    auto x = std::make_unique<TXlate>(nullptr);
    x->SetLocale(locale);
    x->SetXlateFileStem(dir.filePath("Velmora"));
    return x;
  }
  QTemporaryDir dir;
};

TEST_F(XlateLocalesTest, AvailableLocalesFromFileNamesAndTheCommonFile) {
  // The DE-at file name yields de-AT, and fr-FR comes from an item attribute; COMMENT and TARGET
  // are not taken as locales.
  auto x = translator("de-AT");
  // de goes (a regional de follows it), the plain de-DE goes before de-DE=Deutsch, es and et both stay.
  EXPECT_EQ(x->LocalesAvailable().ToQStringList(),
            QStringList({"de-AT", "de-DE=Deutsch", "es=Espanol", "et", "fr-FR"}));
  // The chain runs from the locale itself to the bare language, then to other regional forms of it
  // that are available.
  EXPECT_EQ(x->LocaleFallback().ToQStringList(), QStringList({"de-AT", "de", "de-DE"}));
  TStringList copy;
  // getLanguages copies the same five entries into the given list.
  x->getLanguages(&copy);
  EXPECT_EQ(copy.Count(), 5);
}

TEST_F(XlateLocalesTest, FallbackOfALocaleWithoutLanguageAndRegionIsTheLocaleAlone) {
  // A bare language, or a region with no language, has nothing to fall back to.
  for (const char* locale : {"de", "-AT"})
    EXPECT_EQ(translator(locale)->LocaleFallback().ToQStringList(), QStringList({locale}));
}

TEST_F(XlateLocalesTest, BestLocale) {
  auto x = translator("de-AT");
  struct Case {
    const char *asked, *expected;
  } cases[] = {{"de-AT", "de-AT"}, {"de-DE", "de-DE"}, {"es-MX", "es"}, {"fr", "fr-FR"}, {"it-IT", "en-US"}};
  // es-MX falls back to its language, fr to its only available regional form, and it-IT to the
  // given default.
  for (const Case& c : cases) EXPECT_EQ(x->BestLocale(c.asked, "en-US"), c.expected) << c.asked;
}

TEST_F(XlateLocalesTest, RealizeXMLWithFallBacksAndPlaceholders) {
  auto x = translator("de-AT");
  TXML xml;
  xml.XMLFromString(R"(<ROOT TEXT="base %NAME%" de-DE_TEXT="Text %NAME%" NAME="Name" de_NAME="Der Name"
    FOLDER="%\SUB%" SUB="pics" A="%B%" B="%A%" SELF="x%SELF%" LOC="%LOCALE%" LT="%LOCALE_TEXT%"
    ONLY_PLAIN="%LOCALE_PLAIN%" PLAIN="plain" PCT="50%" ADJ="a%%b" DOUBLE="%NAME%%NAME%" LN="%LOCALE_NAME%"><ITEM OWN="1"/></ROOT>)");
  const TXMLElement* root = xml.GetFirstElementByName("ROOT");
  struct Case {
    const char *tag, *expected;
  } cases[] = {
      {"TEXT", "Text Name"}, // de-AT has none, de-DE_TEXT comes from the fall-back list
      {"FOLDER", "\\pics"},      {"A", ""},          {"SELF", "x"},       {"LOC", "de-AT"},
      {"LT", "Text Name"},     {"ONLY_PLAIN", "plain"}, {"PCT", "50%"}, {"ADJ", "a%%b"},
      {"DOUBLE", "NameName"}, {"LN", "Der Name"}, {"MISSING", ""},
  };
  // A tag is tried under the fall-back list with a locale prefix and underscore, e.g. de-DE_TEXT.
  // Inside a value, %X% takes plain X, so TEXT gives Text Name, while %LOCALE_X% uses the
  // fall-back list, so LN gives Der Name. A cycle or a self reference expands to nothing, %LOCALE%
  // gives the locale, and a lone or doubled % stays as written.
  for (const Case& c : cases) EXPECT_EQ(x->RealizeXML(c.tag, root), c.expected) << c.tag;
  // Values are inherited from the owner chain.
  EXPECT_EQ(x->RealizeXML("NAME", root->GetFirstElementByName("ITEM")), "Der Name");
  EXPECT_EQ(x->RealizeXML("PLAIN", root->GetFirstElementByName("ITEM")), "plain");
}

class XlateStartTest : public ::testing::Test {
protected:
  TempHome home;
  QTemporaryDir dir;
  // Parameters are process-wide, so clearing them keeps one test's command line out of the next.
  ~XlateStartTest() override { ClearParams(); }
  std::unique_ptr<TXlate> start(const QStringList& args, TRegConfig* reg = nullptr) {
    SetProcessCommandLine(QStringList{"velmora"} + args);
    InitParams(false);
    auto x = std::make_unique<TXlate>(nullptr);
    x->SetRegConfig(reg);
    // Loaded applies the parameters and the stored locale.
    x->Loaded();
    return x;
  }
};

TEST_F(XlateStartTest, LocaleStemAndGenerationModeFromTheParameters) {
  const QString native = TXlate::NativeLocale();
  struct Case {
    QStringList args;
    QString locale;
    bool genMode;
  } cases[] = {
      {{"-Xlate:de-DE"}, "de-DE", false},  {{"--xlate=fr"}, "fr", false},    {{"Xlate:de"}, native, false},
      {{"-Xlate:d"}, native, false},       {{"-Xlate"}, native, true},       {{"-Xlate:de-DE-LONGER"}, "de-DE-LON", false},
  };
  // Both -Xlate:x and --xlate=x set the locale. Without a dash, or with a one-letter value, the
  // native locale stays. -Xlate alone turns on generation mode, and a long value is cut to nine
  // characters.
  for (const Case& c : cases) {
    auto x = start(c.args);
    EXPECT_EQ(x->Locale(), c.locale) << c.args.join(' ').toStdString();
    EXPECT_EQ(x->genMode, c.genMode) << c.args.join(' ').toStdString();
  }
  auto stem = start({"-XStem:" + dir.filePath("Other")});
  EXPECT_EQ(stem->XlateFileStem(), dir.filePath("Other"));
  auto plain = start({});
  const QString program = QFileInfo(ProgramFilePath()).completeBaseName();
  // Without XStem, the stem is the program's base name in its own folder under the common
  // application data folder.
  EXPECT_EQ(plain->XlateFileStem(), SpecialFolderPath(CSIDL_COMMON_APPDATA) + '/' + program + '/' + program);
}

TEST_F(XlateStartTest, ChosenLocaleIsStoredUnlessItIsTheNativeOne) {
  TRegConfig reg(nullptr);
  // A separate key base, so the stored Locale value does not mix with other settings.
  reg.SetKeyBase("Software\\Norvane\\XlateTest");
  reg.Loaded();
  auto x = start({}, &reg);
  x->SetLocale("xx-YY");
  // SetLocale writes the chosen locale to the register at once, and the next translator started
  // with it picks it up.
  EXPECT_EQ(reg.GetString("Locale"), "xx-YY");
  auto again = start({}, &reg);
  EXPECT_EQ(again->Locale(), "xx-YY");
  again->SetLocale(TXlate::NativeLocale());
  // Choosing the native locale clears the stored value to empty instead of storing it.
  EXPECT_EQ(reg.GetString("Locale"), "");
}

} // namespace
