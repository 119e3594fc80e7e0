/*
 * Implements the cache entries' sizes, release and span tests, and the list members that add, look
 * up, take and search entries. Each runs under the list's lock. Pictures are stored as new
 * references, so the caller keeps its own. Packets are taken over, and a lookup hands back a fresh
 * reference. End markers are empty packets at the stream's end, so readers and the reorder buffer
 * can tell where reading stops.
 */
#include "playback/CacheLists.h"

#include <algorithm>

// The product is formed in 128 bits, so a limit at the largest int64 value times 4 cannot overflow
// before the division.
int64_t ScaleLimit(int64_t v, int num, int den) {
  return int64_t(__int128(v) * num / den);
}

int64_t TFrameTraits::bytes(const AVFrame* f) {
  // A size the pixel format cannot give counts as zero bytes, so the list's byte total never goes
  // negative.
  int n = FFMpegApi::avpicture_get_size(AVPixelFormat(f->format), f->width, f->height);
  return n > 0 ? n : 0;
}

void TFrameTraits::release(AVFrame* f) {
  AVProc.av_frame_free(&f);
}

int64_t TFrameTraits::compare(const AVFrame* f, int64_t pts) {
  return FrameCompare(f, pts);
}

void TPacketTraits::release(AVPacket* p) {
  AVProc.av_packet_free(&p);
}

int64_t TPacketTraits::compare(const AVPacket* p, int64_t dts) {
  return PacketCompare(p, dts);
}

namespace {

// 0 when key lies in [start, start + duration) (an entry without a duration spans its start only),
// otherwise key - start.
int64_t SpanCompare(int64_t start, int64_t duration, int64_t key) {
  // With start 100 and duration 20, key 119 gives 0, key 120 gives 20 and key 90 gives -10; with
  // duration 0 only key 100 gives 0.
  if (start <= key && key - start < std::max<int64_t>(duration, 1)) return 0;
  return key - start;
}

} // namespace

int64_t FrameCompare(const AVFrame* frame, int64_t pts) {
  return SpanCompare(frame->pts, frame->pkt_duration, pts);
}

int64_t PacketCompare(const AVPacket* packet, int64_t dts) {
  return SpanCompare(packet->dts, packet->duration, dts);
}

void TFrameList::Add(const AVFrame* frame) {
  AVFrame* copy = AVProc.av_frame_alloc();
  if (copy == nullptr) throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
  if (AVProc.av_frame_ref(copy, frame) < 0) {
    AVProc.av_frame_free(&copy);
    throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
  }
  Guard g(fLock);
  // The copy replaces an entry at the same pts in place, so order and the byte total stay exact.
  int i = findIndex(frame->pts);
  if (i < count() && at(i)->pts == frame->pts) removeAt(i);
  insertAt(i, copy);
}

bool TFrameList::RefItem(int64_t pts, AVFrame* into) const {
  Guard g(fLock);
  return refAt(itemIndex(pts), into);
}

bool TFrameList::RefLatest(int64_t pts, AVFrame* into) const {
  Guard g(fLock);
  int i = findIndex(pts);
  // When there is no exact match, the entry before the insertion point is the latest one starting
  // before pts; this gives -1 when pts precedes every entry.
  if (i == count() || at(i)->pts != pts) --i;
  return refAt(i, into);
}

bool TFrameList::refAt(int i, AVFrame* into) const {
  if (i < 0) return false;
  // Only reached with an entry to copy: into is unreferenced first, so an earlier picture it held
  // is not leaked.
  AVProc.av_frame_unref(into);
  return AVProc.av_frame_ref(into, at(i)) == 0;
}

bool TFrameList::ContainsKey(int64_t pts) const {
  Guard g(fLock);
  return itemIndex(pts) >= 0;
}

void TPacketList::add(AVPacket* p) {
  int i = findIndex(p->dts);
  if (i < count() && at(i)->dts == p->dts) removeAt(i);
  insertAt(i, p);
}

void TPacketList::Add(int64_t, AVPacket* p) {
  Guard g(fLock);
  add(p);
}

bool TPacketList::AddIfMissing(AVPacket* p) {
  Guard g(fLock);
  // itemIndex also refuses a packet whose dts falls inside the span of one already held.
  if (itemIndex(p->dts) >= 0) return false;
  add(p);
  return true;
}

void TPacketList::AddEndMarker(int64_t ts) {
  AVPacket* marker = AVProc.av_packet_alloc();
  if (marker == nullptr) throw EFFMpegMemory(QStringLiteral("av_malloc failed: DecodeThread"));
  marker->dts = marker->pts = ts;
  marker->pos = -1;
  Add(ts, marker);
}

AVPacket* TPacketList::RefItem(int64_t dts) const {
  Guard g(fLock);
  int i = itemIndex(dts);
  if (i < 0) return nullptr;
  AVPacket* p = AVProc.av_packet_alloc();
  if (p == nullptr || AVProc.av_packet_ref(p, at(i)) < 0) {
    AVProc.av_packet_free(&p);
    throw EFFMpegMemory(QStringLiteral("av_malloc failed: packet reference"));
  }
  return p;
}

AVPacket* TPacketList::Take(int64_t dts) {
  Guard g(fLock);
  int i = itemIndex(dts);
  return i < 0 ? nullptr : detachAt(i);
}

bool TPacketList::ContainsKey(int64_t dts) const {
  Guard g(fLock);
  return itemIndex(dts) >= 0;
}

int64_t TPacketList::EndOfRun(int64_t key) const {
  Guard g(fLock);
  // Packets at 0 and 10, each lasting 10, take key 0 to 20; a packet without a duration stops the
  // walk.
  for (int i = itemIndex(key); i >= 0 && at(i)->duration > 0; i = itemIndex(key))
    key = at(i)->dts + at(i)->duration;
  return key;
}

int64_t TPacketList::HighestBefore(int64_t low, int64_t high) const {
  Guard g(fLock);
  if (count() == 0) return -1;
  // With dts 0, 10 and 20, low -5 and high 15: the index found is 2, the loop steps to 1, and 10
  // lies in the range.
  int i = findIndex(high);
  if (i >= count()) i = count() - 1;
  while (i > 0 && at(i)->dts > high)
    --i;
  int64_t dts = at(i)->dts;
  return low <= dts && dts < high ? dts : -1;
}

bool TPacketList::EndMarkedBy(int64_t position) const {
  Guard g(fLock);
  if (count() == 0) return false;
  const AVPacket* last = at(count() - 1);
  // Only the last entry is checked, since the marker is keyed at the stream's end.
  return isEndMarker(last) && last->dts <= position;
}

bool TPacketList::Prune(int64_t preserve, bool force) {
  // This huge key makes the head's distance the larger one, so pruneTo drops from the front.
  return TCacheList::Prune(preserve == KeepOldest ? int64_t(0x3FFFFFFFFFFFFFFF) : preserve, force);
}
