// "DecodeThread": reads the container, decodes the video into the picture cache and keeps the
// audio packets undecoded in the audio cache, seeking when a worker waits for a position that
// reading on would not reach soon.
#pragma once

#include "playback/FFMpegThread.h"

class TFFMpegDecodeThread : public TFFMpegThread {
public:
  using TFFMpegThread::TFFMpegThread;

protected:
  void Execute() override;

private:
  void Run();
  void FlushDecoder();
  bool SeekDecision();
  bool seekGainsGround(int64_t target) const;
  void ReadPacket();
  int64_t SendVideoPacket(AVPacket* p);
  void ReceiveVideoFrames();
  int64_t StoreAudioPacket(AVPacket* p);
  bool pictureCacheFull();
  int64_t readAhead() const;
  void releaseAll();

  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  TPacketList reorder;
  int64_t expectedDTS = TSUnset;
  bool seekFlag = false;
  int64_t lastSeekTarget = TSUnset;
  int64_t lastDecodedPTS = TSUnset;
  int64_t lastVideoDTS = TSUnset;
  int64_t lastAudioDTS = TSUnset;
  int64_t audioReference = TSUnset; // in video ticks
  int64_t packetDuration = 1;
};
