// The state behind one movie player: the demuxer and decoders of the open movie, the picture
// and audio caches, the movie clock, and the positions, locks and trigger events through which
// the decode, video and audio threads work together.
#pragma once

#include "platform/rtl/Streams.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"
#include "playback/CacheLists.h"
#include "playback/FFMpegApi.h"
#include "playback/FFMpegTypes.h"
#include "playback/FramePool.h"
#include "playback/HRTimer.h"
#include "playback/MovieRequests.h"
#include "playback/SDL2.h"
#include "playback/WakeCounter.h"

#include <QMargins>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TFFMpegDecodeThread;

// Which cache a limit belongs to: both (read only), the audio packets or the pictures.
enum TCacheKind { ckBoth = 0, ckAudio = 1, ckPicture = 2 };

class TFFMpegMovie {
public:
  // The clock source is the monotonic clock in the player; tests drive a simulated one.
  explicit TFFMpegMovie(THRClockSource clock = MonotonicClockSource());
  ~TFFMpegMovie();
  TFFMpegMovie(const TFFMpegMovie&) = delete;
  TFFMpegMovie& operator=(const TFFMpegMovie&) = delete;

  // Opens a movie from a stream, which the movie owns from then on (also when the open fails).
  // Raises EFFMPeg with the system's texts; a failed open is released by the next open or close.
  void OpenMovie(TStream* aStream, const QString& inFilename);
  void OpenMovie(const QString& inFilename);
  // Stops the decode thread and releases the open movie. The playing flag is kept.
  void CloseMovie();

  // The position the viewer is after: a pending request, else the position shown.
  int64_t effectiveTS() const;
  // The video stream's frame count, or -1 without video.
  int64_t FrameCount() const;
  // The video stream's duration in its time base; 0 without video.
  int64_t Duration() const;
  // The first and the end position of the video stream (its start time, and start + duration).
  int64_t VideoStartTS() const;
  int64_t VideoEndTS() const;
  float FrameRate() const;

  // Turns the positions the video and the audio thread wait for (either unset) into one decode
  // position, wakes the decode thread and returns the decode position.
  int64_t setDecodeSeek(int64_t vts, int64_t ats);
  // An audio position in video ticks, the unit of decode positions (unchanged without video).
  int64_t AudioToVideoTicks(int64_t ats) const;
  // Prunes both caches: the pictures outside the window around the shown position, then those before it first, then
  // those the decoder gives again before they are due (beyond decodedTS); the ones in between stay. With force, any
  // picture may go, and the limits are lowered until the caches lose a fifth. Returns true when the caches hold as many
  // bytes as before.
  bool PruneCache(bool force);
  int64_t CacheBytes();
  int64_t GetCacheLimit(TCacheKind kind);
  void SetCacheLimit(TCacheKind kind, int64_t value);

  int AudioBitsPerSample() const;
  int AudioChannels() const;
  QString AudioCodecName() const;
  QString VideoCodecName() const;
  QString PixelFormatName() const;
  // The video stream's time base ({0, 1} without video), the container's bit rate (0 without a movie) and the
  // audio decoder's sample format (AV_SAMPLE_FMT_NONE without one), for the movie information.
  AVRational VideoTimeBase() const;
  int64_t ContainerBitRate() const;
  int AudioSampleFormat() const;

  // The texture (and with andRenderer the renderer) is dropped and made again by the video
  // thread, the one thread that calls the renderer.
  void RefreshTexture(bool andRenderer);
  bool isDecodeThread() const { return std::this_thread::get_id() == decodeThreadId.load(); }
  // Raised on the main thread when the decode thread ended by an exception.
  void DecodeOnTerminate(TObject* Sender);

  // The memory the cache limits are shares of: the physical memory, at most 2 GiB.
  static int64_t CacheBase();
  // Cache limits, in percent of CacheBase; the player sets them.
  int maxPictureCache = 65;
  int maxAudioCache = 10;
  // The pictures kept, in seconds either side of the position shown: a frame step within it shows a picture decoded
  // already, and the cache's memory follows the picture size, not the movie's length. The decoder reads ahead of the
  // position for a quarter of it. Taken by the next open. A second and a quarter: a 1080p animation plays in less
  // than twice the memory of a common media player (two seconds took more).
  double pictureWindowSeconds = 1.25;

  QString Filename;
  std::unique_ptr<TStream> fileStream;
  const AVInputFormat* iFormat = nullptr;
  AVFormatContext* aContext = nullptr;
  AVIOContext* anIOContext = nullptr;

  int videoStreamIndex = -1;
  AVStream* videoStream = nullptr;
  const AVCodec* videoCodec = nullptr;
  AVCodecContext* videoCodecContext = nullptr; // owned; freed by CloseMovie after the threads ended
  int audioStreamIndex = -1;
  AVStream* audioStream = nullptr;
  AVCodecContext* audioCodecContext = nullptr;
  const AVCodec* audioCodec = nullptr;
  SwsContext* swsContext = nullptr;

  std::atomic<bool> atEOF{false};
  int64_t maxCacheAudio = std::numeric_limits<int64_t>::max();
  int64_t maxCachePicture = std::numeric_limits<int64_t>::max();
  // The caches, each under its own lock: the decode thread fills them while a movie is open and
  // empties them when it ends (CloseMovie after a failed open). Their generation counts the
  // decode thread's seeks: a worker that decodes on its own flushes its decoder when it changed.
  TFrameList PictureDict;
  TPacketList AudioDict;
  int32_t ptsVideoFrameStep = 0;
  int32_t ptsAudioFrameStep = 0;
  // pictureWindowSeconds in video ticks for the open movie.
  int64_t pictureWindow = std::numeric_limits<int64_t>::max();

  std::atomic<TFFMpegStatus> status{ffsIdle};
  TDecodeRequest decodeRequest; // acted on by the decode thread
  TFrameRequest frameRequest;   // acted on by the video thread
  std::atomic<bool> isPlaying{false};
  std::atomic<float> Speed{1.0f};

  // The player's window; the renderer and the texture belong to the video thread.
  SDL_Window* panel = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  TRenderRequest renderRequest; // under RenderTextureMutex; acted on by the video thread

  THRTimer movieClock;
  std::atomic<int64_t> currentTS{0};
  std::atomic<int64_t> currentDTS{0};
  std::atomic<int64_t> currentNow{0};
  std::atomic<int64_t> lastPresentedPTS{TSUnset};
  // Written by the decode thread: the last picture it gave since it last sought, or just before the position it
  // sought when none yet. The pictures up to it come again only by another seek. Unset before the first seek.
  std::atomic<int64_t> decodedTS{TSUnset};

  TEvent DTTrigger, VTTrigger;
  TWakeCounter ATTrigger;
  // Around the window, the renderer, the texture and the render request; the video thread takes it
  // again for the picture's size while it draws.
  std::recursive_mutex RenderTextureMutex;

  int64_t packetSeek = TSUnset;
  std::unique_ptr<TFFMpegDecodeThread> decodeThread;
  std::atomic<std::thread::id> decodeThreadId{};
  std::atomic<bool> decodeThreadRunning{false};

  // Called on the worker thread with every status a worker reports.
  TStatusCallbackMethod StatusCallback;
  // The player's handler: a worker's status reaches it on the main thread.
  TStatusCallbackMethod PlayerStatusCallback;

  // Where the video decoders' pictures live, from one movie to the next.
  const TFramePool& PicturePool() const { return *videoFramePool; }

private:
  // Outlasts the movie object while a picture taken from the cache still holds one of its buffers.
  TFramePool::TRef videoFramePool = TFramePool::Create();

  void OpenPre();
  void OpenPost();
  void openCodec(int index, AVStream*& stream, AVCodecContext*& ctx, const AVCodec*& codec, bool video);
  void StartDecodeThread();
  void StopDecodeThread();
  void releaseDecoders();
  static int32_t frameStep(const AVStream* st, int64_t duration);
};
