// What the online side (updates, usage statistics, What's New) needs of the program beyond its services: the facts
// of this run, whether a movie plays, and the few steps of other parts of the window it takes.
#pragma once

#include "online/WhatsNew.h"

#include <QList>
#include <QString>

class TObject;

// This run as the online side sees it: the product, the command line's choices and the folders it works in.
struct TOnlineRun {
  QString product;             // the product running: the update server's "pn", the first What's New folder
  int debugMode = 0;           // from 1 on, the update client and the statistics upload log their steps
  bool allowRestart = false;   // the updater may start the program again after installing
  bool writesUserFiles = true; // this start writes the user's files, the statistics file among them
  QString downloadFolder;      // the update cache
  // The user's own cache (below the per-user data folder): when downloadFolder is empty, cannot be made, or is
  // the installation's and this user may not write it.
  QString spareDownloadFolder;
  QString dataFolder;    // where the updates' data files go
  QString statsFilename; // the usage counters between runs
  QString appDataPath;   // the per-user folder of the statistics upload's debug log
};

class IOnlineHost {
public:
  virtual ~IOnlineHost() = default;
  virtual TOnlineRun Run() = 0;
  // The viewer plays a movie (the update schedule waits while it does).
  virtual bool MoviePlaying() = 0;
  // What's New shown in the information panel, the first page of pages in front.
  virtual void ShowWhatsNewInHelp(const QList<TWhatsNewPage>& pages) = 0;
  // The information panel closes (its close button, or a confirmation there).
  virtual void CloseInfo(TObject* Sender) = 0;
  // The information panel shows help or What's New (not an item's page).
  virtual bool InfoShowingHelp() = 0;
  // The program's language; initial: while the window is being made.
  virtual void SetLanguage(const QString& locale, bool initial) = 0;
};
