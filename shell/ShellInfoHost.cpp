/*
 * Forwards the information panels' requests to the main window's viewer and What's New views.
 */
#include "shell/ShellInfoHost.h"

#include "online/WhatsNewView.h"
#include "playback/ViewerView.h"
#include "shell/MainWindow.h"

void TInfoShellHost::RedrawViewer(bool andButtons) {
  if (andButtons) fForm.Viewer().CheckButtonEnabling();
  // Buttons are rechecked whenever asked, but the frame is redrawn only while the viewer page is
  // visible.
  if (fForm.Viewer().Page()->Visible()) fForm.Viewer().RedrawMovieFrame();
}

TControl* TInfoShellHost::ViewerPage() {
  return fForm.Viewer().Page();
}

bool TInfoShellHost::FollowLink(const QString& url) {
  return fForm.WhatsNew().FollowWhatsNewLink(url);
}

void TInfoShellHost::WhatsNewPageShown(std::optional<uint32_t> pageDate) {
  fForm.WhatsNew().PageShown(pageDate);
}
