// What the online side (updates, usage statistics, What's New) takes from the main window.
#pragma once

#include "online/OnlineHost.h"

class TfVelmora;

class TOnlineShellHost : public IOnlineHost {
public:
  explicit TOnlineShellHost(TfVelmora& Form) : Form(Form) {}
  TSarnOptionsDlg& Options() override;
  TRegConfig& Settings() override;
  TXlate* Translator() override;
  int MessageBox(const QString& body, const QString& title, int flags) override;
  void Debug(const QString& text) override;
  TOnlineRun Run() override;
  QString ExpandPath(const QString& path) override;
  void ShowWhatsNewInHelp(const QList<TWhatsNewPage>& pages) override;
  void CloseInfo(TObject* Sender) override;
  bool InfoShowingHelp() override;
  void SetLanguage(const QString& locale, bool initial) override;

private:
  TfVelmora& Form;
};
