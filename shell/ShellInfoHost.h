// The information panels' host on the main window: the lists and the viewer, the What's New links and the
// feature set's notes.
#pragma once

#include "library/info/InfoHost.h"

class TfVelmora;

class TInfoShellHost : public IInfoHost {
public:
  explicit TInfoShellHost(TfVelmora& Form) : fForm(Form) {}
  TXMLElement* ListPresentation() override;
  void ActivateList(TComponent* control) override;
  void ScrollInView(TXMLElement* presentation) override;
  void RedrawViewer(bool andButtons) override;
  TControl* ViewerPage() override;
  bool FollowLink(const QString& url) override;
  void WhatsNewPageShown(std::optional<uint32_t> pageDate) override;
  void PresentationShown(TXMLElement* presentation) override;

private:
  TfVelmora& fForm;
};
