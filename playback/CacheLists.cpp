#include "playback/CacheLists.h"

#include <algorithm>

int64_t ScaleLimit(int64_t v, int num, int den) { return int64_t(__int128(v) * num / den); }

int64_t TFrameTraits::bytes(const AVFrame* f) {
  int n = FFMpegApi::avpicture_get_size(AVPixelFormat(f->format), f->width, f->height);
  return n > 0 ? n : 0;
}

void TFrameTraits::release(AVFrame* f) { AVProc.av_frame_free(&f); }

int64_t TFrameTraits::compare(const AVFrame* f, int64_t pts) { return FrameCompare(f, pts); }

void TPacketTraits::release(AVPacket* p) { AVProc.av_packet_free(&p); }

int64_t TPacketTraits::compare(const AVPacket* p, int64_t dts) { return PacketCompare(p, dts); }

namespace {

// 0 when key lies in [start, start + duration) (an entry without a duration spans its start only),
// otherwise key - start.
int64_t SpanCompare(int64_t start, int64_t duration, int64_t key) {
  if (start <= key && key - start < std::max<int64_t>(duration, 1)) return 0;
  return key - start;
}

} // namespace

int64_t FrameCompare(const AVFrame* frame, int64_t pts) { return SpanCompare(frame->pts, frame->pkt_duration, pts); }

int64_t PacketCompare(const AVPacket* packet, int64_t dts) { return SpanCompare(packet->dts, packet->duration, dts); }

void TFrameList::Add(const AVFrame* frame) {
  AVFrame* copy = AVProc.av_frame_alloc();
  if (copy == nullptr) throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
  if (AVProc.av_frame_ref(copy, frame) < 0) {
    AVProc.av_frame_free(&copy);
    throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
  }
  int i = FindIndex(frame->pts);
  if (i < Count() && (*this)[i]->pts == frame->pts) removeAt(i);
  insertAt(i, copy);
}

AVFrame* TFrameList::GetItem(int64_t pts) const {
  int i = FindIndex(pts);
  if (covers(i, pts)) return (*this)[i];
  if (covers(i - 1, pts)) return (*this)[i - 1];
  return nullptr;
}

void TPacketList::Add(int64_t, AVPacket* p) {
  int i = FindIndex(p->dts);
  if (i < Count() && (*this)[i]->dts == p->dts) removeAt(i);
  insertAt(i, p);
}

bool TPacketList::AddIfMissing(AVPacket* p) {
  if (ContainsKey(p->dts)) return false;
  Add(p->dts, p);
  return true;
}

void TPacketList::AddEndMarker(int64_t ts) {
  AVPacket* marker = AVProc.av_packet_alloc();
  if (marker == nullptr) throw EFFMpegMemory(QStringLiteral("av_malloc failed: DecodeThread"));
  marker->dts = marker->pts = ts;
  marker->pos = -1;
  Add(ts, marker);
}

bool TPacketList::TryGetValue(int64_t dts, AVPacket*& p) const {
  int i = FindIndex(dts);
  p = i < Count() ? (*this)[i] : nullptr;
  return p != nullptr;
}

int64_t TPacketList::HighestBefore(int64_t low, int64_t high) const {
  if (Count() == 0) return -1;
  int i = FindIndex(high);
  if (i >= Count()) i = Count() - 1;
  while (i > 0 && (*this)[i]->dts > high) --i;
  int64_t dts = (*this)[i]->dts;
  return low <= dts && dts < high ? dts : -1;
}

bool TPacketList::Prune(int64_t preserve, bool force) {
  return TCacheList::Prune(preserve == KeepOldest ? int64_t(0x3FFFFFFFFFFFFFFF) : preserve, force);
}
