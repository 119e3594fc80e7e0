// What the online side (updates, usage statistics, What's New) needs of the program beyond its services and the
// store's facts of this run: whether a movie plays, and the few steps of other parts of the window it takes.
#pragma once

#include "online/WhatsNew.h"

#include <QList>
#include <QString>

class TObject;

class IOnlineHost {
public:
  virtual ~IOnlineHost() = default;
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
