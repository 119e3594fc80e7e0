// The play controls as the viewer drives them: the play button, the trackers and their labels, the item
// buttons, the timers of auto-play and the way to the main screen. The viewer's view (playback/ViewerView.h)
// implements it.
#pragma once

class IViewerControls {
public:
  virtual ~IViewerControls() = default;

  // The play button, its hint and the refresh of the update count follow the play state.
  virtual void ShowPlayState(bool playing) = 0;
  // The speed tracker's position; its change handler applies the rate.
  virtual void ShowSpeed(int position) = 0;
  // The speed position remembered in the settings.
  virtual int RememberedSpeed() = 0;
  // The speed tracker's change handler runs again for the animation opened: the player's rate, the speed's hint
  // and the frame buttons' repeat, which follows the animation's frame rate.
  virtual void ApplySpeed() = 0;
  // The play tracker follows the player (updateFrame: seeking it to the position shown).
  virtual void SetSliderPos(bool updateFrame) = 0;
  // The play tracker's labels follow its position, without seeking.
  virtual void RefreshPlayLabels() = 0;
  virtual int PlayPosition() const = 0;
  // The play or the circle tracker is being dragged.
  virtual bool TrackerDragging() const = 0;
  // The presentation tracker shows the item at index of a list of count (index -1: none).
  virtual void ShowSequencePosition(int index, int count) = 0;
  virtual void CheckButtonEnabling() = 0;
  // Posted: the next item comes once the player's worker has been released.
  virtual void PostNextItem() = 0;
  // A picture's auto-play time.
  virtual void StartPictureTimer(int ms) = 0;
  virtual void StopPictureTimer() = 0;
  // The main screen is shown (which starts an item's auto-play).
  virtual void ShowMainScreen() = 0;
};
