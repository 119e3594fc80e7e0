// What the viewer needs of the program: the content store (whose host gives the options, texts and debug lines)
// and the window's current items, the main screen and the deferred repaint of the movie panel, the pictures of
// the cache, and the other features that follow the item shown (information views, title, lists, session log,
// usage counters, update badges). The shell implements it once (shell/ViewerHost.h).
#pragma once

#include "playback/Viewer.h"

#include <QString>

class TContentStore;
class TControl;
class TPicture;
class TWinControl;
class TXMLElement;

class IViewerHost {
public:
  virtual ~IViewerHost() = default;

  // --- Content and the log.
  virtual TContentStore& Content() = 0;
  // A line for the log file only (the player's lines, which its worker threads write too).
  virtual void DebugLog(const QString& text) = 0;
  // The newer-style file dialogs are chosen.
  virtual bool NewFileDialogs() const = 0;

  // --- The window around the viewer.
  // The main screen (the viewer's page) is the page shown.
  virtual bool MainScreenShown() const = 0;
  // The repaint of a control waits (deferred) until it is let go (not deferred).
  virtual void DeferUpdate(TWinControl* control, bool deferred) = 0;
  // The cached picture an entry of the library or of an album shows (none when it cannot be read).
  virtual TPicture* DisplayPicture(TXMLElement* entry) = 0;

  // --- The features that follow the viewer.
  virtual void CheckInfoVisible() = 0;
  // The new or updated marker of an item or list ("ISUPDATE", "ISMOVED" or "ISSEQUPDATE") is reset; the update
  // count follows.
  virtual void ResetMarker(TXMLElement* xml, const QString& marker) = 0;
  // The session log: the play position moved while playing (a waiting animation entry is logged then); the notes
  // of the item shown.
  virtual void SessionFramePlayed(int playPosition) = 0;
  virtual void EditSessionNotes(TXMLElement* item) = 0;
  // The usage counters: a moved control counts; after a drag the next event counts even when it repeats.
  virtual void TrackControl(TControl* control) = 0;
  virtual void TrackClearLast() = 0;
  // The lists' in-place editor ends its edit.
  virtual void EndInPlaceEdit() = 0;
};
