// The viewer's view on the main window: the movie panel with the player and the picture, the play controls and
// trackers, the auto-play and presentation timers, the zoom into the picture and the strokes over the viewer, the
// movie player's options and the debug view of a file. It owns these controls (resolved once from the form) and
// the viewer itself once the player has been made, and reaches the rest of the program through IViewerHost.
#pragma once

#include "content/CurrentItem.h"
#include "content/PageView.h"
#include "content/RefreshItems.h"
#include "platform/ui/ExtCtrls.h"
#include "playback/Viewer.h"
#include "playback/ViewerControls.h"
#include "playback/ViewerPlayer.h"
#include "playback/ViewerScreen.h"

#include <QPoint>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class IProgramServices;
class IViewerHost;
class TAction;
class TControl;
class TFFMpegMoviePlayer;
class TForm;
class TLabel;
class TMemo;
class TMenuItem;
class TObject;
class TOptionFollower;
class TPanel;
class TRegConfig;
class TSarnImage;
class TSarnImageButton;
class TSarnTracker;
class TShape;
class TTimer;
class TWinControl;
class TXlate;
struct TMessage;
enum TStandardGesture : int;

class TViewerView : public IViewerScreen, public IViewerControls, public IViewerPlayer, public IPageView {
public:
  // The speed tracker's hint, through the translator.
  static const QString kPlaySpeed;

  TViewerView(TForm& Form, IProgramServices& program, IViewerHost& host);
  ~TViewerView() override;

  // Made once the player is made (player nothing: running without movies) and the picture control placed on the
  // movie panel; the player reports its statuses to the viewer, and the pointer over the picture and the player
  // zooms and steps.
  void Start(TFFMpegMoviePlayer* player, TSarnImage* picture);
  // The viewer; nothing before Start.
  TViewer* Viewer() { return fViewer.get(); }
  // The viewer's page, the main screen: the movie panel, which holds the player and the picture.
  TPanel* Page() const override { return spMovies; }
  // The main screen shown (once the window has been shown the first time): the item shown last is shown again,
  // unless it was shown for the main screen just before, and drawn again; in auto-play the current item starts.
  void PageShown(TRefreshItem previous) override;

  // --- What the shell calls.
  // Shows an item (see TViewer::SetMovie); nothing before Start. Loaded and shown while another page shows, it is
  // shown for the main screen that a click shows next.
  void SetMovie(TXMLElement* xml, bool Rewind, bool SwitchTo, bool Fade);
  // The item shown last is shown again, a picture drawn anew (one hidden or shown again since is drawn so).
  void ShowItemAgain();
  // The item shown last is shown again after the posted refresh (WParam not 0: the movie panel repaints too); the
  // area is drawn once no further refresh is queued.
  void WMRefreshMovie(TMessage& Message);
  // The next item comes: in auto-play the viewer's next, else as the next-item action does.
  void WMNextItem(TMessage& Message);
  // The trackers follow the player.
  void WMUpdateTrackers(TMessage& Message);
  // The number of refreshes of the current item handled, for the diagnostics of the message handlers.
  int RefreshMovieCount() const { return fRefreshMovieCount; }
  // The speed of the animation shown last goes into the user's notes, when speeds are remembered.
  void SaveMovieSpeed();
  // With a player, the viewer draws its item again: the player its picture while it shows, else the picture control.
  void RedrawMovieFrame();
  // The play tracker moves by frames (wrapping round while looping); the buttons follow.
  void AdjustPlayTracker(int frames);
  // A text file of the program's file tree (a container's entry or a loose file) in the information panel's memo.
  void ViewFile();
  // The user's speed (its default the tracker's own position) and loop, read and written with the window's settings.
  void DefaultSettings();
  void ReadSettings();
  void WriteSettings();
  // Page Down and Page Up step through the items, unless the page shown keeps them for itself.
  void LeavePageKeys(bool toPage);
  // The play tracker lays its thumb out again for its new length.
  void FitPlayTracker();
  // The tracker's panel ends in the colour of the control panel behind it.
  void ShadeTrackerPanel();
  // The viewer's parts of the control panel laid out across its width: the frame buttons side by side, the play
  // group (play, loop below it, the tortoise and hare and the speed track beside it) moved with its background,
  // and the circle control, each centred.
  void LayOutControlPanel();
  // The presentation's group on the control panel, which the panel spreads among its middle groups.
  TControl* SequenceGroup() const { return spSequenceControl; }
  // The caption the viewer writes as it plays (the frame number) is kept out of the texts the translator collects.
  void ExcludeLiveCaptions(TXlate& translator);
  // The item label names the item shown ("Hidden Image" for a hidden picture; empty without one); the name given.
  QString ShowItemName(TXMLElement* shown);
  // The favourites are off for this run: the viewer's favourite button hides.
  void HideFavoriteButton();

  // The play button shows a movie playing.
  bool MoviePlaying() const;

  // --- IViewerScreen.
  QString OpenedMovie() override;
  float OpenMovie(const QString& path) override;
  void SetFlip(TXMLElement* entry) override;
  void SetCloseHint(bool movie) override;
  void ShowPlayer() override;
  void ShowPicture(TXMLElement* entry, int fadeMs) override;
  void ShowMovieError(const QString& text) override;
  void RevealPicture() override;
  void ShowPictureBars() override;
  bool PlayerVisible() const override;
  bool PictureVisible() const override;
  bool ViewerVisible() const override;
  void FrontAndFavorite(TXMLElement* item) override;

  // --- IViewerControls.
  void ShowPlayState(bool playing) override;
  void ShowSpeed(int position) override;
  int RememberedSpeed() override;
  void ApplySpeed() override;
  void SetSliderPos(bool updateFrame) override;
  void RefreshPlayLabels() override;
  int PlayPosition() const override;
  bool TrackerDragging() const override;
  void ShowSequencePosition(int index, int count) override;
  void CheckButtonEnabling() override;
  void PostNextItem() override;
  void StartPictureTimer(int ms) override;
  void StopPictureTimer() override;
  void ShowMainScreen() override;

  // --- IViewerPlayer, over the player.
  void Play(bool TorF) override;
  void Stop() override;
  int64_t FrameCount() const override;
  int32_t CurrentFrame() const override;
  void SetCurrentFrame(int32_t frame) override;
  void SetSpeed(float rate) override;

  // The trackers' change handlers (Sender: nothing when the viewer calls them, kProgramChange when the program
  // set the position, the tracker for a user's press, drag or release).
  void PlayTrackerChange(TObject* Sender);
  void SpeedTrackerChange(TObject* Sender);
  void CircleTrackerChange(TObject* Sender);
  void SequenceTrackerChange(TObject* Sender);

  // The picture zoom: a drag over the picture outlines a part of it, the release shows that part alone and a
  // click shows the whole picture again (playback/ViewerInput.cpp).
  void PictureMouseDown(int X, int Y);
  void PictureMouseMove(int X, int Y);
  void PictureMouseUp(int X, int Y);
  // A stroke over the viewer: left shows the next item, right the previous one, unless the stroke belongs to
  // a control or a tracker moved just now.
  void MovieGesture(TStandardGesture gesture);

private:
  friend std::unique_ptr<TViewerView> WireViewer(TForm& Form, IProgramServices& program, IViewerHost& host);
  // The picture's mouse, and the strokes over the window, the control panel, the picture and the player.
  void WatchPointer();
  // The trackers follow the player: while one is dragged its labels follow the picture, otherwise the play tracker
  // moves to the play position and a play held back by the frame timer goes on.
  void FollowPlayPosition();
  // The frame timer follows playback as the player's frames do, with the item's own markers standing in where its
  // entry has none.
  void FrameTimer(TObject* Sender);
  // A tracker moved by the person (Sender one of theirs) keeps the gestures off for a while; one the program or
  // the player moves does not, so that a stroke right after an item is shown or while it plays counts.
  void TrackerMoved(TObject* Sender);
  // The outline from the press to the point, kept within the picture, in the movie panel's coordinates.
  void DrawOutline(int X, int Y);
  // Another page shows (previous: the page shown until now, none at the first): the speed of the animation shown
  // is kept; the picture hides with the main screen; the play tracker, the viewer's bar and the hide-pictures
  // button show on the pages that have them, and away from the main screen the item playing stops; the buttons
  // follow; an item shown for the main screen is shown for it no longer once another page shows.
  void FollowPage(TRefreshItem page, TRefreshItem previous);
  // The viewer's options, each applied at start and whenever it changes. The flip: the button shows the option
  // (down while the movies are flipped; never without a player) and the player flips the movie shown by it.
  void ApplyFlipOption();
  // The speed tracker reaches as far as the speed limit.
  void ApplySpeedLimit();
  // The player scales its pictures itself unless the hardware does; a showing, paused player draws its picture
  // again at the new scaling.
  void ApplyVideoScaling();

  TForm& Form;
  IProgramServices& fProgram;
  IViewerHost& fHost;
  TFFMpegMoviePlayer* fPlayer = nullptr;
  TSarnImage* fPicture = nullptr;
  std::unique_ptr<TViewer> fViewer;
  // The controls: the viewer's own, and the window's main area and control panel (and its bottom border below).
  TPanel* spMovies;
  TWinControl *pArea, *spControl;
  TControl *spTracker, *spGroupViewerBar, *sibHidePictures, *sibCloseMovie;
  TSarnImageButton* sibMovieFlip;
  TLabel* slSequenceProgress;
  TControl *iTortoiseHare, *iCircleControl, *spSequenceControl, *pSizeBorderB;
  TSarnTracker *stPlayTracker, *stSpeedTracker, *stCircleTracker, *stSequenceTracker;
  TSarnImageButton *sibPlay, *sibLoop, *sibMovieFavorite, *sibFrameBack, *sibFrameForward;
  TLabel *lFrameNumber, *lSequenceItemName;
  TMenuItem* mMainEditNotes;
  TMemo* mFile;
  TRegConfig* rcMain;
  TAction *aPlay, *aStop, *aLoop, *aItemBack, *aItemForward, *aFrameBack, *aFrameForward;
  TTimer *tFrame, *tAutoPlay, *tSequenceTracker;
  // The state.
  int fRefreshMovieCount = 0;
  bool fShownForMainScreen = false;
  std::optional<std::chrono::steady_clock::time_point> fLastTrack; // the last tracker event
  bool fZoomDown = false;
  QPoint fZoomPress;
  TShape* fZoomOutline = nullptr;
  // The ears for the options above.
  std::unique_ptr<TOptionFollower> fFlipOption, fSpeedLimitOption, fVideoScalingOption;
  // The view's ears for the current item and the page shown, subscribed in its wiring.
  std::optional<TCurrentItem::TListener> fFollowItem;
  std::optional<TPageNotice::TListener> fFollowPage;
};

// Makes the viewer's view on the form and wires its actions, trackers, buttons and timers. The window registers
// the view's messages and starts it once the player is made (or known to be missing).
std::unique_ptr<TViewerView> WireViewer(TForm& Form, IProgramServices& program, IViewerHost& host);
