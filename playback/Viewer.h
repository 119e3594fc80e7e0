// The viewer of the main window: shows the current item (an animation in the player, a picture in the fading
// picture control), follows the player's statuses, steps to the previous and next item of the current list and
// runs auto-play over it. Window-free: it reads the content store directly (and, through the store's host, the
// options and the debug stream), shows items through IViewerScreen, drives the play controls through
// IViewerControls, reaches the later features through IViewerHost and the player through IViewerPlayer.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "content/CurrentItem.h"
#include "content/AutoPlay.h"
#include "playback/CircleController.h"
#include "playback/FFMpegTypes.h"
#include "playback/PlayControls.h"

#include <QString>

class IViewerControls;
class IViewerHost;
class IViewerPlayer;
class IViewerScreen;
class TContentStore;
class TXMLElement;

// Whether a picture differs from the one shown last (none counts as different): by element name, then by
// Name; two pictures without a Name by their files.
bool PictureChanged(const TXMLElement* last, const TXMLElement* item);

class TViewer {
public:
  // player may be nothing (running without movies): every player call is skipped then. The viewer lets go of the
  // items it keeps itself when the content's removals tell that they go.
  TViewer(TContentStore& content, IViewerHost& host, IViewerScreen& screen, IViewerControls& panel,
          IViewerPlayer* player);

  TPlayControls& Controls() { return fControls; }
  bool AutoPlay() const { return fControls.AutoPlay(); }
  void EnableAutoPlay(bool on);
  // The next showing of a picture loads it again even when unchanged.
  void ForceRedisplay() { fForceRedisplay = true; }
  // The item Previous and Next step from while they are kept to the presentations: the current item as it was last
  // chosen in one of them (or in any list, when they are not kept to the presentations). Another list's item
  // chosen (a tile of the animations clicked) leaves it where it was.
  TXMLElement* LastSequenceItem() const { return fLastSequenceItem; }

  // Shows an item: rewind reopens or redisplays it, switchTo loads and shows it (without it only the
  // bookkeeping runs), fade allows a picture's cross-fade.
  void SetMovie(TXMLElement* item, bool rewind, bool switchTo, bool fade);
  // The speed of the animation shown last goes into the user's notes, when speeds are remembered.
  void SaveMovieSpeed();
  // The player's status: a frame shown, the end of the movie.
  void PlayerStatus(TFFMpegStatus status);
  void ItemBack();
  void ItemForward();
  // The main screen was shown: in auto-play the current item starts (a movie plays, a picture's time runs).
  void PlayOnPageShown();
  // The presentation tracker follows the current item's place in the current list.
  void AdjustForMovieSequenceRelationship();

  // The play controls' actions; the window's buttons follow.
  void PlayPause();
  void Stop();
  // The circle tracker at position of min..max while dragged: the frames to step (the window moves the tracker).
  int CircleTurn(int position, int min, int max, int fullCircle);

private:
  TXMLElement* ShowMovie(TXMLElement* item, bool rewind, bool switchTo);
  TXMLElement* ShowPicture(TXMLElement* item, bool rewind, bool switchTo, bool fade, bool& userPictureShown);
  void ResetMarkers(TXMLElement* shown);
  int SpeedPositionOf(TXMLElement* item, TXMLElement* entry);
  void StepItem(bool forward);
  TXMLElement* Shown() const;
  void ShowPlayState();
  void Forget(const TXMLGoing& going);
  // The item Previous and Next step from takes the current item when its list is one of the presentations (or
  // any list, when they are not kept to the presentations).
  void FollowItem();
  // The content's look-ups and its host's options and debug lines.
  // A new or updated marker of an item or list is set (not localised, without falling back, at that level).
  bool Marked(TXMLElement* xml, const QString& tag, int level) const;
  bool Option(const QString& name) const;
  void Debug(const QString& text) const;
  // A debug line written only at debug level 2 and above.
  void DebugDetail(const QString& text) const;
  QString MoviePath(TXMLElement* entry) const;
  TXMLElement* UserNotes(TXMLElement* item, bool create) const;

  IViewerHost& fHost;
  TContentStore& fContent;
  IViewerScreen& fScreen;
  IViewerControls& fPanel;
  IViewerPlayer* fPlayer;
  TPlayControls fControls;
  TAutoPlaySkipper fSkipper;
  TCircleController fCircle;
  TXMLElement* fLastSequenceItem = nullptr;
  bool fForceRedisplay = false;
  TXMLRemovals::TListener fForgetGoing;
  TCurrentItem::TListener fFollowItem;
};
