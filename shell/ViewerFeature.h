// The viewer's feature object on the main window: the window, the later features and the movie player as the
// viewer sees them, and the viewer itself once the player has been made.
#pragma once

#include "playback/Viewer.h"
#include "playback/ViewerHost.h"
#include "playback/ViewerPlayer.h"
#include "playback/ViewerWindow.h"
#include "uikit/controls/SarnTracker.h"

#include <QPoint>
#include <chrono>
#include <memory>
#include <optional>

class TfVelmora;
class TObject;
class TFFMpegMoviePlayer;
class TSarnTracker;
class TSarnImageButton;
class TShape;
enum TStandardGesture : int;

class TViewerFeature : public IViewerWindow, public IViewerHost, public IViewerPlayer {
public:
  explicit TViewerFeature(TfVelmora& form);
  ~TViewerFeature() override;

  // Made once the player is made (or known to be missing); nothing before.
  void Start();
  TViewer* Viewer() { return fViewer.get(); }

  // --- IViewerWindow.
  TXMLElement* MovieEntry(TXMLElement* item) override;
  TXMLElement* PictureEntry(TXMLElement* item) override;
  bool IsPlaceholder(const TXMLElement* item) const override;
  bool IsNoList(const TXMLElement* list) const override;
  bool IsPresentation(const TXMLElement* list) const override;
  QString ListName(TXMLElement* list) override;
  QString EntryName(TXMLElement* entry) override;
  QString DisplayName(TXMLElement* entry) override;
  QString Marker(TXMLElement* xml, const QString& tag, int level) override;
  TXMLElement* UserNotes(TXMLElement* item, bool create) override;
  int RegistrySpeed() override;
  bool Option(const QString& name) override;
  int IntOption(const QString& name) override;
  void Debug(const QString& text) override;
  void DebugDetail(const QString& text) override;
  QString MoviePath(TXMLElement* entry) override;
  QString OpenedMovie() override;
  float OpenMovie(const QString& path) override;
  void SetFlip(TXMLElement* entry) override;
  void SetCloseHint(bool movie) override;
  void ShowPlayer() override;
  void ShowPicture(TXMLElement* entry, int fadeMs) override;
  void RevealPicture() override;
  void ShowPictureBars() override;
  bool PlayerVisible() const override;
  bool PictureVisible() const override;
  bool ViewerVisible() const override;
  void FrontAndFavorite(TXMLElement* item) override;
  void ShowPlayState(bool playing) override;
  void ShowSpeed(int position) override;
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

  // --- IViewerHost.
  void SessionItemShown(TXMLElement* item) override;
  void SessionFramePlayed(int playPosition) override;
  void TrackStringChange(const QString& value) override;
  void TrackControl(TControl* control) override;
  void TrackClearLast() override;
  void ResetIsUpdate(TXMLElement* item) override;
  void ResetIsMoved(TXMLElement* item) override;
  void ResetIsSeqUpdate(TXMLElement* list) override;
  QString UpdateItemTitle(TXMLElement* entry) override;
  void HighlightActiveItem(TXMLElement* item) override;
  void UpdateSequenceNameLabel() override;
  void SetInfo() override;
  void SetPresInfo() override;
  void CheckInfoVisible() override;
  void EditSessionNotes(TXMLElement* item) override;
  void EndInPlaceEdit() override;

  // --- IViewerPlayer, over the window's player.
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
  // click shows the whole picture again (shell/ViewerInput.cpp).
  void PictureMouseDown(int X, int Y);
  void PictureMouseMove(int X, int Y);
  void PictureMouseUp(int X, int Y);
  // A stroke over the viewer: left shows the next item, right the previous one, unless the stroke belongs to
  // a control or a tracker moved just now.
  void MovieGesture(TStandardGesture gesture);
  // The picture's mouse, and the strokes over the window, the control panel, the picture and the player.
  void WatchPointer();

  TSarnTracker *stPlayTracker = nullptr, *stSpeedTracker = nullptr, *stCircleTracker = nullptr,
               *stSequenceTracker = nullptr;
  TSarnImageButton *sibPlay = nullptr, *sibLoop = nullptr;

private:
  TFFMpegMoviePlayer* Player() const;
  // A tracker moved by the person (Sender one of theirs) keeps the gestures off for a while; one the program or
  // the player moves does not, so that a stroke right after an item is shown or while it plays counts.
  void TrackerMoved(TObject* Sender) {
    if (Sender && Sender != TrackChangeByProgram) fLastTrack = std::chrono::steady_clock::now();
  }
  // The outline from the press to the point, kept within the picture, in the movie panel's coordinates.
  void DrawOutline(int X, int Y);

  TfVelmora& fForm;
  std::unique_ptr<TViewer> fViewer;
  std::optional<std::chrono::steady_clock::time_point> fLastTrack; // the last tracker event
  bool fZoomDown = false;
  QPoint fZoomPress;
  TShape* fZoomOutline = nullptr;
};
