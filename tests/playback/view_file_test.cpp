// The debug view of a file: a file of the program's file tree fills the information panel's file memo; a
// cancelled choice hides the memo. A picture of the panel showing the file is saved as
// build/tests/playback/output/view-file.png.
#include "../shell/LibraryWindow.h"
#include "../shell/ModalAnswer.h"
#include "tests/ScreenShot.h"
#include "platform/rtl/TextFiles.h"
#include "platform/ui/StdCtrls.h"

#include <QFileDialog>

TEST_F(LibraryWindow, ViewFileShowsAFileOfTheTreeInTheMemo) {
  auto* memo = w().Named<TMemo>("mFile");
  const QString file = kDemoData + "/Velmora.mvi";
  {
    ModalAnswer<QFileDialog> user([&](QFileDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Open file");
      dialog->selectFile(file);
      static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
    });
    w().Named<TAction>("aViewFile")->Execute();
  }
  EXPECT_TRUE(memo->Visible());
  EXPECT_EQ(memo->Align(), TAlign::alClient);
  EXPECT_EQ(memo->Lines(), SplitLines(ReadTextFile(file, 64 << 20)));
  // Seen in the information panel of an item page.
  ShowPage("aViewAnimations");
  w().Named<TAction>("aViewInfo")->Execute();
  EXPECT_TRUE(memo->Showing());
  SaveShot(ShotOf(w()), "playback", "view-file.png");

  ModalAnswer<QFileDialog> user([](QFileDialog* dialog) { dialog->reject(); });
  w().Named<TAction>("aViewFile")->Execute();
  EXPECT_FALSE(memo->Visible());
}
