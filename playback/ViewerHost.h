// What the viewer needs of the program beyond its services: the other features that follow the item shown
// (information views, session log, update markers, the lists' in-place editor). The shell implements it once
// (shell/ShellViewerHost.h).
#pragma once

#include "playback/Viewer.h"

#include <QString>

class TXMLElement;

class IViewerHost {
public:
  virtual ~IViewerHost() = default;

  // --- The features that follow the viewer.
  virtual void CheckInfoVisible() = 0;
  // The information action follows the item: enabled while it plays or while the information panel shows.
  virtual void EnableItemInfo(bool itemPlays) = 0;
  // The new or updated marker of an item or list ("ISUPDATE", "ISMOVED" or "ISSEQUPDATE") is reset; the update
  // count follows.
  virtual void ResetMarker(TXMLElement* xml, const QString& marker) = 0;
  // The session log: the play position moved while playing (a waiting animation entry is logged then); the notes
  // of the item shown.
  virtual void SessionFramePlayed(int playPosition) = 0;
  virtual void EditSessionNotes(TXMLElement* item) = 0;
  // The notes command of the session log enabled where notes can be written: on the main screen, a page of the
  // session log, or the lists' page with an item shown, while the menu offers the command.
  virtual void EnableSessionNotes(bool enabled) = 0;
  // A page of the session log (the log or its preview) is visible; the lists' page (the group viewer) is.
  virtual bool SessionPagesVisible() = 0;
  virtual bool ListsPageVisible() = 0;
  // The lists' in-place editor, when it shows, ends its edit.
  virtual void EndInPlaceEdit() = 0;
};
