// What the session log, its pages, its dialogs and the session report ask of the program beyond its common
// services: the clock and the log's date-time format, the viewer's item and auto-play, the page titles, the
// picture cache and the tiles' picture size.
#pragma once

#include "content/RefreshItems.h"
#include "platform/rtl/DateUtils.h"

#include <QSize>
#include <QString>
#include <optional>

class TImageCache;

class ISessionsHost {
public:
  virtual ~ISessionsHost() = default;

  // The local time, and the date-time format of the log's texts.
  virtual TDateTime Now() = 0;
  virtual QString DateTimeFormat() = 0;

  // The viewer: its auto-play runs; the play tracker's position; the item shown last (the content's) shown (and
  // so logged) again when the viewer's page shows.
  virtual bool AutoPlaying() const = 0;
  virtual int PlayPosition() const = 0;
  virtual void ShowItemAgain() = 0;

  // The page's title: kept as its title (keep), else only shown; the title bar follows when the page shows.
  virtual void SetPageTitle(TRefreshItem page, const QString& title, bool keep) = 0;
  // The picture cache (nil until it is made); the thumbnail size of a picture tile (nothing when unknown).
  virtual TImageCache* ImageCache() = 0;
  virtual std::optional<QSize> ThumbnailSize() = 0;
};
