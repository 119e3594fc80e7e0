// What the session log, its pages, its dialogs and the session report ask of the program beyond its common
// services: the viewer's item and auto-play.
#pragma once

class ISessionsHost {
public:
  virtual ~ISessionsHost() = default;

  // The viewer: its auto-play runs; the play tracker's position; the item shown last (the content's) shown (and
  // so logged) again when the viewer's page shows.
  virtual bool AutoPlaying() const = 0;
  virtual int PlayPosition() const = 0;
  virtual void ShowItemAgain() = 0;
};
