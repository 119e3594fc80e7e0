// What the albums page and the user's presentations ask of the window beyond the program's services and the
// library's room, answered by the main window: its viewer and its pages.
#pragma once

#include "library/PresentationsHost.h"

class TfVelmora;

class TPresentationsShellHost : public IPresentationsHost {
public:
  explicit TPresentationsShellHost(TfVelmora& Form) : fForm(Form) {}

  void ShowItem(TXMLElement* item, TShowItem how) override;
  void RefreshShownPages(TRefreshItems pages) override;

private:
  TfVelmora& fForm;
};
