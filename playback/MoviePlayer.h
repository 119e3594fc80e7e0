// The movie player: a control with a native window of its own that shows one movie at a time.
// It owns the movie object and, while a movie is open, its video and audio threads; pictures are
// drawn into its window by the video thread through SDL, sound goes to an SDL audio device. Every
// status reaches StatusCallback on the main thread.
#pragma once

#include "platform/ui/NativeWindow.h"
#include "playback/AudioThread.h"
#include "playback/LibraryOpener.h"
#include "playback/PlayerLog.h"
#include "playback/VideoThread.h"

#include <QImage>
#include <QMargins>
#include <memory>

class TFFMpegMoviePlayer : public TNativeWindowControl {
public:
  // Loads SDL2 through opener and FFmpeg; a library that cannot be loaded raises EFFMPeg with code -2.
  explicit TFFMpegMoviePlayer(TComponent* AOwner, TLibraryOpener& opener = SystemLibraryOpener(),
                              THRClockSource clock = MonotonicClockSource());
  ~TFFMpegMoviePlayer() override;

  // Both close the open movie first; they never raise, and a failed open keeps MovieFile.
  void OpenMovie(TStream* aStream, const QString& inFilename);
  void OpenMovie(const QString& filename);
  void CloseMovie();
  void Play(bool TorF);
  void Stop();
  bool isPlaying() const { return mm->isPlaying; }

  QString MovieFile() const { return fMovieFile; }
  int64_t Duration() const { return mm->Duration(); }
  float FrameRate() const { return mm->FrameRate(); }
  int64_t FrameCount() const;
  int32_t CurrentFrame() const;
  void SetCurrentFrame(int32_t Value);
  QSize CodedSize() const;
  int32_t BitRate() const;
  float Speed() const { return fSpeed; }
  void SetSpeed(float Value);
  TFFMpegFlipMode FlipMode() const { return fFlip; }
  void SetFlipMode(TFFMpegFlipMode Value);
  bool ScaledTexture() const { return fScaledTexture; }
  void SetScaledTexture(bool Value);
  QMargins reservedSpace() const { return fReservedSpace; }
  void setReservedSpace(const QMargins& reserve);
  // The sum of both cache limits; setting it gives the sound 8 % and the pictures 92 %.
  int64_t MaxCache() const;
  void SetMaxCache(int64_t Value);
  bool ScreenSaverEnabled() const;
  void SetScreenSaverEnabled(bool Value);
  TDoubleSize GetDimensions();
  // Bytes of sound queued on the device; 0 without sound.
  uint32_t QueuedData() const;
  // True while an open movie's sound is being played by an audio thread.
  bool HasAudioThread() const { return audioThread != nullptr; }
  // The FFmpeg libraries' versions, then SDL2's, each line ended by CR LF.
  static QString SupportLibraryInfo();

  // The player's own reports go to p as well as to the FFmpeg log, until the player goes. p is called on
  // the player's worker threads too.
  void setLogProc(TLogProc p);

  void RedrawMovie();
  void RefreshTexture(bool andRenderer);
  // The picture shown last as it is shown, on a black image of the client size.
  QImage CopyLastFrame();

  TStatusCallbackMethod StatusCallback;
  // Percent of the cache memory (TFFMpegMovie::CacheBase) for pictures and for sound.
  int maxPictureCache = 65;
  int maxAudioCache = 10;

  // The movie object, for the threads' tests and the movie-information command.
  TFFMpegMovie& Movie() { return *mm; }

protected:
  void Resize() override;
  void OnHandleRecreated() override;
  void Exposed() override;
  void VisibilityChanged(bool Visible) override;

private:
  void PlayerOpenPost();
  void StopThreads();
  void doStatusCallback(TFFMpegStatus status);
  void bindWindow();
  void releaseWindow();
  void redrawWhenPaused();

  float fSpeed = 0;
  bool fScaledTexture = false;
  TFFMpegFlipMode fFlip = 0;
  QMargins fReservedSpace;
  std::unique_ptr<TFFMpegMovie> mm;
  QString fMovieFile;
  bool fBinding = false;
  std::unique_ptr<TFFMpegVideoThread> videoThread;
  std::unique_ptr<TFFMpegAudioThread> audioThread;
};
