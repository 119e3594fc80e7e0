// The picture buffers of a video decoder. The movie keeps every decoded picture in its cache, so
// FFmpeg's own pool never gets a buffer back and would hand out a fresh, zero-filled allocation
// for every frame. This pool gives the decoder buffers that are not cleared (the decoder writes
// every byte it shows), carved from large huge-page slabs so that new memory costs few page
// faults, and takes back the buffer of every picture the cache lets go for the next frame.
#pragma once

#include "playback/FFMpegApi.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class TFramePool {
public:
  // Lets the pool go: held by whoever freed the decoder, it ends with the last buffer out.
  struct TRelease {
    void operator()(TFramePool* pool) const { pool->release(); }
  };
  using TRef = std::unique_ptr<TFramePool, TRelease>;

  // A new pool that ctx takes its picture buffers from; call before avcodec_open2 and let the
  // pool go only after the context is freed.
  static TRef Attach(AVCodecContext* ctx);

  TFramePool(const TFramePool&) = delete;
  TFramePool& operator=(const TFramePool&) = delete;

private:
  struct TSlab {
    uint8_t* base;
    size_t size;
  };

  TFramePool() = default;
  ~TFramePool();

  static int getBuffer(AVCodecContext* ctx, AVFrame* frame, int flags);
  static void returnBuffer(void* opaque, uint8_t* data);

  // A buffer of bufferSize bytes (the pool starts over when the size changes), or nullptr.
  uint8_t* take(size_t bufferSize);
  void giveBack(uint8_t* data);
  void release();

  std::mutex fLock;
  std::atomic<int> fRefs{1}; // the owner and every buffer out
  size_t fBufferSize = 0;
  std::vector<uint8_t*> fFree;
  std::vector<TSlab> fSlabs;
  size_t fFirstSlabOfSize = 0; // the slabs from here on hold buffers of fBufferSize
  size_t fSlabUsed = 0;        // bytes carved from the last slab
};
