#include "uikit/options/OptionFollower.h"
#include "uikit/options/OptionsTranslator.h"
#include "uikit/options/SarnOptionsDlg.h"

#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/TempHome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A small definitions text: a page with a panel, an option defined twice, ranges, a value-attribute
// default and a choice.
const char* const kDefinitions = R"(<OPTIONDEFINITIONS NAME="Options">
<TITLE TITLE="Options"/>
<PAGES NAME="PAGES">
<PAGE NAME="First" TITLE="First page">
<HEADING NAME="Head" TITLE="A heading"/>
<OPTION NAME="Go" TYPE="Button"/>
<PANEL NAME="Where">
<OPTION NAME="Where_Top" TYPE="RadioButton" VALUE="Top" TITLE="&amp;Top"/>
</PANEL>
<OPTION NAME="Count" TYPE="UpDown" VALUE="8" MIN="0" MAX="30"/>
<OPTION NAME="Size" TYPE="UpDown" VALUE="1200" Min="30" Max="800"/>
<OPTION NAME="Speed" TYPE="RadioGroup" VALUE="60" TITLE="Speed">
<CHOICE TITLE="Slow">12</CHOICE>
<CHOICE TITLE="Fast">60</CHOICE>
</OPTION>
<OPTION NAME="Flag" TYPE="CheckBox" VALUE="True"/>
<OPTION NAME="Shared" TYPE="CheckBoxS" VALUE="Unknown" TITLE="first"/>
</PAGE>
<PAGE NAME="Second" TITLE="Second page">
<OPTION NAME="Shared" TYPE="CheckBox" VALUE="Later" TITLE="second"/>
<OPTION NAME="Label" TYPE="Label">Unset</OPTION>
</PAGE>
</PAGES>
</OPTIONDEFINITIONS>)";

// Fixture with a fresh component whose definitions are loaded from kDefinitions before every test.
// stored() turns the values tree into one comparable string.
class OptionsComponent : public ::testing::Test {
protected:
  // Only the definitions are loaded here, so every test starts with no stored values and reads
  // answer defaults.
  void SetUp() override { od.xmlDefinition()->XMLFromString(QString::fromUtf8(kDefinitions)); }

  // The stored value elements as "name=value[*]", * marking a changed one.
  QString stored() {
    QStringList out;
    QList<TXMLElement*> options;
    // OptionsFromXML gathers the option elements of the given tree into the list in document
    // order.
    TSarnOptionsDlg::OptionsFromXML(od.xmlValues(), options);
    for (TXMLElement* e : options)
      out << e->GetAttribute("Name") + "=" + TSarnOptionsDlg::ValueFromElement(e) +
                 (e->GetAttribute("Changed") == "True" ? "*" : "");
    return out.join(' ');
  }

  // The component under test. Its definitions tree and values tree are separate, and stored()
  // reads only the values tree.
  TSarnOptionsDlg od;
};

} // namespace

// BooleanFromValue accepts "True" in any case, "On" only in that exact case, "1", "-1" and the
// single letters T, t, Y and y. Everything else is false, including "on", "yes", the empty string
// and a leading space.
TEST(OptionValues, TruthTable) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"True", true}, {"TRUE", true}, {"tRuE", true}, {"On", true},   {"1", true},    {"-1", true},
               {"T", true},    {"t", true},    {"Y", true},    {"y", true},    {"on", false},  {"ON", false},
               {"yes", false}, {"Yes", false}, {"", false},    {"0", false},   {"2", false},   {"False", false},
               {" True", false}, {"Unknown", false}};
  for (const Case& c : cases)
    EXPECT_EQ(TSarnOptionsDlg::BooleanFromValue(c.text), c.value) << c.text;
  // Writing a boolean back gives "True" or the empty string, so false is stored as an empty value.
  EXPECT_EQ(TSarnOptionsDlg::ValueFromBoolean(true), "True");
  EXPECT_EQ(TSarnOptionsDlg::ValueFromBoolean(false), "");
}

TEST(OptionValues, IntegersAndElements) {
  // IntegerFromValue reads a signed decimal, or hex after "$" ("$1F" gives 31). Any text that does
  // not parse whole gives 0, including a leading space.
  EXPECT_EQ(TSarnOptionsDlg::IntegerFromValue("120"), 120);
  EXPECT_EQ(TSarnOptionsDlg::IntegerFromValue("-4"), -4);
  EXPECT_EQ(TSarnOptionsDlg::IntegerFromValue("$1F"), 31);
  EXPECT_EQ(TSarnOptionsDlg::IntegerFromValue("abc"), 0);
  EXPECT_EQ(TSarnOptionsDlg::IntegerFromValue(""), 0);
  EXPECT_EQ(TSarnOptionsDlg::IntegerFromValue(" 5"), 0);

  // ValueFromElement answers the VALUE attribute when it is present, and otherwise the element's
  // text.
  TXMLElement e(nullptr, "Option");
  e.SetValue("text");
  EXPECT_EQ(TSarnOptionsDlg::ValueFromElement(&e), "text");
  e.SetAttribute("VALUE", "attr");
  EXPECT_EQ(TSarnOptionsDlg::ValueFromElement(&e), "attr");
  // A null element answers an empty string rather than failing.
  EXPECT_EQ(TSarnOptionsDlg::ValueFromElement(nullptr), "");
}

TEST_F(OptionsComponent, LookupFindsTheFirstDefinitionAndNeverSearchesIntoOptions) {
  // The lookup ignores case and takes the first definition in document order. "Shared" is defined
  // on both pages, and the first page's one has TITLE "first".
  EXPECT_EQ(od.defaultFromName("shared")->GetAttribute("TITLE"), "first");
  EXPECT_EQ(od.defaultFromName("WHERE_TOP")->GetAttribute("VALUE"), "Top");
  // A choice holds no Name; an option's children are not options.
  EXPECT_EQ(od.defaultFromName("12"), nullptr);
  QList<TXMLElement*> all;
  // Nine options are counted: Go, Where_Top, Count, Size, Speed, Flag, Shared twice and Label.
  // Headings, panels, pages and choices are not options, and the duplicate is counted.
  EXPECT_EQ(TSarnOptionsDlg::OptionsFromXML(od.xmlDefinition(), all), 9);
  // PageFromXML matches a page by title or by name, ignoring case either way.
  EXPECT_EQ(TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "second page")->GetAttribute("NAME"), "Second");
  EXPECT_EQ(TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "first")->GetAttribute("NAME"), "First");
  // A heading's name does not match, because only PAGE elements are searched.
  EXPECT_EQ(TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "Head"), nullptr);
}

TEST_F(OptionsComponent, ReadsAnswerDefaultsAndUnknownNamesAnswerNothing) {
  // Count answers its VALUE attribute, 8. Label has no VALUE, so its element text "Unset" is its
  // default.
  EXPECT_EQ(od.GetIntgerValue("count"), 8);
  EXPECT_TRUE(od.GetBooleanValue("Flag"));
  EXPECT_EQ(od.GetStringValue("Label"), "Unset");
  EXPECT_FALSE(od.GetBooleanValue("Shared")); // "Unknown" is not true
  EXPECT_EQ(od.GetStringValue("Shared"), "Unknown");
  // A name with no definition reads as false, 0 or empty.
  EXPECT_FALSE(od.GetBooleanValue("Nothing"));
  EXPECT_EQ(od.GetIntgerValue("Nothing"), 0);
  EXPECT_EQ(od.GetStringValue("Nothing"), "");
  EXPECT_EQ(stored(), ""); // reading stores nothing

  od.SetStringValue("Nothing", "x"); // an unknown name is stored with an empty default
  // The star appears because "x" differs from the empty default.
  EXPECT_EQ(stored(), "Nothing=x*");
}

TEST_F(OptionsComponent, OnlyRealChangesAreMarked) {
  od.SetIntgerValue("Count", 8); // equal to the default it starts from
  // No star: 8 equals the default the value starts from, so nothing changed.
  EXPECT_EQ(stored(), "Count=8");
  od.SetIntgerValue("Count", 9);
  // Setting the same 9 again is not a change, but the earlier mark stays.
  od.SetIntgerValue("Count", 9);
  EXPECT_EQ(stored(), "Count=9*");
  // With the mark cleared, the next set is compared against the stored 9, not the definition's
  // default.
  od.SetValueChanged("Count", false);
  od.SetIntgerValue("Count", 8); // back to its default: a change
  EXPECT_EQ(stored(), "Count=8*");

  // Asking creates an unmarked element holding the default.
  EXPECT_FALSE(od.getValueChanged("Flag"));
  // The read appended a Flag element holding its default "True", after Count.
  EXPECT_EQ(stored(), "Count=8* Flag=True");
  od.SetBooleanValue("Flag", false);
  EXPECT_TRUE(od.getValueChanged("Flag"));
  // False is stored as the empty string, which differs from "True", so it is marked.
  EXPECT_EQ(stored(), "Count=8* Flag=*");

  // Changes lists the marked elements in values-tree order, so Count comes before Flag.
  QList<TXMLElement*> changes = od.Changes();
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(changes[0]->GetAttribute("Name"), "Count");
  // resetChanged clears every mark in the tree, which is how a saved state is recorded.
  TSarnOptionsDlg::resetChanged(od.xmlValues());
  EXPECT_TRUE(od.Changes().isEmpty());

  // A stored element keeps a non-empty Value attribute as the place of its value.
  od.xmlValues()->GetElement(0)->SetAttribute("Value", "3");
  od.SetIntgerValue("Count", 4);
  // The new value lands in that Value attribute, not in the element text.
  EXPECT_EQ(od.xmlValues()->GetElement(0)->GetAttribute("Value"), "4");
}

// ApplyLimits clamps stored integers to the definition's MIN and MAX, which are read in either
// case. Count 120 becomes MAX 30 and Size 5 becomes Min 30. Speed has no range and Other no
// definition, so both stay as they are.
TEST_F(OptionsComponent, LimitsClampWithoutMarking) {
  od.xmlValues()->XMLFromString(R"(<Options><Option Name="Count">120</Option><Option Name="Size">5</Option>
<Option Name="Speed">abc</Option><Option Name="Other">99999</Option></Options>)");
  od.ApplyLimits();
  // Clamping adds no stars, so the clamped values are not counted as changes to save.
  EXPECT_EQ(stored(), "Count=30 Size=30 Speed=abc Other=99999");
  // Defaults above the maximum are left alone while nothing is stored.
  EXPECT_EQ(od.GetIntgerValue("Size"), 30);
  // With the values cleared, Size falls back to its definition's 1200, which is never clamped.
  od.xmlValues()->Clear();
  EXPECT_EQ(od.GetIntgerValue("Size"), 1200);
}

// SetOption splits "name=value" at the first '='. It changes a stored value and marks it, or
// changes the default in the definitions when nothing is stored.
TEST_F(OptionsComponent, SetOptionChangesTheStoredValueOrElseTheDefault) {
  // Count has no stored element yet, so only its definition's default becomes 3.
  od.SetOption("Count=3");
  EXPECT_EQ(od.GetIntgerValue("Count"), 3);
  EXPECT_EQ(stored(), ""); // the default changed in memory: nothing to save
  EXPECT_FALSE(od.getValueChanged("Count"));

  od.SetStringValue("Speed", "12");
  TSarnOptionsDlg::resetChanged(od.xmlValues());
  // The name is matched ignoring case, and "60=x" stays whole because only the first '=' splits.
  // Speed is stored, so the stored value changes and is marked.
  od.SetOption("speed=60=x");
  EXPECT_EQ(od.GetStringValue("Speed"), "60=x");
  EXPECT_TRUE(od.getValueChanged("Speed"));

  // Text with no '=', an empty name, and a name with no definition are all ignored.
  od.SetOption("no equals sign");
  od.SetOption("=5");
  od.SetOption("Unknown=5");
  EXPECT_EQ(od.GetStringValue("Unknown"), "");
}

// ResetDefaults puts each stored defined option back to its first definition's default and marks
// the ones that differ: Count goes 20 to 8, and Shared goes "True" to "Unknown". Nothing has no
// definition, so it keeps "x" unmarked.
TEST_F(OptionsComponent, ResetDefaultsAndHidePage) {
  od.SetIntgerValue("Count", 20);
  od.SetStringValue("Shared", "True");
  od.SetStringValue("Nothing", "x");
  TSarnOptionsDlg::resetChanged(od.xmlValues());
  od.ResetDefaults();
  EXPECT_EQ(stored(), "Count=8* Shared=Unknown* Nothing=x");

  // Hiding by page name sets Hidden="True" on the page definition.
  od.HidePage("Second", true);
  EXPECT_EQ(TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "Second")->GetAttribute("Hidden"), "True");
  // Showing again, here found by title, removes the attribute rather than writing False.
  od.HidePage("Second page", false);
  EXPECT_FALSE(TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "Second")->hasAttribute("Hidden"));
  // An unknown page is ignored without an error.
  od.HidePage("Missing", true);
}

// xmlDefaults is a tree marked Defaults="True" with one copy per option definition, nine in all,
// in reverse document order. Label is last defined and comes first, then the second page's Shared
// with "Later", the first Shared, Flag, then Speed. Each copy keeps NAME and its value and drops
// TYPE, TITLE and children.
TEST_F(OptionsComponent, DefaultsTreeIsBuiltOnceInReverseOrder) {
  TXMLElement* d = od.xmlDefaults();
  EXPECT_EQ(d->GetAttribute("Defaults"), "True");
  ASSERT_EQ(d->ElementCount(), 9);
  EXPECT_EQ(d->GetElement(0)->AsString(), "<OPTION NAME=\"Label\">Unset</OPTION>\r\n");
  EXPECT_EQ(d->GetElement(1)->AsString(), "<OPTION NAME=\"Shared\" VALUE=\"Later\"/>\r\n");
  EXPECT_EQ(d->GetElement(3)->AsString(), "<OPTION NAME=\"Flag\" VALUE=\"True\"/>\r\n");
  EXPECT_EQ(d->GetElement(4)->ElementCount(), 0); // the choices are not copied
  od.HidePage("First", true);
  // The same tree comes back after the definitions change, so it is built on the first call and
  // then reused.
  EXPECT_EQ(od.xmlDefaults(), d);
}

// Execute hands a component to the runner, and the runner's answer decides the outcome. 1 keeps
// the dialog's edits and answers true; 2 undoes them and answers false.
TEST_F(OptionsComponent, ExecuteKeepsOrUndoesTheDialogsEdits) {
  od.SetIntgerValue("Count", 9);
  od.SetStringValue("Speed", "12");
  TSarnOptionsDlg::resetChanged(od.xmlValues());
  od.SetStringValue("Label", "before");
  const QString before = od.xmlValues()->AsString();

  // Captured by reference, so the same runner answers cancel first and OK afterwards.
  int result = 2;
  TSarnOptionsDlg::SetDialogRunner([&](TSarnOptionsDlg& bod) {
    bod.SetIntgerValue("Count", 10);
    bod.SetIntgerValue("Count", 9); // changed and changed back
    bod.SetStringValue("Speed", "60");
    bod.SetBooleanValue("Flag", true); // created during the dialog, with its default
    bod.SetStringValue("Nothing", "new");
    return result;
  });
  EXPECT_FALSE(od.Execute());
  // Cancelling restores the values tree exactly, including Flag and Nothing, which were created
  // during the dialog.
  EXPECT_EQ(od.xmlValues()->AsString(), before);

  result = 1;
  EXPECT_TRUE(od.Execute());
  // After OK, marks compare each value with its value before the dialog. Count went 9 to 10 to 9
  // and is unmarked. Speed and Nothing are marked. Label keeps its earlier mark. Flag holds its
  // default and is unmarked.
  EXPECT_EQ(stored(), "Count=9 Speed=60* Label=before* Flag=True Nothing=new*");

  TSarnOptionsDlg::SetDialogRunner(nullptr);
  // With no runner there is no dialog: Execute answers false and the values stay as they were.
  EXPECT_FALSE(od.Execute());
  EXPECT_EQ(stored(), "Count=9 Speed=60* Label=before* Flag=True Nothing=new*");
}

// A change notice reaches the Changed() listener once per Execute or TellChanged that names any
// option. A follower's handler runs once when the notice names any of its options, and never for a
// cancelled dialog or a value changed back.
TEST_F(OptionsComponent, AChangeIsToldOnceToTheFollowersOfTheOptionsItNames) {
  int told = 0;
  // Counts notices, however many names each one carries.
  TSarnOptionsDlg::TChangeNotice::TListener ear(od.Changed(), [&told](const QStringList&) { ++told; });
  int three = 0, label = 0;
  // A follower of three options is told once even when two of them change in one dialog.
  TOptionFollower threeFollower(od, {"Count", "Speed", "Flag"}, [&three] { ++three; });
  TOptionFollower labelFollower(od, {"Label"}, [&label] { ++label; });
  const struct {
    const char* what;
    int button;                                 // the dialog's answer; 0: no dialog, the names told directly
    std::function<void(TSarnOptionsDlg&)> edit; // the dialog's edits
    QStringList tell;
    int told, three, label;
  } cases[] = {
      {"OK, two of three changed",
       1,
       [](TSarnOptionsDlg& bod) {
         bod.SetIntgerValue("Count", 12);
         bod.SetStringValue("Speed", "12");
       },
       {},
       1,
       1,
       0},
      {"cancelled", 2, [](TSarnOptionsDlg& bod) { bod.SetStringValue("Label", "cancelled"); }, {}, 0, 0, 0},
      {"changed and changed back",
       1,
       [](TSarnOptionsDlg& bod) {
         bod.SetIntgerValue("Count", 13);
         bod.SetIntgerValue("Count", 12);
       },
       {},
       0,
       0,
       0},
      {"OK, nothing changed", 1, [](TSarnOptionsDlg&) {}, {}, 0, 0, 0},
      {"told outside the dialog, in another case", 0, nullptr, {"label"}, 1, 0, 1},
      {"told of an option nobody follows", 0, nullptr, {"Shared"}, 1, 0, 0},
      {"told of nothing", 0, nullptr, {}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Marks left by earlier cases are cleared, so each case sees only its own changes.
    TSarnOptionsDlg::resetChanged(od.xmlValues());
    told = three = label = 0;
    if (c.button) {
      TSarnOptionsDlg::SetDialogRunner([&c](TSarnOptionsDlg& bod) {
        c.edit(bod);
        return c.button;
      });
      od.Execute();
      // The runner is removed, so later cases without a button never open a dialog.
      TSarnOptionsDlg::SetDialogRunner(nullptr);
    } else {
      // TellChanged matches names ignoring case: "label" reaches the Label follower. An empty list
      // tells nobody.
      od.TellChanged(c.tell);
    }
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(three, c.three);
    EXPECT_EQ(label, c.label);
  }
  // A follower applies its options at its view's start through the same handler.
  threeFollower.Apply();
  // Apply ran the handler once, though nothing changed.
  EXPECT_EQ(three, 1);
}

// Translate asks Retrieve for every definition element with a TITLE, keyed by the path of NAMEs
// from the root plus ".Title". A choice is keyed by its text, 12 or 60. Elements without a TITLE,
// such as Count, Flag or the Where panel, are not asked, though a panel's name still appears in
// its children's paths.
TEST_F(OptionsComponent, TranslationKeysFollowTheNamePath) {
  struct Recorder : TOptionsTranslator {
    QStringList keys;
    QString Retrieve(const QString& key, const QString& text) override {
      keys << key;
      // Whatever Retrieve returns replaces the TITLE. Here only the Slow choice changes.
      return key.endsWith("/Speed/12.Title") ? "Langsam" : text;
    }
    // Xlate handles the dialog's own strings, which TranslatableStrings then answers.
    QString Xlate(const QString& text) override { return text == "&OK" ? "&Gut" : text; }
  } translator;
  od.Translate(&translator);
  // The title element has no NAME, so its key ends in an empty segment before ".Title".
  EXPECT_EQ(translator.keys, QStringList({"/Options/.Title", "/Options/PAGES/First.Title",
                                          "/Options/PAGES/First/Head.Title",
                                          "/Options/PAGES/First/Where/Where_Top.Title",
                                          "/Options/PAGES/First/Speed.Title", "/Options/PAGES/First/Speed/12.Title",
                                          "/Options/PAGES/First/Speed/60.Title", "/Options/PAGES/First/Shared.Title",
                                          "/Options/PAGES/Second.Title", "/Options/PAGES/Second/Shared.Title"}));
  EXPECT_EQ(od.defaultFromName("Speed")->GetElement(0)->GetAttribute("TITLE"), "Langsam");
  EXPECT_EQ(od.defaultFromName("Speed")->GetElement(1)->GetAttribute("TITLE"), "Fast");
  EXPECT_EQ(od.TranslatableStrings().Values("&OK"), "&Gut");
  EXPECT_EQ(od.TranslatableStrings().Values("&Cancel"), "&Cancel");
  // Translating with no translator keeps the strings from the last translation.
  od.Translate(nullptr);
  EXPECT_EQ(od.TranslatableStrings().Values("&OK"), "&Gut");
}

// The values tree is saved whole to an XML file. A second component loads it, clamping without
// marks. Damaged files leave values untouched. A failed write throws and keeps the marks.
TEST_F(OptionsComponent, XMLFileKeepsTheWholeTreeAndReportsAFailedWrite) {
  QTemporaryDir dir;
  od.SetFilename(dir.filePath("options.xml"));
  od.SetdefaultLoadFrom(oslXMLFile);
  // oslUnset means the default set above. A missing file loads nothing, yet LoadedFrom still
  // records the XML file.
  od.LoadFrom(oslUnset); // missing file: nothing changes
  EXPECT_EQ(od.LoadedFrom(), oslXMLFile);
  EXPECT_EQ(stored(), "");

  od.SetIntgerValue("Count", 120);
  od.SetStringValue("Label", "é <tag>");
  od.Save();
  // Save cleared the marks. Accents and markup characters survive as text.
  EXPECT_EQ(stored(), "Count=120 Label=é <tag>");

  // A second component with the same definitions reads back what was saved.
  TSarnOptionsDlg other;
  other.xmlDefinition()->XMLFromString(QString::fromUtf8(kDefinitions));
  other.SetFilename(od.Filename());
  other.LoadFrom(oslXMLFile);
  EXPECT_EQ(other.GetIntgerValue("Count"), 30); // clamped on loading
  EXPECT_EQ(other.GetStringValue("Label"), "é <tag>");
  // Loading, including its clamp from 120 to 30, marks nothing.
  EXPECT_TRUE(other.Changes().isEmpty());

  // A file that does not read whole (empty, cut short, a comment left open) leaves the values as they were, and they
  // still save.
  for (const char* text : {"", "<Options><Option Name=\"Count\">12</Option>",
                           "<Options><!-- <Option Name=\"Count\">12</Option></Options>"}) {
    // Each broken text is written in turn to its own file.
    WriteFileAtomic(dir.filePath("damaged.xml"), text);
    other.SetFilename(dir.filePath("damaged.xml"));
    other.LoadFrom(oslXMLFile);
    EXPECT_EQ(other.GetIntgerValue("Count"), 30) << text;
    EXPECT_EQ(other.GetStringValue("Label"), "é <tag>") << text;
    other.SetFilename(dir.filePath("saved.xml"));
    // After a failed load the values still save to another file.
    EXPECT_NO_THROW(other.SaveAs(oslXMLFile)) << text;
  }

  od.SetFilename(dir.filePath("no/such/folder/options.xml"));
  od.SetIntgerValue("Count", 5);
  // A missing folder makes the write throw Exception.
  EXPECT_THROW(od.SaveAs(oslXMLFile), Exception);
  // The mark survives the failed save, so the change is not lost and is saved next time.
  EXPECT_TRUE(od.getValueChanged("Count"));
}

namespace {

// Registry key the fixture's configuration writes the options under.
const QString kKey = "\\Software\\Norvane\\OptionsTest";

// The same definitions, with values kept in the registry through a TRegConfig, and the registry as
// the default source for LoadFrom.
class OptionsRegistry : public OptionsComponent {
protected:
  void SetUp() override {
    OptionsComponent::SetUp();
    rc.SetKeyBase(kKey);
    od.SetRegConfig(&rc);
    od.SetdefaultLoadFrom(oslRegistry);
  }
  // Opens the key, creating it if needed. A failed open fails the test.
  TRegistry key() {
    TRegistry r;
    EXPECT_TRUE(r.OpenKey(kKey, true));
    return r;
  }
  // The key's values as "name:kind=value", sorted.
  QString registry() {
    TRegistry r = key();
    QStringList out;
    for (const QString& name : r.GetValueNames()) {
      switch (r.GetDataType(name)) {
      case rdInteger: out << name + ":int=" + QString::number(r.ReadInteger(name)); break;
      // A binary value is shown by its first byte, 0 or 1.
      case rdBinary: out << name + ":bool=" + QString::number(r.ReadBinaryData(name).at(0)); break;
      default: out << name + ":text=" + r.ReadString(name);
      }
    }
    // Sorted ignoring case so the string does not depend on the order the registry lists names in.
    out.sort(Qt::CaseInsensitive);
    return out.join(' ');
  }

  // Declared before rc, so it is constructed first and destroyed after rc.
  TempHome home;
  TRegConfig rc;
};

} // namespace

// Loading reads every value under the key, defined or not. Integers come in as text ("40"). A
// binary byte 0 becomes "" and 1 becomes "True". Saving writes only marked values, in a kind
// chosen by the option's definition type.
TEST_F(OptionsRegistry, LoadsEveryValueAndWritesOnlyChangesByDefinitionType) {
  {
    TRegistry r = key();
    r.WriteInteger("Count", 120);
    r.WriteBinaryData("Flag", QByteArray(1, 0));
    r.WriteString("Speed", "12");
    r.WriteInteger("fVelmora.X", 40); // a window place: not an option
    r.WriteBinaryData("fVelmora.Maximized", QByteArray(1, 1));
  }
  const QString before = registry();
  od.LoadFrom(oslUnset);
  EXPECT_EQ(od.LoadedFrom(), oslRegistry);
  // The registry still holds 120, because the clamp to 30 is not marked and so is never written
  // back.
  EXPECT_EQ(od.GetIntgerValue("Count"), 30); // clamped, not marked
  EXPECT_EQ(od.GetStringValue("Flag"), "");
  EXPECT_EQ(od.GetStringValue("Speed"), "12");
  EXPECT_EQ(od.GetStringValue("fVelmora.X"), "40");
  EXPECT_EQ(od.GetStringValue("fVelmora.Maximized"), "True");
  EXPECT_TRUE(od.Changes().isEmpty());
  od.Save();
  // With no marks, Save writes nothing, and 120 stays in the registry.
  EXPECT_EQ(registry(), before); // nothing changed, nothing written

  od.SetIntgerValue("Count", 25);
  od.SetStringValue("Speed", "60"); // its default: deleted
  od.SetBooleanValue("Flag", true); // back to its default: deleted too
  od.SetStringValue("Shared", "True"); // CheckBoxS: text
  od.SetStringValue("Label", "7");
  od.SetStringValue("Go", "pressed"); // a button has no value to store
  od.SetStringValue("fVelmora.X", "50");
  od.SetStringValue("fVelmora.Maximized", "");
  od.SetStringValue("Other", "12");
  od.Save();
  // UpDown is written as an integer and Label as text. Speed and Flag equal their defaults and are
  // deleted, and the button is dropped. The undefined fVelmora values keep the kind the key
  // already held ("" becomes binary 0), and the new Other is written as text.
  EXPECT_EQ(registry(), "Count:int=25 fVelmora.Maximized:bool=0 fVelmora.X:int=50 Label:text=7 Other:text=12 "
                        "Shared:text=True");
  EXPECT_TRUE(od.Changes().isEmpty());

  // Reset marks Count, Shared and Label back at their defaults, so this Save deletes them.
  // Undefined names are kept.
  od.ResetDefaults();
  od.Save();
  EXPECT_EQ(registry(), "fVelmora.Maximized:bool=0 fVelmora.X:int=50 Other:text=12");
}

// SetOption on an option with nothing stored changes only the definition's default, which is never
// saved. A read-created unmarked value is not saved either.
TEST_F(OptionsRegistry, AnOverrideOfAnUnstoredOptionIsNotSaved) {
  od.LoadFrom(oslRegistry);
  od.SetOption("Count=3");
  od.SetOption("Size=300");
  od.getValueChanged("Flag"); // creates an unmarked value
  od.Save();
  EXPECT_EQ(registry(), "");
  od.SetIntgerValue("Size", 400);
  // Size now has a stored value, so SetOption replaces it and marks it. Only that change is
  // written.
  od.SetOption("Size=500"); // now stored: changed and saved
  od.Save();
  EXPECT_EQ(registry(), "Size:int=500");
  // The override of Count's default still holds in memory.
  EXPECT_EQ(od.GetIntgerValue("Count"), 3);
}
