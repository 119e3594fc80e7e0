// A close that arrives while the main window is being shown (it is handled with the messages processed
// on the way) leaves the stored full screen, screen mode and window location as they were.
#include "MainWindowRun.h"
#include "foundation/regconfig/RegConfig.h"
#include "shell/ShellMessages.h"

TEST(ClosingWhileShown, KeepsTheStoredScreenSettings) {
  MainWindowRun run;
  TfVelmora* w = run.w;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  Application()->SetMainForm(w);
  w->rcMain->SetTruth("FullScreen", true);
  w->rcMain->SetInteger("PreviousScreen", int(smMaximized));
  PostMessage(w->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.Show());
  EXPECT_TRUE(Application()->Terminated()) << "the close was handled";
  const auto stored = StoredSettings();
  TRegConfig& settings = *stored;
  EXPECT_TRUE(settings.GetTruth("FullScreen"));
  EXPECT_EQ(settings.GetInteger("PreviousScreen"), int(smMaximized));
  for (const char* value : {"fVelmora.X", "fVelmora.Y", "fVelmora.CX", "fVelmora.CY"})
    EXPECT_LT(settings.ValueNames().IndexOf(value), 0) << value;
}
