// The picture buffers of a movie's video decoders. The movie keeps the decoded pictures of a few
// seconds in its cache, so FFmpeg's own pool gets no buffer back while the cache fills and would
// hand out a fresh, zero-filled allocation for every frame until then. This pool gives the decoder buffers that are not
// cleared (the decoder writes every byte it shows), carved from large slabs, and takes
// back the buffer of every picture the cache lets go for the next frame. The slabs outlive the
// movie, whatever its picture size: a pool lets go of those with no buffer out when its movie
// closes or it ends, and the next pool to need a slab, of any movie object, takes one of those
// before it maps a new one. Memory touched for the first time costs more than decoding a picture
// into it.
#pragma once

#include "playback/FFMpegApi.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class TFramePool {
public:
  // Lets the pool go: held by its owner, it ends with the last buffer out.
  struct TRelease {
    void operator()(TFramePool* pool) const { pool->release(); }
  };
  using TRef = std::unique_ptr<TFramePool, TRelease>;

  static TRef Create();

  // ctx takes its picture buffers from the pool; call before avcodec_open2, and let the pool go
  // only after the context is freed.
  void Attach(AVCodecContext* ctx);
  // After the decoder is freed and its pictures are let go: the slabs with no buffer out are let
  // go to the process's reserve, offered back to the system, which takes them only when it runs
  // short of memory; until then the next movie decodes into them without touching new memory.
  void Trim();

  // Buffers carved from the slabs so far, and the slabs the pool holds now.
  int BuffersMade() const;
  int Slabs() const;
  // The slabs mapped in the process: held by pools or in the reserve.
  static int SlabsMapped();

  TFramePool(const TFramePool&) = delete;
  TFramePool& operator=(const TFramePool&) = delete;

private:
  struct TSlab {
    uint8_t* base;
    size_t size;
    size_t bufferSize = 0; // the size its buffers are carved at; 0 while it holds none
    size_t used = 0;       // bytes carved
    int out = 0;           // its buffers out of the pool
  };

  TFramePool() = default;
  ~TFramePool();

  static int getBuffer(AVCodecContext* ctx, AVFrame* frame, int flags);
  static void returnBuffer(void* opaque, uint8_t* data);

  // A buffer of bufferSize bytes, or nullptr.
  uint8_t* take(size_t bufferSize);
  void giveBack(uint8_t* data);
  void release();

  // The members below expect the lock to be held.
  TSlab& slabOf(const uint8_t* data);
  // A slab with room for a buffer of the current size, mapped when none has.
  TSlab* carvingSlab();

  mutable std::mutex fLock;
  std::atomic<int> fRefs{1};   // the owner and every buffer out
  size_t fBufferSize = 0;      // the picture size being decoded
  std::vector<uint8_t*> fFree; // buffers of that size back in the pool
  std::vector<TSlab> fSlabs;
  int fBuffersMade = 0;
};
