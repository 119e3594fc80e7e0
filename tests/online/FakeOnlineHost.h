// The online views' host in their tests: the fake program services (real options and settings, kept in a folder
// of the test's own, a translator without texts) and a record of what the views asked of the rest of the window.
#pragma once

#include "tests/FakeProgramServices.h"

#include "foundation/xlate/Xlate.h"
#include "online/OnlineHost.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FakeOnlineHost : public TFakeProgramServices, public IOnlineHost {
  // First: the settings are kept in it.
  struct ConfigFolder {
    ConfigFolder() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path())); }
    QTemporaryDir dir;
  } fConfig;

public:
  FakeOnlineHost() {
    settings.SetKeyLocation(rkCurrentUser);
    translator = &xlate;
  }
  bool MoviePlaying() override { return moviePlaying; }
  void ShowWhatsNewInHelp(const QList<TWhatsNewPage>& pages) override { helpPages = pages; }
  void CloseInfo(TObject*) override { ++infoClosed; }
  bool InfoShowingHelp() override { return infoShowingHelp; }
  void SetLanguage(const QString& locale, bool) override { languages << locale; }

  TXlate xlate{nullptr};
  QStringList languages;
  QList<TWhatsNewPage> helpPages;
  int infoClosed = 0;
  bool infoShowingHelp = false, moviePlaying = false;
};
