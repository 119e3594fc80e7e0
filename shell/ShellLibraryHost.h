// The library's host on the main window: the window's parts, its viewer, the refresh of its pages, the page that
// follows a feature set chosen, the title bar and the What's New links.
#pragma once

#include "library/LibraryHost.h"

class TfVelmora;

class TLibraryShellHost : public ILibraryHost {
public:
  explicit TLibraryShellHost(TfVelmora& Form) : fForm(Form) {}

  TListsParts Parts() override;
  void ShowItem(TXMLElement* item, TShowItem how) override;
  void ShowItemAgain() override;
  void ListActivated() override;
  void RedrawViewer(bool andButtons) override;
  TControl* ViewerPage() override;
  void RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) override;
  void ShowSetPage() override;
  void ForgetPage() override;
  void ShowPresentations() override;
  void MakeWayForSummary() override;
  bool FollowLink(const QString& url) override;
  void WhatsNewPageShown(std::optional<uint32_t> pageDate) override;

private:
  TfVelmora& fForm;
};
