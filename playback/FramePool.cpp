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

TFramePool::TRef TFramePool::Attach(AVCodecContext* ctx) {
  TRef pool(new TFramePool);
  ctx->opaque = pool.get();
  ctx->get_buffer2 = &TFramePool::getBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
  // The pool takes its own lock; later versions take every callback to be safe on any thread.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ctx->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
  return pool;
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
    // A new picture size: buffers of the old one still out are not taken back.
    fFree.clear();
    fBufferSize = bufferSize;
    fFirstSlabOfSize = fSlabs.size();
  }
  if (!fFree.empty()) {
    uint8_t* data = fFree.back();
    fFree.pop_back();
    return data;
  }
  const size_t slabSize = std::max(SlabSize, alignUp(bufferSize, HugePage));
  if (fSlabs.size() == fFirstSlabOfSize || fSlabUsed + bufferSize > fSlabs.back().size) {
    void* base = mmap(nullptr, slabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    madvise(base, slabSize, MADV_HUGEPAGE);
    fSlabs.push_back({static_cast<uint8_t*>(base), slabSize});
    fSlabUsed = 0;
  }
  uint8_t* data = fSlabs.back().base + fSlabUsed;
  fSlabUsed += bufferSize;
  return data;
}

void TFramePool::giveBack(uint8_t* data) {
  std::lock_guard<std::mutex> g(fLock);
  // Only buffers of the current size go round again; the slabs stay until the pool ends.
  for (size_t i = fFirstSlabOfSize; i < fSlabs.size(); ++i)
    if (data >= fSlabs[i].base && data < fSlabs[i].base + fSlabs[i].size) {
      fFree.push_back(data);
      return;
    }
}
