// The calls the viewer makes of its movie player.
#pragma once

#include <cstdint>

class IViewerPlayer {
public:
  virtual ~IViewerPlayer() = default;
  virtual void Play(bool TorF) = 0;
  virtual void Stop() = 0;
  virtual int64_t FrameCount() const = 0;
  virtual int32_t CurrentFrame() const = 0;
  virtual void SetCurrentFrame(int32_t frame) = 0;
  virtual void SetSpeed(float rate) = 0;
};
