// Renders every page of the options dialog on the built-in definitions into
// build/tests/uikit/output/options-<page>.png, for a look by eye.
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/xml/XMLModel.h"
#include "uikit/options/OptionDlg.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

TEST(OptionsDialogScreenshot, EveryPage) {
  TVelmoraOptions pictures(nullptr);
  TSarnOptionsDlg od;
  od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  od.SetImagePanel(pictures.fpOptionImages);
  auto* dlg = new TOptionDlg(&od);
  dlg->SetBounds(0, 0, 800, 600);
  dlg->Show();
  const QString folder = QStringLiteral(VELMORA_BINARY_DIR "/tests/uikit/output");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QStringList pages = dlg->tvMain->Items();
  ASSERT_FALSE(pages.isEmpty());
  for (int i = 0; i < pages.size(); ++i) {
    dlg->tvMain->SetItemIndex(i);
    Application()->ProcessMessages();
    QImage image(dlg->Width(), dlg->Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    dlg->PaintTo(image, 0, 0);
    QString name = pages[i];
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    QSaveFile file(folder + "/options-" + name + ".png");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&file, "PNG"));
    ASSERT_TRUE(file.commit());
  }
  Free(dlg);
}
