// What one thread asks of another through the movie, each kind in a struct of its own with the
// lock it is read and written under. Each belongs to the thread that acts on it; the others ask.
#pragma once

#include "playback/FFMpegTypes.h"

#include <QMargins>
#include <atomic>
#include <mutex>

// Asked of the decode thread by the video and the audio thread: where to decode from. The lock is
// never held while another is taken.
struct TDecodeRequest {
  std::mutex lock;
  int64_t seekTS = 0; // the position to decode from; unset when none is asked
  // The positions the video and the audio thread wait for: the decode thread wakes them there.
  std::atomic<int64_t> notifyVideoTS{TSUnset};
  std::atomic<int64_t> notifyAudioTS{TSUnset};
};

// Asked of the video thread by the player: the position to show. Changed under the lock, which is
// never held while another is taken; read without it where a glance will do.
struct TFrameRequest {
  std::mutex lock;
  std::atomic<int64_t> requestTS{TSUnset};
  // The decode thread's wish to be woken once a picture after this position is shown.
  std::atomic<int64_t> notifyDecoderTS{TSUnset};
};

// Asked of the video thread by the player about its drawing. Under the movie's RenderTextureMutex,
// which the video thread holds while it draws, renderer and texture with it.
struct TRenderRequest {
  bool forceRedraw = false;  // present the current picture again
  bool dropTexture = false;  // make the texture anew
  bool dropRenderer = false; // make the renderer anew
  bool ScaledTexture = false;
  TFFMpegFlipMode FlipMode = 0;
  QMargins reservedSpace;
};
