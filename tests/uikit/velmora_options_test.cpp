#include "uikit/options/OptionsTranslator.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/TempHome.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

class BuiltInOptions : public ::testing::Test {
protected:
  void SetUp() override { od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions()); }
  TSarnOptionsDlg od;
};

struct Definition {
  const char* page;
  const char* name;
  const char* type;
  const char* value;
  const char* min;
  const char* max;
  const char* increment;
  const char* choices; // values, "|"-separated
};

// Every OPTION element in document order: page, name, type, default, range and choices.
const Definition kDefinitions[] = {
    {"ViewWindows", "InfoLocation", "RadioButton", "Left", "", "", "", ""},
    {"ViewWindows", "InfoLocation_Top", "RadioButton", "Top", "", "", "", ""},
    {"ViewWindows", "InfoLocation_Left", "RadioButton", "Left", "", "", "", ""},
    {"ViewWindows", "InfoLocation_Right", "RadioButton", "Right", "", "", "", ""},
    {"ViewWindows", "InfoLocation_Bottom", "RadioButton", "Bottom", "", "", "", ""},
    {"ViewWindows", "PresInfoLocation", "RadioButton", "Bottom", "", "", "", ""},
    {"ViewWindows", "PresInfoLocation_Top", "RadioButton", "Top", "", "", "", ""},
    {"ViewWindows", "PresInfoLocation_Left", "RadioButton", "Left", "", "", "", ""},
    {"ViewWindows", "PresInfoLocation_Right", "RadioButton", "Right", "", "", "", ""},
    {"ViewWindows", "PresInfoLocation_Bottom", "RadioButton", "Bottom", "", "", "", ""},
    {"ViewTextAndIcons", "TextOnMovieTextPosition", "RadioGroup", "Below", "", "", "", "Overlap|Below"},
    {"ViewTextAndIcons", "TextOnImageTextPosition", "RadioGroup", "Below", "", "", "", "Overlap|Below"},
    {"ViewTextAndIcons", "FeatureSetName", "RadioGroup", "Always", "", "", "", "Always|Never"},
    {"ViewTextAndIcons", "FeatureSetOrder", "RadioGroup", "AcrossThenDown", "", "", "", "AcrossThenDown|DownThenAcross"},
    {"ViewTextAndIcons", "FeatureSetTextAlignment", "RadioGroup", "Right", "", "", "", "Left|Center|Right"},
    {"FunctionBehaviours", "RestrictToPresentaton", "CheckBox", "", "", "", "", ""},
    {"FunctionBehaviours", "RememberMovieSpeed", "CheckBox", "True", "", "", "", ""},
    {"FunctionBehaviours", "FullCircle", "RadioGroup", "60", "", "", "", "12|24|36|48|60"},
    {"FunctionBehaviours", "FadeTime", "RadioGroup", "5", "", "", "", "50|25|12|5|0"},
    {"FunctionBehaviours", "DragDelay", "RadioGroup", "10", "", "", "", "250|175|100|50|10"},
    {"FunctionBehaviours", "DragDelayDistance", "UpDown", "2", "0", "5", "1", ""},
    {"FunctionBehaviours", "VideoCache", "UpDown", "60", "10", "90", "5", ""},
    {"FunctionBehaviours", "AudioCache", "UpDown", "10", "5", "40", "5", ""},
    {"Updates", "UpdateOptionsEnabled", "", "True", "", "", "", ""},
    {"Updates", "CheckUpdates", "CheckBox", "True", "", "", "", ""},
    {"Updates", "DownloadUpdates", "CheckBox", "True", "", "", "", ""},
    {"Updates", "InstallUpdates", "RadioButton", "Close", "", "", "", ""},
    {"Updates", "InstallUpdates_Ask", "RadioButton", "Ask", "", "", "", ""},
    {"Updates", "InstallUpdates_Close", "RadioButton", "Close", "", "", "", ""},
    {"Updates", "ClearUpdateSignals", "Button", "", "", "", "", ""},
    {"Updates", "ResetUpdateSignals", "Button", "", "", "", "", ""},
    {"SessionReports", "RecordUnplayed", "CheckBox", "", "", "", "", ""},
    {"SessionReports", "SessionAge", "UpDown", "8", "0", "30", "", ""},
    {"SessionReports", "ClearEventLog", "Button", "", "", "", "", ""},
    {"SessionReports", "AutoSessionTitle", "CheckBox", "", "", "", "", ""},
    {"SessionReports", "SessionReportConfig", "Button", "", "", "", "", ""},
    {"DateTimeFormats", "DateTimeFormatted", "Label", "Unset", "", "", "", ""},
    {"DateTimeFormats", "DateFormatMode", "RadioGroup", "SystemLong", "", "", "", "SystemShort|SystemLong|Custom"},
    {"DateTimeFormats", "DateFormat", "TEXT", "MMM d, YYYY", "", "", "", ""},
    {"DateTimeFormats", "TimeFormatMode", "RadioGroup", "SystemShort", "", "", "", "SystemShort|SystemLong|Custom"},
    {"DateTimeFormats", "TimeFormat", "TEXT", "hh:mm:ss am/pm", "", "", "", ""},
    {"InfoSharing", "SharedMVS", "CheckBox", "", "", "", "", ""},
    {"InfoSharing", "SharedMVSFile", "Label", "", "", "", "", ""},
    {"InfoSharing", "BrowseMVS", "Button", "", "", "", "", ""},
    {"InfoSharing", "SharedFavorites", "CheckBox", "True", "", "", "", ""},
    {"InfoSharing", "SharedPresentation", "CheckBox", "True", "", "", "", ""},
    {"InfoSharing", "SharedReportConfig", "CheckBox", "True", "", "", "", ""},
    {"InfoSharing", "SharedNotes", "CheckBox", "True", "", "", "", ""},
    {"Language", "Language", "ComboBox", "Unset", "", "", "", ""},
    {"UsageTracking", "SendUsage", "CheckBoxS", "Unknown", "", "", "", ""},
    {"Warnings", "WarnLocalPictureWhenSharing", "CheckBox", "True", "", "", "", ""},
    {"Warnings", "ConfirmHIPAA", "CheckBox", "True", "", "", "", ""},
    {"Advanced", "ModelessSessionNotes", "CheckBox", "True", "", "", "", ""},
    {"Advanced", "FlipMoviesHorizontally", "CheckBox", "", "", "", "", ""},
    {"Advanced", "HardwareVideoScaling", "CheckBox", "", "", "", "", ""},
    {"Advanced", "HDImageLimit", "CheckBox", "True", "", "", "", ""},
    {"Advanced", "FeatureNameTransparent", "CheckBox", "True", "", "", "", ""},
    {"Advanced", "ResetFavorites", "Button", "", "", "", "", ""},
    {"Advanced", "ClearImageCache", "Button", "", "", "", "", ""},
    {"Advanced", "ResetDefaults", "Button", "", "", "", "", ""},
    {"Hidden", "SendUsage", "CheckBoxS", "Unknown", "", "", "", ""},
    {"Hidden", "TrackUsage", "CheckBox", "True", "", "", "", ""},
    {"Hidden", "ViewUsageData", "Button", "", "", "", "", ""},
    {"Hidden", "ClearUsageData", "Button", "", "", "", "", ""},
    {"Hidden", "SendUsageData", "Button", "", "", "", "", ""},
    {"Hidden", "HiddenResponse", "Label", "", "", "", "", ""},
    {"Hidden", "ShowWhatsNew", "CheckBox", "True", "", "", "", ""},
    {"Hidden", "WhatsNewFileSpec", "TEXT", "*.html", "", "", "", ""},
    {"Hidden", "ResetWhatsNew", "Button", "", "", "", "", ""},
    {"Hidden", "SearchMode", "RadioGroup", "CompressMP", "", "", "", "CompressMP|CompressNone|CompressAll"},
    {"Hidden", "SearchWithinFeature", "CheckBox", "", "", "", "", ""},
    {"Hidden", "TextOnMovieTextLines", "UpDown", "2", "0", "4", "", ""},
    {"Hidden", "TextOnIconFontSize", "TrackBar", "10", "4", "24", "", ""},
    {"Hidden", "ScreenVCompress", "TrackBar", "2", "-4", "10", "", ""},
    {"Hidden", "IconFontBold", "CheckBox", "", "", "", "", ""},
    {"Hidden", "TextOnImageShadeScreen", "CheckBox", "True", "", "", "", ""},
    {"Hidden", "FileDialog", "ComboBox", "New", "", "", "", "Ancient|Old|NewNoPlaces|New"},
    {"Hidden", "FolderDialog", "ComboBox", "New", "", "", "", "Ancient|Old|NewNoPlaces|New"},
    {"Hidden", "IconBorder", "UpDown", "1", "-5", "10", "", ""},
    {"Hidden", "IconBackdropEdge", "UpDown", "6", "0", "10", "", ""},
    {"Hidden", "MemoryStatus", "CheckBox", "", "", "", "", ""},
    {"Hidden", "SpeedLimit", "UpDown", "20", "1", "30", "", ""},
    {"Hidden", "HangingIndent", "CheckBox", "True", "", "", "", ""},
    {"Hidden", "ImageNoWait", "CheckBox", "True", "", "", "", ""},
    {"Hidden", "ToggleIsUpdate", "CheckBox", "", "", "", "", ""},
    {"Hidden", "SplitterTitle", "CheckBox", "True", "", "", "", ""},
    {"Hidden", "WhatsNewInHelp", "CheckBox", "", "", "", "", ""},
    {"Hidden", "UseCachedImagesOnReports", "CheckBox", "", "", "", "", ""},
    {"Hidden", "SessionImageX", "UpDown", "1200", "30", "800", "10", ""},
    {"Hidden", "SessionImageY", "UpDown", "900", "30", "800", "10", ""},
    {"Hidden", "IconSizeSmall", "RadioGroup", "60", "", "", "", "32|48|60|72|84|96|108|120|132|150|180"},
    {"Hidden", "IconSizeMedium", "RadioGroup", "96", "", "", "", "32|48|60|72|84|96|108|120|132|150|180"},
    {"Hidden", "IconSizeLarge", "RadioGroup", "120", "", "", "", "32|48|60|72|84|96|108|120|132|150|180"},
};

} // namespace

TEST_F(BuiltInOptions, PagesInOrder) {
  TXMLElement* root = od.xmlDefinition();
  EXPECT_EQ(root->Name(), "OPTIONDEFINITIONS");
  EXPECT_EQ(root->GetAttribute("STYLE"), "CUSTOM");
  EXPECT_EQ(root->GetAttribute("SHORTCUTS"), "OK=Alt+O");
  TXMLElement* pages = root->GetFirstElementByName("Pages");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->GetAttribute("HEADING-VSPACE"), "15");
  QStringList names;
  for (int i = 0; i < pages->ElementCount(); ++i)
    names << pages->GetElement(i)->GetAttribute("NAME") + "=" + pages->GetElement(i)->GetAttribute("TITLE");
  EXPECT_EQ(names, QStringList({"ViewWindows=View - Windows", "ViewTextAndIcons=View - Text and Icons",
                                "FunctionBehaviours=Function Behaviors", "Updates=Updates",
                                "SessionReports=Session Reports", "DateTimeFormats=Date/Time Format",
                                "InfoSharing=Information Sharing", "Language=Language", "UsageTracking=Usage Tracking",
                                "Warnings=Warnings", "Advanced=Advanced", "Hidden=Hidden"}));
  TXMLElement* dates = TSarnOptionsDlg::PageFromXML(root, "DateTimeFormats");
  EXPECT_EQ(dates->GetAttribute("ONTIMER"), "fDateTime");
  EXPECT_EQ(dates->GetAttribute("TIMER"), "1");
}

TEST_F(BuiltInOptions, EveryOptionsTypeDefaultAndRange) {
  QList<TXMLElement*> options;
  TSarnOptionsDlg::OptionsFromXML(od.xmlDefinition(), options);
  ASSERT_EQ(options.size(), int(std::size(kDefinitions)));
  QSet<QString> distinct;
  for (int i = 0; i < options.size(); ++i) {
    const Definition& d = kDefinitions[i];
    TXMLElement* e = options[i];
    SCOPED_TRACE(d.name);
    TXMLElement* page = e;
    while (page && !SameText(page->Name(), "Page"))
      page = dynamic_cast<TXMLElement*>(page->Owner());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetAttribute("NAME"), d.page);
    EXPECT_EQ(e->GetAttribute("NAME"), d.name);
    EXPECT_EQ(e->GetAttribute("TYPE"), d.type);
    EXPECT_EQ(TSarnOptionsDlg::ValueFromElement(e), QString::fromUtf8(d.value));
    EXPECT_EQ(e->GetAttribute("MIN"), d.min);
    EXPECT_EQ(e->GetAttribute("MAX"), d.max);
    EXPECT_EQ(e->GetAttribute("INCREMENT"), d.increment);
    QStringList choices;
    for (int c = 0; c < e->ElementCount(); ++c)
      choices << e->GetElement(c)->Value();
    EXPECT_EQ(choices.join('|'), d.choices);
    distinct.insert(e->GetAttribute("NAME").toLower());
  }
  EXPECT_EQ(distinct.size(), 92);
}

TEST_F(BuiltInOptions, KnownOdditiesThatStoredSettingsRelyOn) {
  // Defaults above their maximum: readers get the default, a stored value is clamped on loading.
  EXPECT_EQ(od.GetIntgerValue("SessionImageX"), 1200);
  EXPECT_EQ(od.GetIntgerValue("SessionImageY"), 900);
  od.xmlValues()->XMLFromString(R"(<Options><Option Name="SessionImageX">1000</Option></Options>)");
  od.LoadFrom(oslUnset);
  EXPECT_EQ(od.GetIntgerValue("SessionImageX"), 800);
  EXPECT_FALSE(od.getValueChanged("SessionImageX"));

  // One value for both definitions of SendUsage; "Unknown" reads as false.
  EXPECT_FALSE(od.GetBooleanValue("SendUsage"));
  EXPECT_EQ(od.GetStringValue("SendUsage"), "Unknown");
  EXPECT_EQ(od.GetStringValue("FileDialog"), "New");
  EXPECT_EQ(od.GetStringValue("FolderDialog"), "New");
  // A malformed increment gives none; a doubled attribute counts once, the first.
  EXPECT_FALSE(od.defaultFromName("SpeedLimit")->hasAttribute("INCREMENT"));
  // The caption text of SendUsage shares its name with the caption on the sharing page.
  TXMLElement* tracking = TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "UsageTracking");
  TXMLElement* sharing = TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "InfoSharing");
  auto captionOf = [](TXMLElement* page) {
    for (int i = 0; i < page->ElementCount(); ++i)
      if (page->GetElement(i)->GetAttribute("NAME") == "SharedMVSCaption") return page->GetElement(i);
    return static_cast<TXMLElement*>(nullptr);
  };
  ASSERT_NE(captionOf(tracking), nullptr);
  EXPECT_EQ(captionOf(tracking)->GetAttribute("TITLE"), "&Track usage data");
  ASSERT_NE(captionOf(sharing), nullptr);
  const TStringList& attributes = captionOf(sharing)->Attributes();
  int wraps = 0;
  for (int i = 0; i < attributes.Count(); ++i)
    wraps += attributes.Names(i) == "WRAP";
  EXPECT_EQ(wraps, 2);
  EXPECT_EQ(captionOf(sharing)->GetAttribute("WRAP"), "True");
  // The rich text keeps its hyperlink field's quotes.
  TXMLElement* language = TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "Language");
  EXPECT_TRUE(language->GetElement(1)->GetAttribute("TITLE").contains("HYPERLINK \"mailto:"));
  EXPECT_EQ(od.defaultFromName("TextOnMovieTextPosition")->GetAttribute("ENABLED"), "TextOnMovieTextLines!=0");
  EXPECT_EQ(od.defaultFromName("DateFormat")->GetAttribute("ENABLED"), "DateFormatMode=Custom");
}

TEST_F(BuiltInOptions, TranslationKeys) {
  struct Recorder : TOptionsTranslator {
    QStringList keys;
    QString Retrieve(const QString& key, const QString& text) override {
      keys << key;
      return text;
    }
  } translator;
  od.Translate(&translator);
  EXPECT_EQ(translator.keys.first(), "/Options/.Title");
  for (const QString& key : translator.keys.mid(1))
    EXPECT_TRUE(key.startsWith("/Options/PAGES/")) << key.toStdString();
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/ViewWindows.Title"));
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/ViewWindows/InfoLocation/InfoLocation_Top.Title"));
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/ViewTextAndIcons/TextOnMovieTextPosition/Overlap.Title"));
  for (const char* value : {"12", "24", "36", "48", "60"})
    EXPECT_TRUE(translator.keys.contains(QString("/Options/PAGES/FunctionBehaviours/FullCircle/%1.Title").arg(value)));
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/Advanced/.Title"));
  EXPECT_EQ(translator.keys.removeDuplicates(), 0);
}

TEST_F(BuiltInOptions, ConvertRewritesANumericInfoLocation) {
  struct Case {
    const char* stored;
    const char* after;
    bool changed;
  } cases[] = {{"0", "Left", true}, {"1", "Right", true}, {"2", "Top", true},     {"3", "Bottom", true},
               {"4", "4", false},   {"Top", "Top", false}, {"00", "00", false}};
  for (const Case& c : cases) {
    od.xmlValues()->Clear();
    od.xmlValues()->NewElement("Option")->SetAttribute("Name", "InfoLocation");
    od.xmlValues()->GetElement(0)->SetValue(c.stored);
    TVelmoraOptions::convert(od);
    EXPECT_EQ(od.GetStringValue("InfoLocation"), c.after) << c.stored;
    EXPECT_EQ(od.getValueChanged("InfoLocation"), c.changed) << c.stored;
  }
}

TEST(OptionPictures, EveryPictureTheDefinitionsNameIsThere) {
  TVelmoraOptions options;
  struct Expected {
    const char* name;
    int width, height;
  } pictures[] = {{"iInfoLeft", 275, 175},    {"iInfoTop", 275, 175},          {"iInfoBottom", 275, 175},
                  {"iInfoRight", 275, 175},   {"iNextPrevious", 91, 19},       {"iMovieSpeed", 41, 58},
                  {"iCircularController", 40, 38}, {"iPreviewFontSize", 172, 58}, {"iImageBelow2", 118, 118},
                  {"iMovieBelow2", 118, 118}, {"iMovieOverlap2", 118, 118},   {"iImageOverlap2", 118, 118}};
  ASSERT_EQ(options.OptionImages().size(), int(std::size(pictures)));
  for (int i = 0; i < options.OptionImages().size(); ++i) {
    const TOptionPicture& p = options.OptionImages()[i];
    EXPECT_EQ(p.Name, pictures[i].name);
    EXPECT_EQ(p.Picture.size(), QSize(pictures[i].width, pictures[i].height)) << pictures[i].name;
  }
  // Drawn pictures are not empty; the preview is left for the main window to draw.
  const QImage& info = *options.FindPicture("IINFOLEFT");
  EXPECT_NE(info.pixel(137, 87), info.pixel(0, 0));
  EXPECT_EQ(options.FindPicture("iNothing"), nullptr);
  EXPECT_EQ(options.Caption(), "Velmora Options");
}
