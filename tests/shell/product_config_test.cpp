// A product's entries in the content: which product is current, the defaults, the locked options, the hidden
// controls and sections adjusted, and the texts replaced.
#include "MainWindowRun.h"
#include "foundation/xml/XMLModel.h"
#include "library/search/SearchView.h"
#include "platform/ui/Actions.h"
#include "shell/ProductConfig.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <memory>

namespace {

// Parses the text into a new element the caller owns. Each test keeps it in a const unique_ptr for
// as long as it holds pointers into it, such as the product found.
std::unique_ptr<TXMLElement> Xml(const QString& text) {
  auto e = std::make_unique<TXMLElement>();
  e->XMLFromString(text);
  return e;
}

// The content has three PRODUCT entries. A lowercase "lite" decoy carries its own default, and two
// "Lite" entries are tagged first and last. Only the last one holds the defaults, CONFIG and
// STRING entries. CheckUpdates is configured twice, False before True, and two FEATURE sets add
// defaults of their own. Of the two MOVIEGROUPS elements, only the first is expected to be
// adjusted.
const QString kContent = QStringLiteral("<VELMORA><PRODUCTS>"
                                        "<PRODUCT Name=\"lite\"><DEFAULT Name=\"Decoy\">x</DEFAULT></PRODUCT>"
                                        "<PRODUCT Name=\"Lite\" Tag=\"first\"/>"
                                        "<PRODUCT Name=\"Lite\" Tag=\"last\">"
                                        "<DEFAULT Name=\"Loop\">False</DEFAULT>"
                                        "<CONFIG Option=\"CheckUpdates\" Value=\"False\"/>"
                                        "<CONFIG Option=\"CheckUpdates\" Value=\"True\"/>"
                                        "<CONFIG Option=\"InfoLocation\" Value=\"Left\"/>"
                                        "<CONFIG OPTIONHEADING=\"Updates\" DISABLED=\"True\"/>"
                                        "<CONFIG OPTIONPAGE=\"Language\" DISABLED=\"Y\"/>"
                                        "<CONFIG ADJUST=\"MOVIEGROUPS\" Sorted=\"Yes\"/>"
                                        "<CONFIG FEATURE=\"sibFavoriteControl\" DISABLED=\"Y\"/>"
                                        "<CONFIG FEATURE=\"aClose\" DISABLED=\"Y\"/>"
                                        "<CONFIG FEATURE=\"sibClose\" DISABLED=\"Y\"/>"
                                        "<CONFIG FEATURE=\"Search\" DISABLED=\"True\"/>"
                                        "<STRING LOCATION=\"lTitle\">No part</STRING>"
                                        "<STRING LOCATION=\"lFrameNumber.caption\">Frame</STRING>"
                                        "<STRING LOCATION=\"lFrameNumber.Caption\">Wrong case</STRING>"
                                        "<STRING LOCATION=\"spiAlbums\">Collections</STRING>"
                                        "</PRODUCT></PRODUCTS>"
                                        "<FEATURES><FEATURE Name=\"A\"><DEFAULT Name=\"Speed\">4</DEFAULT></FEATURE>"
                                        "<FEATURE Name=\"B\"><DEFAULT Name=\"Loop\">True</DEFAULT></FEATURE></FEATURES>"
                                        "<MOVIEGROUPS/><MOVIEGROUPS Name=\"second\"/></VELMORA>");

// On the Updates page, the elements in order are Heading "Updates" (0), Heading "UpdatesMore" (1),
// two options (2, 3), and the InfoLocation panel (4). The tests reach these by index.
// CheckUpdatesDaily and CheckUpdates_Part share CheckUpdates as a prefix, so the tests can show
// which one locking reaches.
const QString kDefinitions =
    QStringLiteral("<Options><Pages><Page Name=\"Updates\"><Heading Name=\"Updates\"/><Heading Name=\"UpdatesMore\"/>"
                   "<Option Name=\"CheckUpdates\" Value=\"True\"/><Option Name=\"CheckUpdatesDaily\" Value=\"True\"/>"
                   "<Panel Name=\"InfoLocation\"><Option Name=\"InfoLocation_Top\" Value=\"Top\"/></Panel>"
                   "<Option Name=\"InfoLocation\" Value=\"Top\"/><Option Name=\"Speed\" Value=\"8\"/>"
                   "<Option Name=\"Width\" Value=\"1\"/><Option Name=\"CheckUpdates_Part\" Value=\"x\"/></Page>"
                   "<Page Name=\"Language\"/></Pages></Options>");

} // namespace

TEST(ProductConfig, TheProductAndItsDefaults) {
  const auto root = Xml(kContent);
  // With two "Lite" products, the search returns the last one by default and the first when the
  // third argument is true. The name match is case-sensitive, so "LITE" finds nothing and "Lite"
  // never picks the "lite" decoy.
  TXMLElement* product = FindProduct(root.get(), "Lite");
  ASSERT_TRUE(product);
  EXPECT_EQ(product->GetAttribute("Tag"), QStringLiteral("last"));
  EXPECT_EQ(FindProduct(root.get(), "Lite", true)->GetAttribute("Tag"), QStringLiteral("first"));
  EXPECT_FALSE(FindProduct(root.get(), "LITE"));

  using Pairs = QList<QPair<QString, QString>>;
  // The product's own DEFAULT entries come first, then each feature set's in document order.
  // Duplicates are kept, so Loop appears twice: False from the product, then True from feature B.
  EXPECT_EQ(ProductDefaults(root.get(), product), (Pairs{{"Loop", "False"}, {"Speed", "4"}, {"Loop", "True"}}));
  // Without the product's element, the feature sets' defaults still apply.
  EXPECT_EQ(ProductDefaults(root.get(), nullptr), (Pairs{{"Speed", "4"}, {"Loop", "True"}}));

  TSarnOptionsDlg options;
  options.xmlDefinition()->XMLFromString(kDefinitions);
  options.SetStringValue("Width", "7"); // the user's own values stay
  // Stored by the user when the product's default was off: equal to the built-in default, and still the user's.
  options.SetStringValue("CheckUpdates", "True");
  SetOptionDefault(options, "Speed", "4");
  SetOptionDefault(options, "Width", "2");
  SetOptionDefault(options, "CheckUpdates", "");
  SetOptionDefault(options, "Missing", "2");
  EXPECT_EQ(options.GetStringValue("Speed"), QStringLiteral("4"));
  EXPECT_EQ(options.GetStringValue("Width"), QStringLiteral("7"));
  EXPECT_TRUE(options.GetBooleanValue("CheckUpdates"));
  // Reads the definition element itself, showing that the default changed even where the current
  // value did not.
  EXPECT_EQ(TSarnOptionsDlg::ValueFromElement(options.defaultFromName("Width")), QStringLiteral("2"));
}

TEST(ProductConfig, LockedOptionsHeadingsAndPages) {
  const auto root = Xml(kContent);
  TSarnOptionsDlg options;
  options.xmlDefinition()->XMLFromString(kDefinitions);
  options.SetBooleanValue("CheckUpdates", true); // stored earlier by the user
  QStringList told;
  // Collects every name list the options' change notice sends while the listener lives, so the
  // test can count the notices.
  TSarnOptionsDlg::TChangeNotice::TListener ear(options.Changed(),
                                                [&told](const QStringList& names) { told << names; });
  // Applies the CONFIG entries of the last "Lite" product.
  ApplyProductOptions(options, FindProduct(root.get(), "Lite"));
  // Told once, of the two options whose values the product changed.
  EXPECT_EQ(told, QStringList({"InfoLocation", "CheckUpdates"}));
  // The first of two entries for one option is applied last and wins, over the stored value too.
  EXPECT_FALSE(options.GetBooleanValue("CheckUpdates"));
  // The product's value counts as not changed, although it replaced the stored true.
  EXPECT_FALSE(options.getValueChanged("CheckUpdates"));
  // Locking an option marks its definition DISABLED="True".
  EXPECT_EQ(options.defaultFromName("CheckUpdates")->GetAttribute("DISABLED"), QStringLiteral("True"));
  // CheckUpdatesDaily only shares the prefix and stays enabled. CheckUpdates_Part, the name
  // followed by an underscore, is locked with it on the next line.
  EXPECT_TRUE(options.defaultFromName("CheckUpdatesDaily")->GetAttribute("DISABLED").isEmpty());
  EXPECT_EQ(options.defaultFromName("CheckUpdates_Part")->GetAttribute("DISABLED"), QStringLiteral("True"));
  // A panel of the option's name is disabled as a whole.
  const TXMLElement* panel = TSarnOptionsDlg::PageFromXML(options.xmlDefinition(), "Updates")->GetElement(4);
  EXPECT_EQ(panel->GetAttribute("DISABLED"), QStringLiteral("True"));
  // The product's Left replaces the definition's Top.
  EXPECT_EQ(options.GetStringValue("InfoLocation"), QStringLiteral("Left"));
  const TXMLElement* page = TSarnOptionsDlg::PageFromXML(options.xmlDefinition(), "Updates");
  // The heading named exactly "Updates" is disabled. "UpdatesMore" at index 1 keeps no DISABLED
  // attribute.
  EXPECT_EQ(page->GetElement(0)->GetAttribute("DISABLED"), QStringLiteral("True"));
  EXPECT_TRUE(page->GetElement(1)->GetAttribute("DISABLED").isEmpty());
  // A disabled OPTIONPAGE is hidden rather than disabled. DISABLED accepts "Y" here and "True" for
  // the heading.
  EXPECT_EQ(TSarnOptionsDlg::PageFromXML(options.xmlDefinition(), "Language")->GetAttribute("Hidden"),
            QStringLiteral("True"));
}

TEST(ProductConfig, FeaturesSectionsAndTextsOnTheWindow) {
  const auto root = Xml(kContent);
  TXMLElement* product = FindProduct(root.get(), "Lite");
  // The four results match the four FEATURE entries; the ADJUST entry is not among them. The same
  // call applies ADJUST to the content, as the next lines check.
  const QList<TProductFeature> features = ProductFeatures(root.get(), product);
  ASSERT_EQ(features.size(), 4);
  EXPECT_EQ(features[0].name, QStringLiteral("Search")); // from the last entry to the first
  // The first MOVIEGROUPS element takes the ADJUST entry's other attributes, without ADJUST
  // itself. The second element is left untouched.
  TXMLElement* groups = root->GetFirstElementByName("MOVIEGROUPS");
  EXPECT_EQ(groups->GetAttribute("Sorted"), QStringLiteral("Yes"));
  EXPECT_FALSE(groups->hasAttribute("ADJUST"));
  EXPECT_FALSE(root->GetLastElementByName("MOVIEGROUPS")->hasAttribute("Sorted"));

  MainWindowRun run;
  ASSERT_TRUE(run.Create()); // the pages' rows and their titles are made with the window
  TfVelmora& w = *run.w;
  // Search is allowed first, so the false read after processing can only come from the product's
  // Search entry.
  w.Search().SetAllowed(true);
  w.ProcessProductFeatures(product);
  EXPECT_FALSE(w.Search().Allowed());
  EXPECT_FALSE(w.Named<TControl>("sibFavoriteControl")->Visible());
  // sibClose and aClose have DISABLED entries like sibFavoriteControl, yet the close control stays
  // visible and its action enabled.
  EXPECT_TRUE(w.Named<TControl>("sibClose")->Visible()) << "the window keeps its way to close";
  EXPECT_TRUE(w.Named<TAction>("aClose")->Enabled());

  // Kept so the caption can be compared after "lTitle", a location with no dotted part, is
  // processed.
  const QString title = w.Named<TControl>("lTitle")->Caption();
  w.ProcessXMLStrings(product);
  EXPECT_EQ(w.Named<TControl>("lTitle")->Caption(), title) << "a location without a part changes nothing";
  // Only the entry with the lowercase "caption" part sets the caption. The later "Caption" entry
  // leaves it as "Frame".
  EXPECT_EQ(w.Named<TControl>("lFrameNumber")->Caption(), QStringLiteral("Frame"));
  // A location naming a page row, here spiAlbums, retitles that page. riPictures keeps its own
  // title.
  EXPECT_EQ(w.pages.Title(riAlbums), QStringLiteral("Collections"));
  EXPECT_EQ(w.pages.Title(riPictures), QStringLiteral("Pictures"));
}
