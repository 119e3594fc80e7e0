// Renders every page of the options dialog on the built-in definitions into
// build/tests/uikit/output/options-<page>.png, for a look by eye.
#include "tests/ScreenShot.h"
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/xml/XMLModel.h"
#include "uikit/options/OptionDlg.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include <QRegularExpression>

TEST(OptionsDialogScreenshot, EveryPage) {
  // Supplies the image panel that the definitions' pictures are drawn from.
  TVelmoraOptions pictures(nullptr);
  TSarnOptionsDlg od;
  od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  od.SetImagePanel(pictures.fpOptionImages);
  auto* dlg = new TOptionDlg(&od);
  dlg->SetBounds(0, 0, 800, 600);
  dlg->Show();
  const QStringList pages = dlg->tvMain->Items();
  ASSERT_FALSE(pages.isEmpty());
  for (int i = 0; i < pages.size(); ++i) {
    dlg->tvMain->SetItemIndex(i);
    // Lets the selected page build and paint before it is captured.
    Application()->ProcessMessages();
    QString name = pages[i];
    // Runs of other characters become one '-', so titles such as "Date/Time Format" make usable
    // file names.
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    SaveShot(ShotOf(*dlg), QStringLiteral("uikit"), "options-" + name + ".png");
  }
  // The dialog was made with new, so it is freed here.
  Free(dlg);
}
