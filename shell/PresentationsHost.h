// What the albums page and the user's presentations ask of the program, answered by the main window.
#pragma once

#include "library/PresentationsHost.h"

class TfVelmora;

class TPresentationsShellHost : public IPresentationsHost {
public:
  explicit TPresentationsShellHost(TfVelmora& Form) : fForm(Form) {}

  TContentStore& Content() override;
  TAlbums& Albums() override;
  TOptionValues& Options() override;
  TRegConfig& Settings() override;
  QString Xlate(const QString& text) const override;
  int ShowMessageBox(const QString& body, const QString& title, int flags) override;
  int Confirm(const QString& body, const QString& title, int flags, TControl* from) override;
  int HideableWarning(const QString& option, const QString& title, const QString& text) override;
  void CountUse(const QString& what, TObject* source) override;
  TLibrarySetup Setup() override;
  TLibraryState State() override;
  void Debug(const QString& text) override;
  void ShowItem(TXMLElement* item, bool rewind, bool switchTo, bool fade) override;
  void AutoPlayFrom(TXMLElement* item) override;
  void ViewerFollowsLists() override;
  void RefreshList(TRefreshItem list, bool scroll) override;
  void RefreshShown(TRefreshItems items) override;
  void ActivatePanel(TObject* sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) override;
  void ShowListState(TListState what) override;
  void ShowPage(const QString& action) override;
  void DeferUpdates(TWinControl* control, bool on) override;

private:
  TfVelmora& fForm;
};
