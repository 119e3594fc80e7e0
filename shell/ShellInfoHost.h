// The information panels' host on the main window: the content, options and paths of the window, its page and
// items, the lists and the viewer, the What's New links, the usage counters and the feature set's notes.
#pragma once

#include "library/info/InfoHost.h"

class TfVelmora;

class TInfoShellHost : public IInfoHost {
public:
  explicit TInfoShellHost(TfVelmora& Form) : fForm(Form) {}
  TContentStore& Content() override;
  TSarnOptionsDlg& Options() override;
  QString BasePath() override;
  QString Product() override;
  void Debug(const QString& text) override;
  void DeferUpdate(TWinControl* control, bool deferred) override;
  TRefreshItem CurrentPage() override;
  TXMLElement* ListPresentation() override;
  void ActivateList(TComponent* control) override;
  void ScrollInView(TXMLElement* presentation) override;
  void RedrawViewer(bool andButtons) override;
  bool FollowLink(const QString& url) override;
  void CountUse(TObject* control) override;
  void PresentationShown(TXMLElement* presentation) override;

private:
  TfVelmora& fForm;
};
