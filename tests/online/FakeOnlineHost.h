// The online views' host in their tests: real options (the program's definitions) and settings in a folder of
// the test's own, no translator's texts, and a record of what the views asked of the rest of the window.
#pragma once

#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xlate/Xlate.h"
#include "online/OnlineHost.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FakeOnlineHost : public IOnlineHost {
  // First: the settings below are kept in it.
  struct ConfigFolder {
    ConfigFolder() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path())); }
    QTemporaryDir dir;
  } fConfig;

public:
  FakeOnlineHost() {
    options.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
    settings.SetKeyLocation(rkCurrentUser);
  }
  TSarnOptionsDlg& Options() override { return options; }
  TRegConfig& Settings() override { return settings; }
  TXlate* Translator() override { return &xlate; }
  int MessageBox(const QString& body, const QString& title, int) override {
    boxes << title + ": " + body;
    return 0;
  }
  void Debug(const QString&) override {}
  TOnlineRun Run() override { return run; }
  // The content's base folder is the data folder.
  QString ExpandPath(const QString& path) override { return QString(path).replace("%basedir%", run.dataFolder); }
  void ShowWhatsNewInHelp(const QList<TWhatsNewPage>& pages) override { helpPages = pages; }
  void CloseInfo(TObject*) override { ++infoClosed; }
  bool InfoShowingHelp() override { return infoShowingHelp; }
  void SetLanguage(const QString& locale, bool) override { languages << locale; }

  TSarnOptionsDlg options;
  TRegConfig settings;
  TXlate xlate{nullptr};
  TOnlineRun run;
  QStringList boxes, languages;
  QList<TWhatsNewPage> helpPages;
  int infoClosed = 0;
  bool infoShowingHelp = false;
};
