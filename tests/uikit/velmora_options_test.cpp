/*
 * Checks the built-in option definitions that TVelmoraOptions::Definitions() supplies as XML, as
 * read by a TSarnOptionsDlg: the order and titles of the pages, every OPTION element's attributes
 * against a table, loading and clamping of stored values, definitions that share a name, the keys
 * asked of a translator, the rewriting of a numeric InfoLocation by convert, and the pictures that
 * a TVelmoraOptions form holds. The BuiltInOptions fixture loads the definitions into a fresh
 * dialog before each test. The table pairs with the elements by index, so its rows must stay in
 * the order OptionsFromXML returns them.
 */
#include "tests/platform/UiTestEnvironment.h"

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
  // Each test parses the definitions into its own dialog, so values stored or changed by one test
  // never reach another.
  void SetUp() override { od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions()); }
  TSarnOptionsDlg od;
};

// One row per OPTION element; an empty string expects the attribute to be absent or empty.
struct Definition {
  const char* page;
  const char* name;
  const char* type;
  // Compared with ValueFromElement, not with a raw attribute.
  const char* value;
  // In the table only UpDown and TrackBar rows give a range, and some of these leave the increment
  // blank, e.g. SessionAge.
  const char* min;
  const char* max;
  const char* increment;
  const char* choices; // values, "|"-separated
  // Compared as plain text, so "null" in many rows is the literal attribute value.
  const char* command;
  // Either a rule such as "TextOnMovieTextLines!=0" or "DateFormatMode=Custom", or just another
  // option's name, e.g. "SharedMVS".
  const char* enabled;
  const char* shortcut;
  const char* captions; // "|"-separated: each the title of an element on the option's page
};

// Every title on the page, any depth.
void collectTitles(const TXMLElement* e, QStringList& titles) {
  // The element's own TITLE is taken first, then those of its children in order, recursively, so a
  // page's own title is in the list too.
  if (e->hasAttribute("TITLE")) titles << e->GetAttribute("TITLE");
  for (int i = 0; i < e->ElementCount(); ++i)
    collectTitles(e->GetElement(i), titles);
}

// Every OPTION element in document order: page, name, type, default, range, choices, command, enabling
// rule, shortcut and caption.
const Definition kDefinitions[] = {
    {"ViewWindows", "InfoLocation", "RadioButton", "Left", "", "", "", "", "", "", "", ""},
    {"ViewWindows", "InfoLocation_Top", "RadioButton", "Top", "", "", "", "", "null", "", "Alt+T", "&Top"},
    {"ViewWindows", "InfoLocation_Left", "RadioButton", "Left", "", "", "", "", "null", "", "Alt+L", "&Left"},
    {"ViewWindows", "InfoLocation_Right", "RadioButton", "Right", "", "", "", "", "null", "", "Alt+R", "&Right"},
    {"ViewWindows", "InfoLocation_Bottom", "RadioButton", "Bottom", "", "", "", "", "null", "", "Alt+B", "&Bottom"},
    {"ViewWindows", "PresInfoLocation", "RadioButton", "Bottom", "", "", "", "", "", "", "", ""},
    {"ViewWindows", "PresInfoLocation_Top", "RadioButton", "Top", "", "", "", "", "null", "", "Alt+P", "To&p"},
    {"ViewWindows", "PresInfoLocation_Left", "RadioButton", "Left", "", "", "", "", "null", "", "Alt+E", "L&eft"},
    {"ViewWindows", "PresInfoLocation_Right", "RadioButton", "Right", "", "", "", "", "null", "", "Alt+G", "Ri&ght"},
    {"ViewWindows", "PresInfoLocation_Bottom", "RadioButton", "Bottom", "", "", "", "", "null", "", "Alt+M", "Botto&m"},
    {"ViewTextAndIcons", "TextOnMovieTextPosition", "RadioGroup", "Below", "", "", "", "Overlap|Below", "null",
     "TextOnMovieTextLines!=0", "", "Position of Animation text"},
    {"ViewTextAndIcons", "TextOnImageTextPosition", "RadioGroup", "Below", "", "", "", "Overlap|Below", "null",
     "TextOnMovieTextLines!=0", "", "Position of Picture text"},
    {"ViewTextAndIcons", "FeatureSetName", "RadioGroup", "Always", "", "", "", "Always|Never", "null", "", "",
     "Show the name of the current Feature Set"},
    {"ViewTextAndIcons", "FeatureSetOrder", "RadioGroup", "AcrossThenDown", "", "", "", "AcrossThenDown|DownThenAcross",
     "null", "", "", "Arrange the Presentation Sets/Chapters:"},
    {"ViewTextAndIcons", "FeatureSetTextAlignment", "RadioGroup", "Right", "", "", "", "Left|Center|Right", "null", "",
     "", "Arrange the Presentation Sets/Chapters:"},
    {"FunctionBehaviours", "RestrictToPresentaton", "CheckBox", "", "", "", "", "", "", "", "Alt+R",
     "&Restrict Previous/Next to My Presentations"},
    {"FunctionBehaviours", "RememberMovieSpeed", "CheckBox", "True", "", "", "", "", "", "", "Alt+M",
     "Remember &movie speeds for each animation"},
    {"FunctionBehaviours", "FullCircle", "RadioGroup", "60", "", "", "", "12|24|36|48|60", "null", "", "",
     "Circular Animation Controller speed"},
    {"FunctionBehaviours", "FadeTime", "RadioGroup", "5", "", "", "", "50|25|12|5|0", "null", "", "",
     "Picture Transition: Fade-in time when pictures are displayed"},
    {"FunctionBehaviours", "DragDelay", "RadioGroup", "10", "", "", "", "250|175|100|50|10", "null", "", "",
     "Dragging objects: Delay before and object is dragged after being clicked"},
    {"FunctionBehaviours", "DragDelayDistance", "UpDown", "2", "0", "5", "1", "", "", "", "Alt+D",
     "&Allow mouse to move |pixels during the delay and still start dragging"},
    {"FunctionBehaviours", "VideoCache", "UpDown", "60", "10", "90", "5", "", "", "", "",
     "&For Video caching, use |% of the available RAM"},
    {"FunctionBehaviours", "AudioCache", "UpDown", "10", "5", "40", "5", "", "", "", "",
     "&For Audio caching, use |% of the available RAM"},
    {"Updates", "UpdateOptionsEnabled", "", "True", "", "", "", "", "", "", "", ""},
    {"Updates", "CheckUpdates", "CheckBox", "True", "", "", "", "", "", "UpdateOptionsEnabled", "Alt+U",
     "Check for &updates"},
    {"Updates", "DownloadUpdates", "CheckBox", "True", "", "", "", "", "", "", "Alt+D",
     "&Download updates automatically"},
    {"Updates", "InstallUpdates", "RadioButton", "Close", "", "", "", "", "", "DownloadUpdates", "", ""},
    {"Updates", "InstallUpdates_Ask", "RadioButton", "Ask", "", "", "", "", "", "UpdateOptionsEnabled", "Alt+A",
     "I &ask you to"},
    {"Updates", "InstallUpdates_Close", "RadioButton", "Close", "", "", "", "", "", "UpdateOptionsEnabled", "Alt+C",
     "I &close Velmora"},
    {"Updates", "ClearUpdateSignals", "Button", "", "", "", "", "", "", "", "Alt+C", "&Clear all update markers"},
    {"Updates", "ResetUpdateSignals", "Button", "", "", "", "", "", "", "", "Alt+R", "&Reset all update markers"},
    {"SessionReports", "RecordUnplayed", "CheckBox", "", "", "", "", "", "", "", "Alt+U",
     "Record &unplayed animations"},
    {"SessionReports", "SessionAge", "UpDown", "8", "0", "30", "", "", "", "", "Alt+K",
     "&Keep session events for|days"},
    {"SessionReports", "ClearEventLog", "Button", "", "", "", "", "", "", "", "Alt+L", "C&lear event log now..."},
    {"SessionReports", "AutoSessionTitle", "CheckBox", "", "", "", "", "", "", "", "Alt+G",
     "&Generate the session name automatically"},
    {"SessionReports", "SessionReportConfig", "Button", "", "", "", "", "", "", "", "Alt+C", "&Configure report..."},
    {"DateTimeFormats", "DateTimeFormatted", "Label", "Unset", "", "", "", "", "", "", "", ""},
    {"DateTimeFormats", "DateFormatMode", "RadioGroup", "SystemLong", "", "", "", "SystemShort|SystemLong|Custom",
     "fDateTime", "", "", "Date format"},
    {"DateTimeFormats", "DateFormat", "TEXT", "MMM d, YYYY", "", "", "", "", "fDateTime", "DateFormatMode=Custom", "",
     ""},
    {"DateTimeFormats", "TimeFormatMode", "RadioGroup", "SystemShort", "", "", "", "SystemShort|SystemLong|Custom",
     "fDateTime", "", "", "Time format"},
    {"DateTimeFormats", "TimeFormat", "TEXT", "hh:mm:ss am/pm", "", "", "", "", "fDateTime", "TimeFormatMode=Custom",
     "", ""},
    {"InfoSharing", "SharedMVS", "CheckBox", "", "", "", "", "", "", "", "Alt+U",
     "&Use information sharing|(When not checked, you are responsible for copying information between computers.) "},
    {"InfoSharing", "SharedMVSFile", "Label", "", "", "", "", "", "", "SharedMVS", "", ""},
    {"InfoSharing", "BrowseMVS", "Button", "", "", "", "", "", "", "SharedMVS", "Alt+B", "&Browse…"},
    {"InfoSharing", "SharedFavorites", "CheckBox", "True", "", "", "", "", "", "SharedMVS", "Alt+F", "&Favorites"},
    {"InfoSharing", "SharedPresentation", "CheckBox", "True", "", "", "", "", "", "SharedMVS", "Alt+S",
     "User-defined &Presentations"},
    {"InfoSharing", "SharedReportConfig", "CheckBox", "True", "", "", "", "", "", "SharedMVS", "Alt+R",
     "Session &Report Configuration"},
    {"InfoSharing", "SharedNotes", "CheckBox", "True", "", "", "", "", "", "SharedMVS", "Alt+N",
     "Animation &Notes && Play Speed; Picture Notes."},
    {"Language", "Language", "ComboBox", "Unset", "", "", "", "", "", "", "Alt+L", ""},
    {"UsageTracking", "SendUsage", "CheckBoxS", "Unknown", "", "", "", "", "SendUsage", "", "Alt+T",
     "&Track usage data"},
    {"Warnings", "WarnLocalPictureWhenSharing", "CheckBox", "True", "", "", "", "", "WarnLocalPictureWhenSharing", "",
     "Alt+P", "Warn when adding a &Picture from a non-network location to a Presentation"},
    {"Warnings", "ConfirmHIPAA", "CheckBox", "True", "", "", "", "", "", "", "Alt+C",
     "Warn when emailing to confirm confidentiality practices (eg HIPAA conformance)"},
    {"Advanced", "ModelessSessionNotes", "CheckBox", "True", "", "", "", "", "", "", "Alt+M",
     "Edit session notes &modeless"},
    {"Advanced", "FlipMoviesHorizontally", "CheckBox", "", "", "", "", "", "", "", "Alt+M",
     "&Flip the movies horizontally (left/right)."},
    {"Advanced", "HardwareVideoScaling", "CheckBox", "", "", "", "", "", "", "", "Alt+H",
     "&Use Hardware video scaling (faster, but images not always as smooth)"},
    {"Advanced", "HDImageLimit", "CheckBox", "True", "", "", "", "", "", "", "Alt+I",
     "&Downsize images larger than HD resolution (1920x1080) so save memory."},
    {"Advanced", "FeatureNameTransparent", "CheckBox", "True", "", "", "", "", "", "", "Alt+I",
     "Show the Presentation Template Set Name with a transparent background."},
    {"Advanced", "ResetFavorites", "Button", "", "", "", "", "", "", "", "Alt+F", "&Reset favorites to defaults"},
    {"Advanced", "ClearImageCache", "Button", "", "", "", "", "", "", "", "Alt+R", "&Refresh thumbnails"},
    {"Advanced", "ResetDefaults", "Button", "", "", "", "", "", "", "", "Alt+D",
     "Reset all options to their &default values"},
    {"Hidden", "SendUsage", "CheckBoxS", "Unknown", "", "", "", "", "SendUsage", "", "Alt+S", "&Send usage data"},
    {"Hidden", "TrackUsage", "CheckBox", "True", "", "", "", "", "TrackUsage", "", "Alt+T", "&Track usage data"},
    {"Hidden", "ViewUsageData", "Button", "", "", "", "", "", "", "", "Alt+V", "&View usage data"},
    {"Hidden", "ClearUsageData", "Button", "", "", "", "", "", "", "", "Alt+C", "&Clear usage data"},
    {"Hidden", "SendUsageData", "Button", "", "", "", "", "", "", "", "Alt+S", "&Send usage data"},
    {"Hidden", "HiddenResponse", "Label", "", "", "", "", "", "", "", "", ""},
    {"Hidden", "ShowWhatsNew", "CheckBox", "True", "", "", "", "", "", "", "", "Show What's New on start up"},
    {"Hidden", "WhatsNewFileSpec", "TEXT", "*.html", "", "", "", "", "", "", "", ""},
    {"Hidden", "ResetWhatsNew", "Button", "", "", "", "", "", "", "", "Alt+W", "Clear &What's New confirmations"},
    {"Hidden", "SearchMode", "RadioGroup", "CompressMP", "", "", "", "CompressMP|CompressNone|CompressAll", "", "", "",
     "Search results marking"},
    {"Hidden", "SearchWithinFeature", "CheckBox", "", "", "", "", "", "", "", "Alt+I",
     "Checked: Search results are only for items that appear in the currently selected feature."},
    {"Hidden", "TextOnMovieTextLines", "UpDown", "2", "0", "4", "", "", "null", "", "Alt+L", "&Lines of text"},
    {"Hidden", "TextOnIconFontSize", "TrackBar", "10", "4", "24", "", "", "!TextOnIconFontSize", "", "Alt+F", ""},
    {"Hidden", "ScreenVCompress", "TrackBar", "2", "-4", "10", "", "", "!ScreenVCompress", "", "", ""},
    {"Hidden", "IconFontBold", "CheckBox", "", "", "", "", "", "IconFontBold", "", "Alt+B", "&Bold"},
    {"Hidden", "TextOnImageShadeScreen", "CheckBox", "True", "", "", "", "", "", "", "Alt+C", "&Change screen shade"},
    {"Hidden", "FileDialog", "ComboBox", "New", "", "", "", "Ancient|Old|NewNoPlaces|New", "", "", "Alt+F", ""},
    {"Hidden", "FolderDialog", "ComboBox", "New", "", "", "", "Ancient|Old|NewNoPlaces|New", "", "", "Alt+L", ""},
    {"Hidden", "IconBorder", "UpDown", "1", "-5", "10", "", "", "", "", "Alt+B", "&Border pixels between icons"},
    {"Hidden", "IconBackdropEdge", "UpDown", "6", "0", "10", "", "", "", "", "Alt+E", "&Edge size for icon highlight"},
    {"Hidden", "MemoryStatus", "CheckBox", "", "", "", "", "", "", "", "", "Show live memory status"},
    {"Hidden", "SpeedLimit", "UpDown", "20", "1", "30", "1", "", "", "", "",
     "&Maximum speed |20 (default) = max of 4x; 12 = max of 1x"},
    {"Hidden", "HangingIndent", "CheckBox", "True", "", "", "", "", "", "", "Alt+H", "&Hanging Indent"},
    {"Hidden", "ImageNoWait", "CheckBox", "True", "", "", "", "", "", "", "Alt+L", "&Load thumbnails in background"},
    {"Hidden", "ToggleIsUpdate", "CheckBox", "", "", "", "", "", "", "", "Alt+T",
     "&Use Ctrl+Alt+Click to toggle IsUpdate and Shift+Ctrl+Alt+Click to toggle IsMoved"},
    {"Hidden", "SplitterTitle", "CheckBox", "True", "", "", "", "", "", "", "Alt+S", "&Show My Presentations subtitle"},
    {"Hidden", "WhatsNewInHelp", "CheckBox", "", "", "", "", "", "", "", "Alt+R",
     "&Show What's New Notes in Help Panel rather than a separate window."},
    {"Hidden", "UseCachedImagesOnReports", "CheckBox", "", "", "", "", "", "", "", "Alt+R",
     "Use &resized images on reports (resized images are smaller and make reports generate faster, but the quality of "
     "the images will not be as good)."},
    {"Hidden", "SessionImageX", "UpDown", "1200", "30", "1200", "10", "", "", "UseCachedImagesOnReports", "Alt+H",
     "&Horizontally|pixels"},
    {"Hidden", "SessionImageY", "UpDown", "900", "30", "1200", "10", "", "", "UseCachedImagesOnReports", "Alt+V",
     "&Vertically|pixels"},
    {"Hidden", "IconSizeSmall", "RadioGroup", "60", "", "", "", "32|48|60|72|84|96|108|120|132|150|180", "null", "", "",
     "Size of small icons"},
    {"Hidden", "IconSizeMedium", "RadioGroup", "96", "", "", "", "32|48|60|72|84|96|108|120|132|150|180", "null", "",
     "", "Size of medium icons"},
    {"Hidden", "IconSizeLarge", "RadioGroup", "120", "", "", "", "32|48|60|72|84|96|108|120|132|150|180", "null", "",
     "", "Size of large icons"},
};

} // namespace

// The root's attributes, then each page as NAME=TITLE in document order: twelve pages, ending with
// Hidden.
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
  // The date page carries timer attributes, and its ONTIMER value matches the COMMAND that the
  // date and time rows give in the table.
  TXMLElement* dates = TSarnOptionsDlg::PageFromXML(root, "DateTimeFormats");
  EXPECT_EQ(dates->GetAttribute("ONTIMER"), "fDateTime");
  EXPECT_EQ(dates->GetAttribute("TIMER"), "1");
}

TEST_F(BuiltInOptions, EveryOptionsTypeDefaultRangeCommandAndCaption) {
  QList<TXMLElement*> options;
  TSarnOptionsDlg::OptionsFromXML(od.xmlDefinition(), options);
  // The counts must agree before rows are paired with elements by index: 93 rows.
  ASSERT_EQ(options.size(), int(std::size(kDefinitions)));
  QSet<QString> distinct;
  for (int i = 0; i < options.size(); ++i) {
    const Definition& d = kDefinitions[i];
    TXMLElement* e = options[i];
    SCOPED_TRACE(d.name);
    TXMLElement* page = e;
    // Climbs through Owner() until an element named Page, compared ignoring case; every option
    // must sit somewhere under a page.
    while (page && !SameText(page->Name(), "Page"))
      page = dynamic_cast<TXMLElement*>(page->Owner());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetAttribute("NAME"), d.page);
    EXPECT_EQ(e->GetAttribute("NAME"), d.name);
    EXPECT_EQ(e->GetAttribute("TYPE"), d.type);
    // The table is read as UTF-8, as it is for captions such as "&Browse…", which hold a character
    // beyond ASCII.
    EXPECT_EQ(TSarnOptionsDlg::ValueFromElement(e), QString::fromUtf8(d.value));
    EXPECT_EQ(e->GetAttribute("MIN"), d.min);
    EXPECT_EQ(e->GetAttribute("MAX"), d.max);
    EXPECT_EQ(e->GetAttribute("INCREMENT"), d.increment);
    QStringList choices;
    // Choices are the option's child element values joined with "|", so an option without children
    // gives "" and matches a blank choices field.
    for (int c = 0; c < e->ElementCount(); ++c)
      choices << e->GetElement(c)->Value();
    EXPECT_EQ(choices.join('|'), d.choices);
    EXPECT_EQ(e->GetAttribute("COMMAND"), d.command);
    EXPECT_EQ(e->GetAttribute("ENABLED"), d.enabled);
    EXPECT_EQ(e->GetAttribute("SHORTCUT"), d.shortcut);
    QStringList titles;
    collectTitles(page, titles);
    // A blank caption yields no parts and checks nothing. Each part must equal some title on the
    // page or be found inside one, e.g. "pixels during the delay and still start dragging" may be
    // the tail of a longer title.
    for (const QString& caption : QString::fromUtf8(d.captions).split('|', Qt::SkipEmptyParts))
      EXPECT_TRUE(titles.contains(caption) || !titles.filter(caption).isEmpty()) << caption.toStdString();
    // Names are lower-cased for counting: the 93 rows hold 92 distinct names, as SendUsage is
    // defined on both UsageTracking and Hidden.
    distinct.insert(e->GetAttribute("NAME").toLower());
  }
  EXPECT_EQ(distinct.size(), 92);
}

TEST_F(BuiltInOptions, StoredValuesAndDefinitionsThatShareANameOrHoldQuotes) {
  // The report's picture size: the defaults within their range, a stored value beyond it clamped on loading.
  EXPECT_EQ(od.GetIntgerValue("SessionImageX"), 1200);
  EXPECT_EQ(od.GetIntgerValue("SessionImageY"), 900);
  // A stored 1300 is above SessionImageX's maximum of 1200; loading clamps it back to 1200 and
  // does not count that as a change.
  od.xmlValues()->XMLFromString(R"(<Options><Option Name="SessionImageX">1300</Option></Options>)");
  od.LoadFrom(oslUnset);
  EXPECT_EQ(od.GetIntgerValue("SessionImageX"), 1200);
  EXPECT_FALSE(od.getValueChanged("SessionImageX"));

  // One value for both definitions of SendUsage; "Unknown" reads as false.
  EXPECT_FALSE(od.GetBooleanValue("SendUsage"));
  // The string read keeps the stored text "Unknown" as it is.
  EXPECT_EQ(od.GetStringValue("SendUsage"), "Unknown");
  // Both dialog options read the "New" default from their choices.
  EXPECT_EQ(od.GetStringValue("FileDialog"), "New");
  EXPECT_EQ(od.GetStringValue("FolderDialog"), "New");
  // The caption text of SendUsage shares its name with the caption on the sharing page.
  TXMLElement* tracking = TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "UsageTracking");
  TXMLElement* sharing = TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "InfoSharing");
  // Looks only at the page's direct children for one named SharedMVSCaption and gives null when
  // there is none.
  auto captionOf = [](TXMLElement* page) {
    for (int i = 0; i < page->ElementCount(); ++i)
      if (page->GetElement(i)->GetAttribute("NAME") == "SharedMVSCaption") return page->GetElement(i);
    return static_cast<TXMLElement*>(nullptr);
  };
  // Both pages hold an element of that name: on the tracking page it carries the SendUsage
  // caption, and on the sharing page it wraps.
  ASSERT_NE(captionOf(tracking), nullptr);
  EXPECT_EQ(captionOf(tracking)->GetAttribute("TITLE"), "&Track usage data");
  ASSERT_NE(captionOf(sharing), nullptr);
  EXPECT_EQ(captionOf(sharing)->GetAttribute("WRAP"), "True");
  // The rich text keeps its hyperlink field's quotes.
  TXMLElement* language = TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), "Language");
  // The Language page's second element keeps the quote marks around its field text.
  EXPECT_TRUE(language->GetElement(1)->GetAttribute("TITLE").contains("HYPERLINK \"mailto:"));
  // defaultFromName returns the definition element, whose ENABLED rule keeps its "!=" or "=" as
  // written.
  EXPECT_EQ(od.defaultFromName("TextOnMovieTextPosition")->GetAttribute("ENABLED"), "TextOnMovieTextLines!=0");
  EXPECT_EQ(od.defaultFromName("DateFormat")->GetAttribute("ENABLED"), "DateFormatMode=Custom");
}

TEST_F(BuiltInOptions, TranslationKeys) {
  // Records every key it is asked for and returns the text unchanged, so translating leaves the
  // dialog's text as it was.
  struct Recorder : TOptionsTranslator {
    QStringList keys;
    QString Retrieve(const QString& key, const QString& text) override {
      keys << key;
      return text;
    }
  } translator;
  od.Translate(&translator);
  // The dialog's own title is asked first, and every later key sits under /Options/PAGES/.
  EXPECT_EQ(translator.keys.first(), "/Options/.Title");
  for (const QString& key : translator.keys.mid(1))
    EXPECT_TRUE(key.startsWith("/Options/PAGES/")) << key.toStdString();
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/ViewWindows.Title"));
  // An option's key joins page, parent option and option, e.g.
  // ViewWindows/InfoLocation/InfoLocation_Top, and a choice's key ends with its value, e.g.
  // Overlap.
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/ViewWindows/InfoLocation/InfoLocation_Top.Title"));
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/ViewTextAndIcons/TextOnMovieTextPosition/Overlap.Title"));
  // Each of FullCircle's five choices gets its own key.
  for (const char* value : {"12", "24", "36", "48", "60"})
    EXPECT_TRUE(translator.keys.contains(QString("/Options/PAGES/FunctionBehaviours/FullCircle/%1.Title").arg(value)));
  EXPECT_TRUE(translator.keys.contains("/Options/PAGES/Advanced/.Title"));
  // removeDuplicates returns how many it removed, so 0 means no key was asked twice.
  EXPECT_EQ(translator.keys.removeDuplicates(), 0);
}

// convert rewrites the stored numbers 0 to 3 as Left, Right, Top and Bottom and marks the value
// changed; 4, a name already, and "00" stay as stored and unchanged.
TEST_F(BuiltInOptions, ConvertRewritesANumericInfoLocation) {
  struct Case {
    const char* stored;
    const char* after;
    bool changed;
  } cases[] = {{"0", "Left", true}, {"1", "Right", true}, {"2", "Top", true},     {"3", "Bottom", true},
               {"4", "4", false},   {"Top", "Top", false}, {"00", "00", false}};
  for (const Case& c : cases) {
    // Each case starts from an empty value list holding a single InfoLocation option.
    od.xmlValues()->Clear();
    od.xmlValues()->NewElement("Option")->SetAttribute("Name", "InfoLocation");
    // The element just made is the only one, so it is at index 0.
    od.xmlValues()->GetElement(0)->SetValue(c.stored);
    TVelmoraOptions::convert(od);
    EXPECT_EQ(od.GetStringValue("InfoLocation"), c.after) << c.stored;
    EXPECT_EQ(od.getValueChanged("InfoLocation"), c.changed) << c.stored;
  }
}

TEST(OptionPictures, EveryPictureTheDefinitionsNameIsThere) {
#if defined(__SANITIZE_THREAD__)
  // Drawing the pictures runs on one thread of ours; the toolkit fills and paints large pictures on
  // its own thread pool, whose synchronisation the thread sanitizer cannot see.
  GTEST_SKIP() << "single-threaded picture tests are not run under the thread sanitizer";
#endif
  // Built without an owner; the test never shows it.
  TVelmoraOptions options(nullptr);
  struct Expected {
    const char* name;
    int width, height;
  } pictures[] = {{"iInfoLeft", 275, 175},    {"iInfoTop", 275, 175},          {"iInfoBottom", 275, 175},
                  {"iInfoRight", 275, 175},   {"iNextPrevious", 91, 19},       {"iMovieSpeed", 41, 58},
                  {"iCircularController", 40, 38}, {"iPreviewFontSize", 172, 58}, {"iImageBelow2", 118, 118},
                  {"iMovieBelow2", 118, 118}, {"iMovieOverlap2", 118, 118},   {"iImageOverlap2", 118, 118}};
  // The panel must hold exactly the twelve pictures, in this order and at these sizes.
  TFlowPanel* panel = options.fpOptionImages;
  ASSERT_EQ(panel->ControlCount(), int(std::size(pictures)));
  for (int i = 0; i < panel->ControlCount(); ++i) {
    auto* image = dynamic_cast<TImage*>(panel->Controls(i));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Name(), pictures[i].name);
    EXPECT_EQ(image->BoundsRect().size(), QSize(pictures[i].width, pictures[i].height)) << pictures[i].name;
  }
  // Drawn pictures are not empty; the preview is left for the main window to draw.
  auto* info = dynamic_cast<TImage*>(panel->FindChildControl("IINFOLEFT"));
  ASSERT_NE(info, nullptr);
  const QImage& drawn = info->Picture()->Bitmap()->Image();
  EXPECT_EQ(drawn.size(), QSize(275, 175));
  // (137, 87) is the centre of the 275 by 175 picture; a centre colour that differs from the
  // corner shows something was drawn.
  EXPECT_NE(drawn.pixel(137, 87), drawn.pixel(0, 0));
  // The font-size preview holds no graphic yet.
  EXPECT_EQ(dynamic_cast<TImage*>(panel->FindChildControl("iPreviewFontSize"))->Picture()->Graphic(), nullptr);
  // An unknown name gives null rather than failing.
  EXPECT_EQ(panel->FindChildControl("iNothing"), nullptr);
  EXPECT_EQ(options.Caption(), "Velmora Options");
  EXPECT_FALSE(options.Visible());
}
