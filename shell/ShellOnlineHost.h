// What the online side (updates, usage statistics, What's New) takes from the main window.
#pragma once

#include "online/OnlineHost.h"

class TfVelmora;

class TOnlineShellHost : public IOnlineHost {
public:
  explicit TOnlineShellHost(TfVelmora& Form) : Form(Form) {}
  bool MoviePlaying() override;
  void ShowWhatsNewInHelp(const QList<TWhatsNewPage>& pages) override;
  void CloseInfo(TObject* Sender) override;
  bool InfoShowingHelp() override;
  void SetLanguage(const QString& locale, bool initial) override;

private:
  TfVelmora& Form;
};
