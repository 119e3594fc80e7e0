// The main window's answers to the session log's view.
#include "shell/ShellSessionsHost.h"

#include "library/ListsView.h"
#include "playback/ViewerView.h"
#include "sessions/SessionDateFormat.h"
#include "shell/MainWindow.h"
#include "uikit/options/SarnOptionsDlg.h"

TDateTime TSessionsShellHost::Now() {
  return ::Now();
}

QString TSessionsShellHost::DateTimeFormat() {
  return getDateTimeFormat(*fForm.odMain, dtfsBoth);
}

bool TSessionsShellHost::AutoPlaying() const {
  return fForm.AutoPlaying();
}

int TSessionsShellHost::PlayPosition() const {
  return fForm.Viewer().PlayPosition();
}

void TSessionsShellHost::ShowItemAgain() {
  if (fForm.Viewer().Page()->Showing()) fForm.SetMovie(fForm.Content().Current().Shown(), false, true, true);
}

void TSessionsShellHost::SetPageTitle(TRefreshItem page, const QString& title, bool keep) {
  if (keep) fForm.pages.SetTitle(page, title);
  if (fForm.currentPage != page) return;
  if (keep)
    fForm.resetTitleCaption(tmDefault);
  else
    fForm.resetTitleCaption(tmDefault, title);
}

TImageCache* TSessionsShellHost::ImageCache() {
  return fForm.anImageCache;
}

std::optional<QSize> TSessionsShellHost::ThumbnailSize() {
  return fForm.Lists().TileSize();
}
