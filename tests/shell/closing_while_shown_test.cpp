// A close that arrives while the main window is being shown (with the messages processed on the way) comes
// once the show is over: the stored full screen, screen mode and window location stay as they were, and this
// start's own settings are stored, where such a close once stored nothing.
#include "MainWindowRun.h"
#include "foundation/regconfig/RegConfig.h"
#include "shell/ShellMessages.h"

TEST(ClosingWhileShown, ComesAfterTheShowAndStoresWhatTheUserHad) {
  MainWindowRun run;
  TfVelmora* w = run.w;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  Application()->SetMainForm(w);
  w->rcMain->SetTruth("FullScreen", true);
  w->rcMain->SetInteger("PreviousScreen", int(smMaximized));
  PostMessage(w->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.Show());
  ASSERT_TRUE(ProcessUntil([] { return Application()->Terminated(); })) << "the close came after the show";
  const auto stored = StoredSettings();
  TRegConfig& settings = *stored;
  EXPECT_TRUE(settings.GetTruth("FullScreen"));
  EXPECT_EQ(settings.GetInteger("PreviousScreen"), int(smMaximized));
  EXPECT_GE(settings.ValueNames().IndexOf("CurrentPage"), 0) << "this start's settings were stored";
  for (const char* value : {"fVelmora.X", "fVelmora.Y", "fVelmora.CX", "fVelmora.CY"})
    EXPECT_LT(settings.ValueNames().IndexOf(value), 0) << value;
}
