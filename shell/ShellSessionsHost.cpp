// The main window's answers to the session log's view.
#include "shell/ShellSessionsHost.h"

#include "online/UsageStats.h"
#include "library/ListsView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"
#include "uikit/options/SarnOptionsDlg.h"

TContentStore& TSessionsShellHost::Content() {
  return fForm.Content();
}

TOptionValues& TSessionsShellHost::Options() {
  return *fForm.odMain;
}

QString TSessionsShellHost::Xlate(const QString& text) const {
  return fForm.Xlate(text);
}

int TSessionsShellHost::ShowMessageBox(const QString& body, const QString& title, int flags) {
  return ShellMessageBox(body, title, flags | mbPlainBody);
}

int TSessionsShellHost::HideableWarning(const QString& option, const QString& title, const QString& text) {
  return fForm.HideableWarning(option, title, text, false, true, true);
}

void TSessionsShellHost::CountUse(const QString& what, TComponent* source) {
  if (auto* action = dynamic_cast<TAction*>(source))
    UsageStats().TrackAction(what, action, false);
  else if (auto* control = dynamic_cast<TControl*>(source))
    UsageStats().TrackControl(control, false);
  else
    UsageStats().TrackString(what, false);
}

bool TSessionsShellHost::InState(TProgramState state) const {
  switch (state) {
  case TProgramState::Debugging:
    return fForm.debugMode >= 1;
  case TProgramState::StartingUp:
    return !fForm.showComplete;
  case TProgramState::AutoPlaying:
    return fForm.AutoPlaying();
  case TProgramState::UpdatesLocked:
    return fForm.UpdatesLocked();
  case TProgramState::NewFileDialogs:
    return fForm.newFileDialogs;
  }
  return false;
}

int TSessionsShellHost::PlayPosition() const {
  return fForm.Viewer().PlayPosition();
}

void TSessionsShellHost::ShowItemAgain() {
  if (fForm.spMovies->Showing()) fForm.SetMovie(fForm.Content().Current().Shown(), false, true, true);
}

void TSessionsShellHost::SetPageTitle(TRefreshItem page, const QString& title, bool keep) {
  if (keep) fForm.PageTitles[page] = title;
  if (fForm.currentPage != page) return;
  if (keep)
    fForm.resetTitleCaption(tmDefault);
  else
    fForm.resetTitleCaption(tmDefault, title);
}

void TSessionsShellHost::PostUnique(unsigned message) {
  fForm.PostUnique(message, 0, 0);
}

void TSessionsShellHost::DeferAreaUpdates(bool deferred) {
  if (deferred)
    fForm.DeferUpdate(fForm.pArea);
  else
    fForm.DeferUpdateEnd(fForm.pArea);
}

TImageCache* TSessionsShellHost::ImageCache() {
  return fForm.anImageCache;
}

std::optional<QSize> TSessionsShellHost::ThumbnailSize() {
  return fForm.Lists().TileSize();
}
