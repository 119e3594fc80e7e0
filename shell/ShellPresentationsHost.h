// What the albums page and the user's presentations ask of the program, answered by the main window; what the
// program's services answer is handed on to them.
#pragma once

#include "library/PresentationsHost.h"

class TfVelmora;

class TPresentationsShellHost : public IPresentationsHost {
public:
  TPresentationsShellHost(TfVelmora& Form, IProgramServices& services) : fForm(Form), fServices(services) {}

  TContentStore& Content() override;
  TAlbums& Albums() override;
  TOptionValues& Options() override;
  TRegConfig& Settings() override;
  QString Xlate(const QString& text) const override;
  int ShowMessageBox(const TMessageBoxRequest& box) override;
  void CountUse(const QString& what, TObject* source) override;
  TLibraryState State() override;
  void Debug(const QString& text) override;
  void ShowItem(TXMLElement* item, TShowItem how) override;
  void RefreshLists(TRefreshItems lists, TListRefresh how) override;
  void ActivatePanel(TObject* sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) override;
  void ShowListState(TListState what) override;
  void ShowPage(TRefreshItem page) override;
  void DeferUpdates(TWinControl* control, bool on) override;
  TWinControl* MainArea() override;

private:
  TfVelmora& fForm;
  IProgramServices& fServices;
};
