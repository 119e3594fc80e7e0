// What the session log, its pages, its dialogs and the session report ask of the program: the content, the options
// and texts, message boxes, counting a use, the viewer's item, the page titles and the main area's updates.
#pragma once

#include "content/RefreshItems.h"

#include <QSize>
#include <QString>
#include <optional>

class TComponent;
class TContentStore;
class TImageCache;
class TOptionValues;
class TXMLElement;

// The program's states the sessions follow.
enum class TProgramState {
  Debugging,      // the diagnostic mode is on (debug level 1 or more)
  StartingUp,     // from the main window's creation to the end of its first showing
  AutoPlaying,    // the viewer's auto-play runs
  UpdatesLocked,  // the main window's updates are locked
  NewFileDialogs, // the newer-style file dialogs are chosen
};

class ISessionsHost {
public:
  virtual ~ISessionsHost() = default;

  // The content, user and session trees.
  virtual TContentStore& Content() = 0;
  virtual TOptionValues& Options() = 0;
  virtual QString Xlate(const QString& text) const = 0;
  // Body, title, flags; the button's answer. The body is shown plain.
  virtual int ShowMessageBox(const QString& body, const QString& title, int flags) = 0;
  // A warning the user may switch off through the option; the button's answer.
  virtual int HideableWarning(const QString& option, const QString& title, const QString& text) = 0;
  // Counts a use: of the action (in the category what) or the control given, else of the text what.
  virtual void CountUse(const QString& what, TComponent* source) = 0;
  virtual bool InState(TProgramState state) const = 0;

  // The viewer: the play tracker's position; the item shown last (the content's) shown (and so logged) again when
  // the viewer's page shows.
  virtual int PlayPosition() const = 0;
  virtual void ShowItemAgain() = 0;

  // The page's title: kept as its title (keep), else only shown; the title bar follows when the page shows.
  virtual void SetPageTitle(TRefreshItem page, const QString& title, bool keep) = 0;
  // Posts the message to the main window after removing any queued copy of it.
  virtual void PostUnique(unsigned message) = 0;
  // Updates of the main area held back (deferred) and let go again.
  virtual void DeferAreaUpdates(bool deferred) = 0;
  // The picture cache (nil until it is made); the thumbnail size of a picture tile (nothing when unknown).
  virtual TImageCache* ImageCache() = 0;
  virtual std::optional<QSize> ThumbnailSize() = 0;
};
