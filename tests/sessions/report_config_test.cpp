// The report configuration dialog: what OK stores, the defaults compared with case, the heading colour's
// text colour, Cancel after the defaults, a colour text that is no colour, and the logo preview's file.
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/xml/XMLModel.h"
#include "platform/ui/graphics/ColorText.h"
#include "sessions/SessionReportConfig.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Lists each attribute as its AttributeLine text in index order, so a test checks exactly which
// attributes were written and in what order, e.g. "CFG_HEADERTEXTCOLOR=clBlack".
QStringList attributesOf(const TXMLElement& e) {
  QStringList lines;
  for (int i = 0; i < e.AttributeCount(); ++i)
    lines << e.AttributeLine(i).toString();
  return lines;
}

// The config element starts empty, and the dialog reaches it only after show() hands it over.
struct ConfigDialog : ::testing::Test {
  TXMLElement config{nullptr, "SESSIONCONFIG"};
  TfSessionReportConfig dialog{nullptr};
  QStringList counted;

  // Call this after setting any attributes on config, because FormShow loads the fields from it;
  // CountControl adds each control name the dialog reports, in order.
  void show() {
    dialog.SessionConfigXML = &config;
    dialog.CountControl = [this](TControl* c) { counted << c->Name(); };
    dialog.FormShow(nullptr);
  }
};

} // namespace

TEST_F(ConfigDialog, OkWithoutChangesStoresOnlyTheHeadingTextColour) {
  show();
  dialog.alOK->Execute();
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  // With nothing changed, every other field still equals its default and leaves no attribute
  // behind.
  EXPECT_EQ(attributesOf(config), QStringList({"CFG_HEADERTEXTCOLOR=clBlack"}));
  EXPECT_EQ(counted, QStringList({"eDescription"}));
}

// A field that matches its default drops its attribute, as the typed introduction does here;
// fields that differ are written, such as the picture and the "N" for the unticked time box.
TEST_F(ConfigDialog, DefaultsCompareWithCase) {
  config.SetAttribute("CFG_INTRODUCTION", "Opening");
  config.SetAttribute("CFG_TITLE", "Our Practice");
  show();
  EXPECT_EQ(dialog.eTitle->Text(), "Our Practice");
  dialog.eIntroduction->SetText("Introduction");
  dialog.ePicture->SetText("picture");
  dialog.cbIncludeTime->SetChecked(false);
  dialog.alOK->Execute();
  EXPECT_FALSE(config.hasAttribute("CFG_INTRODUCTION"));
  EXPECT_EQ(config.GetAttribute("CFG_PICTURE"), "picture");
  EXPECT_EQ(config.GetAttribute("CFG_INCLUDETIME"), "N");
  EXPECT_EQ(config.GetAttribute("CFG_TITLE"), "Our Practice");
}

TEST_F(ConfigDialog, HeadingTextFollowsTheBand) {
  show();
  // Red weighs 1.0, green 0.587, blue 0.299; the text is black above 128.
  const struct {
    TColor band, text;
  } cases[] = {{0x000000FF, clBlack}, {0x00FF0000, clWhite}, {0x00000080, clWhite},
               {0x00000081, clBlack}, {0x0000DB00, clBlack}, {0x0000DA00, clWhite}};
  // For example, band 0x00000080 has red 128 × 1.0 = 128, which is not above 128, so the text is
  // white; 0x81 gives 129 and black. Green 0xDB gives 219 × 0.587 ≈ 128.6 and black, while 0xDA
  // gives ≈ 128.0 and white.
  for (const auto& c : cases) {
    dialog.SetHeaderColor(c.band);
    EXPECT_EQ(dialog.eItemShown->Font()->Color(), c.text) << std::hex << c.band;
    EXPECT_EQ(dialog.eDescription->Font()->Color(), c.text) << std::hex << c.band;
    EXPECT_EQ(dialog.pHeader->Color(), c.band);
  }
  // On OK, red is stored by its colour name and the text colour is written with it.
  dialog.SetHeaderColor(0x000000FF);
  dialog.alOK->Execute();
  EXPECT_EQ(config.GetAttribute("CFG_HEADERCOLOR"), "clRed");
  EXPECT_EQ(config.GetAttribute("CFG_HEADERTEXTCOLOR"), "clBlack");
}

// Defaults changes only the controls; Cancel then leaves both attributes as they were, keeping the
// "$000000FF" text as it was written.
TEST_F(ConfigDialog, DefaultsThenCancelChangeNothing) {
  config.SetAttribute("CFG_TITLE", "Mine");
  config.SetAttribute("CFG_HEADERCOLOR", "$000000FF");
  show();
  dialog.alDefaults->Execute();
  EXPECT_EQ(dialog.eTitle->Text(), "Velmora Session Report");
  EXPECT_EQ(dialog.pHeader->Color(), 0x00FFF5E2);
  dialog.alCancel->Execute();
  EXPECT_EQ(dialog.ModalResult(), mrCancel);
  EXPECT_EQ(attributesOf(config), QStringList({"CFG_TITLE=Mine", "CFG_HEADERCOLOR=$000000FF"}));
}

// Text that StringToColor cannot read leaves the band at its default colour, so OK writes no
// CFG_HEADERCOLOR attribute.
TEST_F(ConfigDialog, AColourTextThatIsNoColourIsIgnored) {
  config.SetAttribute("CFG_HEADERCOLOR", "purplish");
  show();
  EXPECT_EQ(dialog.pHeader->Color(), 0x00FFF5E2);
  dialog.alOK->Execute();
  EXPECT_FALSE(config.hasAttribute("CFG_HEADERCOLOR"));
}

TEST_F(ConfigDialog, LogoPreviewFile) {
  QTemporaryDir base;
  QImage(8, 8, QImage::Format_RGB32).save(QDir(base.path()).filePath("Your Logo.png"));
  QImage(8, 8, QImage::Format_RGB32).save(QDir(base.path()).filePath("Velmora.png"));
  // The trailing slash matters because %BASEDIR% is replaced directly before the file name, so
  // "%BASEDIR%Velmora.png" becomes base + "/Velmora.png".
  dialog.BaseDir = base.path() + "/";
  show();
  const QString missing = QDir(base.path()).filePath("gone/logo.png");
  const struct {
    int type;
    QString file, expected;
  } cases[] = {
      {0, "!", base.path() + "/Your Logo.png"},
      {2, "!", base.path() + "/Velmora.png"},
      {0, "%BASEDIR%Velmora.png", base.path() + "/Velmora.png"},
      {0, missing, QDir::currentPath() + "/logo.png"}, // a missing file is looked for in the current folder
  };
  // "!" picks the stock file for the logo type in BaseDir: type 0 gives "Your Logo.png" and type 2
  // gives "Velmora.png".
  for (const auto& c : cases) {
    dialog.eLogo->SetText(c.file);
    dialog.gbLogoTypeSetTag(c.type);
    EXPECT_EQ(dialog.LogoPreviewFile(), c.expected) << c.type << c.file.toStdString();
  }
  // No logo: the dialog still shows the placeholder picture.
  dialog.iLogo->Picture()->SetGraphic(nullptr);
  // With no graphic and type 1, the change handler still loads the placeholder picture, which is
  // one of the 8-pixel images written above, and ticks the no-logo button.
  dialog.gbLogoTypeSetTag(1);
  dialog.gbLogoTypeChange(nullptr);
  EXPECT_EQ(dialog.iLogo->Picture()->Width(), 8);
  EXPECT_TRUE(dialog.rbNoLogo->Checked());
  EXPECT_FALSE(dialog.rbYourLogo->Checked());
}

TEST(ColourTexts, NamesAndNumbers) {
  const struct {
    const char* text;
    std::optional<TColor> colour;
  } cases[] = {{"clBlack", clBlack}, {"CLWHITE", clWhite},       {"$00FFF5E2", 0x00FFF5E2},
               {"$00", 0},           {"255", 0x000000FF},        {"$123456789", std::nullopt},
               {"", std::nullopt},   {"purplish", std::nullopt}, {"$", std::nullopt}};
  // Names match without regard to case; "$" takes hex digits and plain digits read as decimal.
  // Nine hex digits, a bare "$" and empty text give no colour.
  for (const auto& c : cases)
    EXPECT_EQ(StringToColor(c.text), c.colour) << c.text;
  // ColorToString uses a name where one exists, otherwise "$" followed by eight hex digits, and
  // StringToColor reads that form back unchanged.
  EXPECT_EQ(ColorToString(clRed), "clRed");
  EXPECT_EQ(ColorToString(0x00FFF5E2), "$00FFF5E2");
  EXPECT_EQ(StringToColor(ColorToString(0x00123456)), 0x00123456);
}
