// What the albums page and the user's presentations ask of the window beyond the program's services, answered by
// the main window: its albums, viewer and lists, its picture cache, screen and paths.
#pragma once

#include "library/PresentationsHost.h"

class TfVelmora;

class TPresentationsShellHost : public IPresentationsHost {
public:
  explicit TPresentationsShellHost(TfVelmora& Form) : fForm(Form) {}

  void ShowItem(TXMLElement* item, TShowItem how) override;
  void RefreshLists(TRefreshItems lists, TListRefresh how) override;
  void ActivatePanel(TObject* sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) override;
  void ShowListState(TListState what) override;
  void RebuildAtNextRefresh(TRefreshItem list) override;
  void FavoritesChanged(TRefreshItems lists) override;
  void IgnoreNextActivate() override;
  void KeepSequencesScroll(int position) override;
  bool SequencesScrollKept() const override;
  int ThumbnailSize() const override;

private:
  TfVelmora& fForm;
};
