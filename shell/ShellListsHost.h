// The lists' host on the main window: the shared parts of the window, its state while it is made, and the search,
// viewer, information panels, presentations, albums page and feature sets that follow the lists.
#pragma once

#include "library/ListsHost.h"

class TfVelmora;

class TListsShellHost : public IListsHost {
public:
  explicit TListsShellHost(TfVelmora& Form) : fForm(Form) {}
  TListsParts Parts() override;
  TListsSearch Search() override;
  void SearchAgain(TObject* sender) override;
  void RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) override;
  void ShowItemAgain() override;
  void ListActivated(TXMLElement* group) override;
  bool ListRebuilt(TRefreshItem list, TWinControl* box) override;
  void EndInPlaceEdit() override;
  void SetPlaybackUI(TWinControl* panel, bool on) override;

private:
  TfVelmora& fForm;
};
