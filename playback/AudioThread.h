// "AudioThread": plays the movie's sound in step with the movie clock. It takes the packet of the
// clock's position from the audio cache (asking the decoder for it when missing), decodes it,
// passes it through the tempo filter and queues it on an SDL audio device, at most about one
// packet ahead of the clock. It sleeps while the movie is paused.
#pragma once

#include "playback/AudioFilter.h"
#include "playback/FFMpegThread.h"

#include <memory>

class TFFMpegAudioThread : public TFFMpegThread {
public:
  using TFFMpegThread::TFFMpegThread;
  ~TFFMpegAudioThread() override;

  // Bytes queued on the device.
  uint32_t QueuedData() const;

  // Where the thread is, for the message when it ends by an exception: 0 started, 2 top of a pass,
  // 4 finding the packet near the clock, 5 found, 6 looking the packet up, 7 missing, 8 found,
  // 9 decoding, 10 decoded, 11 feeding the filter, 12 reading the filter, 13 read, 14 queued,
  // 15 paused, 16 waiting to resume.
  std::atomic<int32_t> debugProgress{0};

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  void Run();
  void PlayPackets();
  int64_t clockAudioPosition();
  void findPacketNearClock(int64_t position);
  bool pastTheEnd(int64_t position);
  // False when the decoder failed.
  bool decodeAndQueue(AVPacket* packet);
  bool queueFrame(AVFrame* frame);
  void waitUntilPlayed();
  void pauseDevice();
  void finishAtEnd();
  void releaseAll();

  AVFrame* audioFrame = nullptr;
  AVFrame* convertedFrame = nullptr;
  SwrContext* converter = nullptr;
  std::unique_ptr<TAudioFilter> filter;
  int64_t AudioTS = TSUnset;
  std::atomic<SDL_AudioDeviceID> AudioDevice{0};
  int deviceChannels = 0;
  uint32_t seenGeneration = 0;
  uint64_t wakeSeen = 0;
};
