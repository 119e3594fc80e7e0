#include "playback/FramePool.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace {

constexpr size_t SlabGranule = size_t(2) << 20;
constexpr size_t SlabSize = size_t(64) << 20;
// Plane starts and the tail the decoders may read past a plane's end.
constexpr size_t PlaneAlign = 64;
constexpr size_t Padding = 64;

size_t alignUp(size_t v, size_t a) {
  return (v + a - 1) / a * a;
}

// Linesizes and plane sizes of a picture the decoder may write at its aligned size.
struct TLayout {
  int linesize[4] = {};
  size_t size[4] = {}; // 0 for a plane the format does not have
  size_t offset[4] = {};
  size_t bytes = 0;
};

bool layoutFor(AVCodecContext* ctx, const AVFrame* frame, TLayout& out) {
  int w = frame->width, h = frame->height;
  int align[AV_NUM_DATA_POINTERS] = {};
  AVProc.avcodec_align_dimensions2(ctx, &w, &h, align);
  const AVPixelFormat fmt = AVPixelFormat(frame->format);
  // Widen until every linesize meets its alignment, so that the planes keep their proportions.
  for (;;) {
    if (AVProc.av_image_fill_linesizes(out.linesize, fmt, w) < 0) return false;
    bool aligned = true;
    for (int i = 0; i < 4; ++i) {
      const int a = std::max(align[i], int(PlaneAlign));
      aligned = aligned && out.linesize[i] % a == 0;
    }
    if (aligned) break;
    w += w & ~(w - 1);
  }
  const ptrdiff_t linesizes[4] = {out.linesize[0], out.linesize[1], out.linesize[2], out.linesize[3]};
  if (AVProc.av_image_fill_plane_sizes(out.size, fmt, h, linesizes) < 0) return false;
  for (int i = 0; i < 4; ++i) {
    out.offset[i] = out.bytes;
    if (out.size[i] > 0) out.bytes = alignUp(out.bytes + out.size[i] + Padding, PlaneAlign);
  }
  return out.bytes > 0;
}

// Slabs no pool holds: offered to the system, which takes their pages back only when it runs short of memory, and
// handed to the next pool that needs a slab, so that a movie decodes into memory the process touched before
// whichever movie object touched it. Never destroyed: a pool may end after the program's statics.
struct TSlabReserve {
  std::mutex lock;
  std::vector<std::pair<uint8_t*, size_t>> slabs;
  size_t bytes = 0;
  int mapped = 0; // slabs mapped in the process, held by pools or kept here
};

TSlabReserve& reserve() {
  static auto* r = new TSlabReserve;
  return *r;
}

// Beyond this the slabs let go are unmapped: the picture caches are shares of at most as much.
constexpr size_t ReserveLimit = size_t(2) << 30;

void toReserve(uint8_t* base, size_t size) {
  TSlabReserve& r = reserve();
  std::lock_guard<std::mutex> g(r.lock);
  if (r.bytes + size > ReserveLimit) {
    munmap(base, size);
    --r.mapped;
    return;
  }
  madvise(base, size, MADV_FREE);
  r.slabs.emplace_back(base, size);
  r.bytes += size;
}

// A slab of at least size bytes: one let go before, else a new mapping; nullptr when none can be had.
uint8_t* fromReserve(size_t& size) {
  TSlabReserve& r = reserve();
  std::lock_guard<std::mutex> g(r.lock);
  for (auto it = r.slabs.begin(); it != r.slabs.end(); ++it)
    if (it->second >= size) {
      uint8_t* base = it->first;
      size = it->second;
      r.bytes -= size;
      r.slabs.erase(it);
      return base;
    }
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Small pages: a huge page asked for is made by compacting memory on the first touch, which on a busy machine
  // stalls the decoder for longer than the faults it saves.
  if (base == MAP_FAILED) return nullptr;
  ++r.mapped;
  return static_cast<uint8_t*>(base);
}

} // namespace

TFramePool::TRef TFramePool::Create() {
  return TRef(new TFramePool);
}

void TFramePool::Attach(AVCodecContext* ctx) {
  ctx->opaque = this;
  ctx->get_buffer2 = &TFramePool::getBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
  // The pool takes its own lock; later versions take every callback to be safe on any thread.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ctx->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

TFramePool::~TFramePool() {
  for (const TSlab& s : fSlabs)
    toReserve(s.base, s.size);
}

void TFramePool::release() {
  if (--fRefs == 0) delete this;
}

int TFramePool::getBuffer(AVCodecContext* ctx, AVFrame* frame, int flags) {
  const bool ownBuffers = (ctx->codec->capabilities & AV_CODEC_CAP_DR1) != 0 && ctx->hw_frames_ctx == nullptr &&
                          frame->width > 0 && frame->height > 0;
  TLayout layout;
  if (!ownBuffers || !layoutFor(ctx, frame, layout)) return AVProc.avcodec_default_get_buffer2(ctx, frame, flags);
  auto* pool = static_cast<TFramePool*>(ctx->opaque);
  uint8_t* data = pool->take(layout.bytes);
  if (data == nullptr) return AVERROR(ENOMEM);
  ++pool->fRefs;
  frame->buf[0] = AVProc.av_buffer_create(data, layout.bytes, &TFramePool::returnBuffer, pool, 0);
  if (frame->buf[0] == nullptr) {
    returnBuffer(pool, data);
    return AVERROR(ENOMEM);
  }
  for (int i = 0; i < 4; ++i) {
    frame->linesize[i] = layout.linesize[i];
    frame->data[i] = layout.size[i] > 0 ? data + layout.offset[i] : nullptr;
  }
  frame->extended_data = frame->data;
  return 0;
}

void TFramePool::returnBuffer(void* opaque, uint8_t* data) {
  auto* pool = static_cast<TFramePool*>(opaque);
  pool->giveBack(data);
  pool->release();
}

uint8_t* TFramePool::take(size_t bufferSize) {
  std::lock_guard<std::mutex> g(fLock);
  if (bufferSize != fBufferSize) {
    // A new picture size: the slabs that have every buffer back are carved again at it; the others
    // are once their last buffer comes back.
    fFree.clear();
    fBufferSize = bufferSize;
    for (TSlab& s : fSlabs)
      if (s.out == 0) s.bufferSize = s.used = 0;
  }
  if (!fFree.empty()) {
    uint8_t* data = fFree.back();
    fFree.pop_back();
    ++slabOf(data).out;
    return data;
  }
  TSlab* s = carvingSlab();
  if (s == nullptr) return nullptr;
  uint8_t* data = s->base + s->used;
  s->used += bufferSize;
  ++s->out;
  ++fBuffersMade;
  return data;
}

TFramePool::TSlab* TFramePool::carvingSlab() {
  for (TSlab& s : fSlabs)
    if (s.bufferSize == fBufferSize && s.used + fBufferSize <= s.size) return &s;
  for (TSlab& s : fSlabs)
    if (s.bufferSize == 0 && fBufferSize <= s.size) {
      s.bufferSize = fBufferSize;
      return &s;
    }
  size_t size = std::max(SlabSize, alignUp(fBufferSize, SlabGranule));
  uint8_t* base = fromReserve(size);
  if (base == nullptr) return nullptr;
  fSlabs.push_back({base, size, fBufferSize});
  return &fSlabs.back();
}

TFramePool::TSlab& TFramePool::slabOf(const uint8_t* data) {
  auto it = std::find_if(fSlabs.begin(), fSlabs.end(),
                         [data](const TSlab& s) { return data >= s.base && data < s.base + s.size; });
  return *it; // every buffer comes from a slab, and slabs stay until the pool ends
}

void TFramePool::giveBack(uint8_t* data) {
  std::lock_guard<std::mutex> g(fLock);
  TSlab& s = slabOf(data);
  --s.out;
  if (s.bufferSize == fBufferSize)
    fFree.push_back(data);
  else if (s.out == 0)
    s.bufferSize = s.used = 0; // the last buffer of an earlier size: the slab is carved again
}

void TFramePool::Trim() {
  std::lock_guard<std::mutex> g(fLock);
  fFree.clear();
  fBufferSize = 0;
  std::erase_if(fSlabs, [](const TSlab& s) {
    if (s.out > 0) return false;
    toReserve(s.base, s.size);
    return true;
  });
}

int TFramePool::BuffersMade() const {
  std::lock_guard<std::mutex> g(fLock);
  return fBuffersMade;
}

int TFramePool::Slabs() const {
  std::lock_guard<std::mutex> g(fLock);
  return int(fSlabs.size());
}

int TFramePool::SlabsMapped() {
  TSlabReserve& r = reserve();
  std::lock_guard<std::mutex> g(r.lock);
  return r.mapped;
}
