#include "playback/FramePool.h"

#include <sys/mman.h>

#include <algorithm>

namespace {

constexpr size_t HugePage = size_t(2) << 20;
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
    munmap(s.base, s.size);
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
  const size_t size = std::max(SlabSize, alignUp(fBufferSize, HugePage));
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  madvise(base, size, MADV_HUGEPAGE);
  fSlabs.push_back({static_cast<uint8_t*>(base), size, fBufferSize});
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
  for (TSlab& s : fSlabs)
    if (s.out == 0) {
      s.bufferSize = s.used = 0;
      madvise(s.base, s.size, MADV_FREE);
    }
}

int TFramePool::BuffersMade() const {
  std::lock_guard<std::mutex> g(fLock);
  return fBuffersMade;
}

int TFramePool::Slabs() const {
  std::lock_guard<std::mutex> g(fLock);
  return int(fSlabs.size());
}
