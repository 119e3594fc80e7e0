// The play state of the viewer and the decisions of its play controls: play and pause, stop, loop, the
// speed tracker, the end of a movie (replaying for loop and auto-play), and which controls are usable.
// Window-free: the buttons and trackers follow its state.
#pragma once

class IViewerPlayer;

enum class TAfterEnd { Stopped, Replayed, NextItem };

class TPlayControls {
public:
  // player may be nothing (running without movies): every player call is skipped then.
  explicit TPlayControls(IViewerPlayer* player);

  bool Playing() const { return fPlaying; }
  bool Loop() const { return fLoop; }
  bool AutoPlay() const { return fAutoPlay; }
  void EnableAutoPlay(bool on) { fAutoPlay = on; }
  int AutoPlayRepeat() const { return fAutoPlayRepeat; }
  // The plays still to run of the current animation in auto-play, and its start.
  void StartAutoPlayMovie(int count);

  // Play or pause; playing from the last frame starts again at the first. Switches auto-play off.
  void PlayPause();
  void Stop();
  // The loop button as the window shows it.
  void SetLoop(bool on) { fLoop = on; }

  // The speed tracker: position 0 at the top is fastest, Max at the bottom slowest.
  int SpeedPosition() const { return fSpeedPosition; }
  int SpeedMax() const { return fSpeedMax; }
  void SetSpeedMax(int max);
  void SetSpeedPosition(int position); // clamped to 0..Max; the rate is applied
  void Faster() { SetSpeedPosition(fSpeedPosition - 1); }
  void Slower() { SetSpeedPosition(fSpeedPosition + 1); }
  float Rate() const;
  // The position of a movie without a stored speed: plays at 1.0.
  int DefaultSpeedPosition() const;
  // The frame buttons repeat at the playing speed of a movie with this frame rate; without a rate they keep
  // their current interval.
  void SetFrameRate(float framesPerSecond) { fFramesPerSecond = framesPerSecond; }
  int FrameRepeatMs(int current) const;

  // The player reached the end of the movie (and stopped itself): auto-play and loop play it again.
  TAfterEnd MovieEnded();

  // Which controls are usable for a play tracker of min..max at position, with the player showing or not.
  struct TEnabled {
    bool play = false, frameForward = false, frameBack = false;
    bool operator==(const TEnabled&) const = default;
  };
  TEnabled Enabling(int min, int max, int position, bool playerShowing) const;

private:
  void setPlayState(bool down) { fPlaying = down; }
  void Replay();

  IViewerPlayer* fPlayer;
  bool fPlaying = false, fLoop = false, fAutoPlay = false;
  int fAutoPlayRepeat = 0;
  int fSpeedMax = 20, fSpeedPosition = 8;
  float fFramesPerSecond = 0;
};
