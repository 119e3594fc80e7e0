/*
 * Holds the viewer's play state and decides its controls without a window: each action updates the
 * flags and, when a player is present, passes play, stop, frame and speed on to it. The tracker
 * position counts down from fSpeedMax, so Rate, DefaultSpeedPosition and FrameRepeatMs all derive
 * from both fields through the speed scale.
 */
#include "playback/PlayControls.h"

#include "playback/SpeedScale.h"
#include "playback/ViewerPlayer.h"

#include <algorithm>
#include <cmath>

TPlayControls::TPlayControls(IViewerPlayer* player) : fPlayer(player) {}

void TPlayControls::StartAutoPlayMovie(int count) {
  fAutoPlayRepeat = count;
  if (!fPlayer) return;
  fPlayer->Play(true);
  setPlayState(true);
}

void TPlayControls::PlayPause() {
  if (!fPlayer) return;
  fAutoPlay = false;
  if (fPlaying) {
    Stop();
    return;
  }
  if (fPlayer->CurrentFrame() >= fPlayer->FrameCount() - 1) fPlayer->SetCurrentFrame(0);
  fPlayer->Play(true);
  fPlayer->SetSpeed(Rate());
  setPlayState(true);
}

void TPlayControls::Stop() {
  setPlayState(false);
  if (fPlayer) fPlayer->Stop();
}

void TPlayControls::SetSpeedMax(int max) {
  fSpeedMax = std::max(0, max);
  // Re-clamps the stored position into the new range and applies the rate again.
  SetSpeedPosition(fSpeedPosition);
}

void TPlayControls::SetSpeedPosition(int position) {
  fSpeedPosition = std::clamp(position, 0, fSpeedMax);
  if (fPlayer) fPlayer->SetSpeed(Rate());
}

float TPlayControls::Rate() const {
  // Inverts the tracker so that position 0 gives the highest scale value: with Max 20, position 8
  // reads speed 12, rate 1.0.
  return SpeedToRate(fSpeedMax - fSpeedPosition);
}

int TPlayControls::DefaultSpeedPosition() const {
  return std::max(0, fSpeedMax - RateToSpeed(1.0f));
}

int TPlayControls::FrameRepeatMs(int current) const {
  if (fFramesPerSecond <= 0) return current;
  // 25 frames per second at rate 1.0 gives 1000 / 25 = 40 ms; at rate 2.0 it gives 20 ms.
  return int(std::trunc(1000.0 / (double(Rate()) * fFramesPerSecond)));
}

TAfterEnd TPlayControls::MovieEnded() {
  if (fAutoPlay) {
    // A count of 3 replays at the first and second end and moves on at the third, so the movie
    // plays three times.
    if (--fAutoPlayRepeat <= 0) return TAfterEnd::NextItem;
    Replay();
    return TAfterEnd::Replayed;
  }
  if (fPlaying && fLoop) {
    Replay();
    return TAfterEnd::Replayed;
  }
  Stop();
  return TAfterEnd::Stopped;
}

void TPlayControls::Replay() {
  setPlayState(false);
  if (fPlayer) {
    fPlayer->SetCurrentFrame(0);
    fPlayer->Play(true);
  }
  setPlayState(true);
}

TPlayControls::TEnabled TPlayControls::Enabling(int min, int max, int position, bool playerShowing) const {
  TEnabled e;
  e.play = fPlayer && playerShowing && max != min;
  e.frameForward = e.play && (position < max || fLoop);
  e.frameBack = e.play && (position > 0 || fLoop);
  return e;
}
