// Every option definition file the build compiles in is checked as a whole: well-formed XML, and each option's
// type, range, choices and default in agreement. The options component reads definitions leniently (a broken
// attribute is passed over, a default beyond its range is clamped only once stored), so nothing else would tell.
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/options/SarnOptionsDlg.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"

#include <QDirIterator>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Decimal, or hexadecimal after "$" (as option values are written); nothing for any other text.
std::optional<int> Whole(const QString& text) {
  // Text after "$" is read as base 16: "$10" gives 16, "10" gives 10, and "ten" or an empty text
  // give nothing.
  bool ok = false;
  const int value = text.startsWith(u'$') ? text.mid(1).toInt(&ok, 16) : text.toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// SameText compares without regard to case; an empty list gives false.
bool OneOf(const QString& value, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (SameText(value, QString::fromLatin1(name))) return true;
  return false;
}

// What is wrong with a definitions text, one line per fault; empty when nothing is.
QStringList DefinitionProblems(const QString& text) {
  // A first pass with QXmlStreamReader alone means malformed text returns a single line with the
  // reader's position and message, and no option check follows. The cases show that this pass also
  // catches duplicate and unquoted attributes.
  QXmlStreamReader reader(text);
  while (!reader.atEnd())
    reader.readNext();
  if (reader.hasError())
    return {QStringLiteral("not well-formed at line %1, column %2: %3")
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
                .arg(reader.errorString())};

  QStringList problems;
  // The dialog is built to use its parser: the text is loaded into its XML model, and
  // OptionsFromXML collects the option elements.
  TSarnOptionsDlg od;
  od.xmlDefinition()->XMLFromString(text);
  QList<TXMLElement*> options;
  TSarnOptionsDlg::OptionsFromXML(od.xmlDefinition(), options);
  if (options.isEmpty()) problems << QStringLiteral("no option defined");
  for (const TXMLElement* e : options) {
    // The cases write NAME, TYPE and VALUE in capitals, yet expect these reads to find them.
    const QString name = e->GetAttribute(QStringLiteral("Name"));
    const QString type = e->GetAttribute(QStringLiteral("Type"));
    const QString value = TSarnOptionsDlg::ValueFromElement(e);
    // Each fault is prefixed with the option's name, or "?" when it has none.
    const auto fault = [&](const QString& what) {
      problems << (name.isEmpty() ? QStringLiteral("?") : name) + ": " + what;
    };
    if (name.isEmpty()) fault(QStringLiteral("no name"));
    // An option without a type only holds a value (an enabling rule reads it).
    if (!type.isEmpty() && !OneOf(type, {"Text", "CheckBox", "CheckBoxS", "UpDown", "TrackBar", "Button", "ComboBox",
                                         "RadioButton", "RadioGroup", "Label"}))
      fault(QStringLiteral("unknown type \"%1\"").arg(type));

    // Min, Max and Increment are allowed only on UpDown and TrackBar; on any other type, each one
    // present is a separate fault.
    const bool ranged = OneOf(type, {"UpDown", "TrackBar"});
    for (const char* attribute : {"Min", "Max", "Increment"})
      if (e->hasAttribute(QString::fromLatin1(attribute)) && !ranged)
        fault(QStringLiteral("%1 on a %2").arg(QString::fromLatin1(attribute), type));
    if (ranged) {
      // The control's bounds where the definition gives none.
      const auto bound = [&](const char* attribute, int absent) -> std::optional<int> {
        const QString text = e->GetAttribute(QString::fromLatin1(attribute));
        if (text.isEmpty()) return absent;
        const std::optional<int> number = Whole(text);
        if (!number) fault(QStringLiteral("%1 \"%2\" is no whole number").arg(QString::fromLatin1(attribute), text));
        return number;
      };
      // With no bounds given, the range is 0 to 10, so "Edge" with value 11 faults as outside 0 to
      // 10.
      const std::optional<int> min = bound("Min", 0), max = bound("Max", 10), step = bound("Increment", 1);
      const std::optional<int> number = Whole(value);
      if (!number) fault(QStringLiteral("default \"%1\" is no whole number").arg(value));
      if (min && max && *min > *max) fault(QStringLiteral("Min %1 above Max %2").arg(*min).arg(*max));
      if (step && *step < 1) fault(QStringLiteral("Increment %1 below 1").arg(*step));
      // The range check is skipped when Min is above Max, so Min 9 and Max 3 with a default of 5
      // report only the upside-down range.
      if (number && min && max && *min <= *max && (*number < *min || *number > *max))
        fault(QStringLiteral("default %1 outside %2 to %3").arg(*number).arg(*min).arg(*max));
    }

    QStringList choices;
    for (int i = 0; i < e->ElementCount(); ++i)
      if (SameText(e->GetElement(i)->Name(), QStringLiteral("Choice"))) choices << e->GetElement(i)->Value();
    const bool chooses = OneOf(type, {"RadioGroup", "ComboBox"});
    if (!choices.isEmpty() && !chooses) fault(QStringLiteral("choices on a %1").arg(type));
    // A list without choices in the text is filled by the program (the languages).
    if (chooses && !choices.isEmpty() && !choices.contains(value))
      fault(QStringLiteral("default \"%1\" is none of the choices %2").arg(value, choices.join(u'|')));
    // An empty CheckBox default passes; otherwise only True or False, in any case, is accepted.
    if (SameText(type, QStringLiteral("CheckBox")) && !value.isEmpty() && !OneOf(value, {"True", "False"}))
      fault(QStringLiteral("default \"%1\" is no truth value").arg(value));
  }
  return problems;
}

// Wraps the options in the definitions, pages and page elements, so each case is a complete
// document.
QString Definitions(const QString& options) {
  return QStringLiteral(R"(<OPTIONDEFINITIONS NAME="Options"><PAGES NAME="PAGES"><PAGE NAME="P" TITLE="Page">)") +
         options + QStringLiteral("</PAGE></PAGES></OPTIONDEFINITIONS>");
}

// Each case expects either no problems or exactly one line starting with the given text. The first
// case mixes valid options, including a value holder without a type and a ComboBox without
// choices.
TEST(OptionDefinitionsCheck, FindsEachKindOfFault) {
  struct Case {
    const char* options;
    const char* problem; // the start of the one line expected; empty for none
  };
  const Case cases[] = {
      {R"(<OPTION NAME="Speed" TYPE="UpDown" VALUE="20" Min="1" Max="30" Increment="1"/>
          <OPTION NAME="Shown" TYPE="CheckBox" VALUE="True"/><OPTION NAME="Held" VALUE="anything"/>
          <OPTION NAME="Size" TYPE="RadioGroup" VALUE="60"><CHOICE TITLE="Small">32</CHOICE><CHOICE>60</CHOICE></OPTION>
          <OPTION NAME="Language" TYPE="ComboBox" VALUE="Unset"/><OPTION NAME="Edge" TYPE="UpDown" VALUE="10"/>)",
       ""},
      {R"(<OPTION NAME="Speed" TYPE="UpDown" VALUE="20" Min="1" Max="30" Increment"1"/>)", "not well-formed"},
      {R"(<OPTION NAME="Speed" TYPE="UpDown" VALUE="20" WRAP="True" WRAP="True"/>)", "not well-formed"},
      {R"(<OPTION NAME="Mode" TYPE="ComboBox" VALUE=New/>)", "not well-formed"},
      {R"(<OPTION NAME="Wide" TYPE="UpDown" VALUE="1200" Min="30" Max="800"/>)",
       "Wide: default 1200 outside 30 to 800"},
      {R"(<OPTION NAME="Low" TYPE="TrackBar" VALUE="-5" Min="-4" Max="10"/>)", "Low: default -5 outside -4 to 10"},
      {R"(<OPTION NAME="Edge" TYPE="UpDown" VALUE="11"/>)", "Edge: default 11 outside 0 to 10"},
      {R"(<OPTION NAME="Odd" TYPE="UpDown" VALUE="5" Max="ten"/>)", "Odd: Max \"ten\" is no whole number"},
      {R"(<OPTION NAME="Upside" TYPE="UpDown" VALUE="5" Min="9" Max="3"/>)", "Upside: Min 9 above Max 3"},
      {R"(<OPTION NAME="Still" TYPE="UpDown" VALUE="5" Increment="0"/>)", "Still: Increment 0 below 1"},
      {R"(<OPTION NAME="Blank" TYPE="UpDown"/>)", "Blank: default \"\" is no whole number"},
      {R"(<OPTION NAME="Flag" TYPE="CheckBox" Max="3"/>)", "Flag: Max on a CheckBox"},
      {R"(<OPTION NAME="Flag" TYPE="CheckBox" VALUE="Maybe"/>)", "Flag: default \"Maybe\" is no truth value"},
      {R"(<OPTION NAME="Size" TYPE="RadioGroup" VALUE="61"><CHOICE>60</CHOICE></OPTION>)",
       "Size: default \"61\" is none of the choices 60"},
      {R"(<OPTION NAME="Go" TYPE="Button"><CHOICE>60</CHOICE></OPTION>)", "Go: choices on a Button"},
      {R"(<OPTION NAME="Dial" TYPE="Knob"/>)", "Dial: unknown type \"Knob\""},
      {R"(<OPTION TYPE="CheckBox"/>)", "?: no name"},
  };
  for (const Case& c : cases) {
    const QStringList problems = DefinitionProblems(Definitions(QString::fromUtf8(c.options)));
    SCOPED_TRACE(c.options);
    // An empty problem text marks a case that must pass.
    if (!*c.problem) {
      EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
      continue;
    }
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith(QString::fromUtf8(c.problem))) << problems[0].toStdString();
  }
}

// Walks every .xml file under the ":/options" resource prefix. At least one file must be found, so
// an empty resource set cannot pass unnoticed.
TEST(OptionDefinitionsCheck, EveryDefinitionFileOfTheBuildPasses) {
  int files = 0;
  for (QDirIterator it(QStringLiteral(":/options"), {QStringLiteral("*.xml")}, QDir::Files); it.hasNext();) {
    const QString path = it.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList problems = DefinitionProblems(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(problems.isEmpty()) << path.toStdString() << ":\n" << problems.join('\n').toStdString();
    ++files;
  }
  EXPECT_GE(files, 1) << "no option definitions compiled in";
}

} // namespace
