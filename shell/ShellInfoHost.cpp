#include "shell/ShellInfoHost.h"

#include "library/FeatureSetsView.h"
#include "online/WhatsNewView.h"
#include "playback/ViewerView.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"

TXMLElement* TInfoShellHost::ListPresentation() {
  return fForm.Lists().currentInfoSequenceXML;
}

void TInfoShellHost::ActivateList(TComponent* control) {
  fForm.Lists().ClickToActivatePanel(control);
}

void TInfoShellHost::ScrollInView(TXMLElement* presentation) {
  fForm.Lists().ScrollInView(presentation);
}

void TInfoShellHost::RedrawViewer(bool andButtons) {
  if (andButtons) fForm.Viewer().CheckButtonEnabling();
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

void TInfoShellHost::PresentationShown(TXMLElement* presentation) {
  fForm.FeatureSets().PresentationShown(presentation);
}
