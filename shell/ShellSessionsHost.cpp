// The main window's answers to the session log's view.
#include "shell/ShellSessionsHost.h"

#include "playback/ViewerView.h"
#include "shell/MainWindow.h"

bool TSessionsShellHost::AutoPlaying() const {
  return fForm.AutoPlaying();
}

int TSessionsShellHost::PlayPosition() const {
  return fForm.Viewer().PlayPosition();
}

void TSessionsShellHost::ShowItemAgain() {
  if (fForm.Viewer().Page()->Showing()) fForm.SetMovie(fForm.Content().Current().Shown(), false, true, true);
}
