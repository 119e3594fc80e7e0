// The lists' host on the main window: the shared parts of the window, its state while it is made, the viewer that
// follows the lists and the refresh of every page.
#pragma once

#include "library/ListsHost.h"

class TfVelmora;

class TListsShellHost : public IListsHost {
public:
  explicit TListsShellHost(TfVelmora& Form) : fForm(Form) {}
  TListsParts Parts() override;
  void RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) override;
  void ShowItemAgain() override;
  void ListActivated() override;

private:
  TfVelmora& fForm;
};
