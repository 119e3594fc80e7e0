/*
 * Checks the dialog that offers to download a missing or outdated support program: a timer finds
 * it among the screen's forms, records its message, title and decline caption, and closes it.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/dialogs/MissingProgramDlg.h"

#include <QTimer>

struct Shown {
  QString msg, title, no;
};


// Closing with mrNo or mrCancel both return false. With the last argument false, the message and
// title show as written even though a translator is set; with true, both pass through the
// translator.
TEST(MissingProgram, TextsAndDecline) {
  SetSupportProgramTranslator([](const QString& text) { return "T:" + text; });
  Shown shown;
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < Screen()->FormCount(); ++i)
      if (auto* dialog = dynamic_cast<TdlgMissingProgram*>(Screen()->Forms(i))) {
        shown = {dialog->msg(), dialog->pTitle->Caption(), dialog->noText()};
        // The width and the "&Yes" caption are checked on the first dialog only.
        EXPECT_EQ(dialog->ClientWidth(), 411);
        EXPECT_EQ(dialog->yesText(), "&Yes");
        dialog->SetModalResult(mrNo);
      }
  });
  EXPECT_FALSE(OfferSupportProgramDownload("Viewer", "No, go on", "https://example.invalid/", false));
  EXPECT_TRUE(shown.msg.startsWith("The support program Viewer is not installed.\r\n\r\n"));
  EXPECT_TRUE(shown.msg.endsWith("Would you like to download Viewer now?"));
  EXPECT_EQ(shown.title, "Missing Support Program"); // never translated
  EXPECT_EQ(shown.no, "No, go on");

  QTimer::singleShot(0, [&] {
    for (int i = 0; i < Screen()->FormCount(); ++i)
      if (auto* dialog = dynamic_cast<TdlgMissingProgram*>(Screen()->Forms(i))) {
        shown = {dialog->msg(), dialog->pTitle->Caption(), dialog->noText()};
        dialog->SetModalResult(mrCancel);
      }
  });
  EXPECT_FALSE(OfferSupportProgramDownload("Viewer", "Later", "https://example.invalid/", true));
  EXPECT_TRUE(shown.msg.startsWith("T:The installed version of the support program Viewer is too old."));
  EXPECT_EQ(shown.title, "T:Out-of-Date Support Program");
  // The translator is cleared so it does not reach other tests.
  SetSupportProgramTranslator(nullptr);
}
