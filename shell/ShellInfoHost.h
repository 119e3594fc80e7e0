// The information panels' host on the main window: the viewer and the What's New links.
#pragma once

#include "library/info/InfoHost.h"

class TfVelmora;

class TInfoShellHost : public IInfoHost {
public:
  explicit TInfoShellHost(TfVelmora& Form) : fForm(Form) {}
  void RedrawViewer(bool andButtons) override;
  TControl* ViewerPage() override;
  bool FollowLink(const QString& url) override;
  void WhatsNewPageShown(std::optional<uint32_t> pageDate) override;

private:
  TfVelmora& fForm;
};
