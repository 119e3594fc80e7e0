// The main window as the online side's host.
#include "shell/ShellOnlineHost.h"

#include "platform/ui/Actions.h"
#include "library/info/InfoView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"

// Asks the viewer whether a movie is playing.
bool TOnlineShellHost::MoviePlaying() {
  return Form.Viewer().MoviePlaying();
}

// With no pages an empty help page is shown; otherwise only the first page's path and date are
// used and the rest of the list is ignored.
void TOnlineShellHost::ShowWhatsNewInHelp(const QList<TWhatsNewPage>& pages) {
  Form.Info().ShowHelp(pages.isEmpty() ? TInfoHelpPage{} : TInfoHelpPage{pages.first().path, pages.first().date});
}

// The sender is not passed on: closing goes through the info view's own close-button handler.
void TOnlineShellHost::CloseInfo(TObject*) {
  Form.Info().bCloseInfoClick();
}

bool TOnlineShellHost::InfoShowingHelp() {
  return Form.Info().ShowingHelp();
}

void TOnlineShellHost::SetLanguage(const QString& locale, bool initial) {
  Form.setLanguage(locale, initial);
}
