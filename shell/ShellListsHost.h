// The lists' host on the main window: the content, options, translator and shared parts of the window, its deferred
// repaint and messages, the pages and the title bar, and the search, viewer, information panels, presentations,
// albums page and feature sets that follow the lists.
#pragma once

#include "library/ListsHost.h"

class TfVelmora;

class TListsShellHost : public IListsHost {
public:
  explicit TListsShellHost(TfVelmora& Form) : fForm(Form) {}
  TContentStore& Content() override;
  TListsParts Parts() override;
  TRegConfig& Settings() override;
  bool WindowBeingMade() const override;
  int ControlPanelWidth() const override;
  void DeferUpdates(TWinControl* control, bool deferred) override;
  void PostUnique(unsigned message, WPARAM wParam, LPARAM lParam) override;
  void CountUse(TObject* sender) override;
  TRefreshItem CurrentPage() const override;
  void ShowPage(TRefreshItem page) override;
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
