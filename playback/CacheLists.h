// The movie's caches: decoded pictures sorted by pts (TFrameList) and undecoded packets sorted
// by dts (TPacketList). Each list owns its entries and keeps the sum of their bytes, so that it
// can be pruned to a share of its limit, keeping the entries nearest a given position.
#pragma once

#include "playback/FFMpegApi.h"
#include "playback/FFMpegTypes.h"

#include <cstdint>
#include <limits>
#include <vector>

// v × num ÷ den without overflow, for limits that start at the largest 64-bit value.
int64_t ScaleLimit(int64_t v, int num, int den);

template <class T, class Traits> class TCacheList {
public:
  int64_t size = 0;
  int64_t maxSize = std::numeric_limits<int64_t>::max();

  TCacheList() = default;
  TCacheList(const TCacheList&) = delete;
  TCacheList& operator=(const TCacheList&) = delete;
  ~TCacheList() { Clear(); }

  int Count() const { return int(fItems.size()); }
  T* operator[](int i) const { return fItems[size_t(i)]; }

  // The index of the entry with this key, or the place where the key would be inserted.
  int FindIndex(int64_t key) const {
    int lo = 0, hi = Count();
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (Traits::key(fItems[size_t(mid)]) < key) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  void Remove(int64_t key) {
    int i = FindIndex(key);
    if (i < Count() && Traits::key(fItems[size_t(i)]) == key) removeAt(i);
  }

  void Clear() {
    for (T* e : fItems) Traits::release(e);
    fItems.clear();
    size = 0;
  }

  bool isFull() const { return size >= maxSize; }

  // Removes entries, farthest from preserve first, until the list holds less than four fifths of
  // its limit. With force, a list that lost nothing has its limit lowered by a quarter until
  // something goes. Returns true when the size changed.
  bool Prune(int64_t preserve, bool force) {
    if (!force) return pruneTo(preserve, ScaleLimit(maxSize, 4, 5));
    if (fItems.empty()) return false;
    while (!pruneTo(preserve, ScaleLimit(maxSize, 4, 5)) && !fItems.empty()) maxSize = ScaleLimit(maxSize, 3, 4);
    return true;
  }

protected:
  void insertAt(int i, T* e) {
    fItems.insert(fItems.begin() + i, e);
    size += Traits::bytes(e);
  }
  void removeAt(int i) {
    T* e = fItems[size_t(i)];
    size -= Traits::bytes(e);
    fItems.erase(fItems.begin() + i);
    Traits::release(e);
  }
  // The entry at i when its span holds key.
  bool covers(int i, int64_t key) const {
    return i >= 0 && i < Count() && Traits::compare(fItems[size_t(i)], key) == 0;
  }

private:
  // Chooses the entries to drop from both ends first and then erases them in two ranges, so that
  // pruning a long list under its lock takes one pass.
  bool pruneTo(int64_t preserve, int64_t target) {
    const int64_t before = size;
    size_t lo = 0, hi = fItems.size();
    while (size >= target && lo < hi) {
      __int128 first = __int128(preserve) - Traits::key(fItems[lo]);
      __int128 last = __int128(Traits::key(fItems[hi - 1])) - preserve;
      size -= Traits::bytes(last < first ? fItems[lo++] : fItems[--hi]);
    }
    for (size_t i = hi; i < fItems.size(); ++i) Traits::release(fItems[i]);
    for (size_t i = 0; i < lo; ++i) Traits::release(fItems[i]);
    fItems.erase(fItems.begin() + std::ptrdiff_t(hi), fItems.end());
    fItems.erase(fItems.begin(), fItems.begin() + std::ptrdiff_t(lo));
    return size != before;
  }

  std::vector<T*> fItems;
};

struct TFrameTraits {
  static int64_t key(const AVFrame* f) { return f->pts; }
  static int64_t bytes(const AVFrame* f);
  static void release(AVFrame* f);
  // 0 when pts lies in the frame's span (a frame without a duration spans its own pts only).
  static int64_t compare(const AVFrame* f, int64_t pts);
};

struct TPacketTraits {
  static int64_t key(const AVPacket* p) { return p->dts; }
  static int64_t bytes(const AVPacket* p) { return p->size; }
  static void release(AVPacket* p);
  static int64_t compare(const AVPacket* p, int64_t dts);
};

int64_t FrameCompare(const AVFrame* frame, int64_t pts);
int64_t PacketCompare(const AVPacket* packet, int64_t dts);

class TFrameList : public TCacheList<AVFrame, TFrameTraits> {
public:
  // Stores a new reference to the frame (the caller keeps its own), replacing one at the same pts.
  void Add(const AVFrame* frame);
  // The picture shown at pts: the frame whose span holds it, so that positions need not fall on a
  // frame's own pts (movies whose first frame is not at 0). nullptr when none.
  AVFrame* GetItem(int64_t pts) const;
  bool ContainsKey(int64_t pts) const { return GetItem(pts) != nullptr; }
};

class TPacketList : public TCacheList<AVPacket, TPacketTraits> {
public:
  // Keep-around value that makes Prune drop the oldest packets first.
  static constexpr int64_t KeepOldest = -1;

  // Takes the packet, keyed by its own dts, replacing one with the same dts.
  void Add(int64_t dts, AVPacket* p);
  // Takes the packet unless one is held at its dts already; false then, and the caller keeps it.
  bool AddIfMissing(AVPacket* p);
  AVPacket* GetItem(int64_t dts) const {
    int i = FindIndex(dts);
    return covers(i, dts) ? (*this)[i] : nullptr;
  }
  bool ContainsKey(int64_t dts) const { return GetItem(dts) != nullptr; }
  // The packet with this dts or the first one after it.
  bool TryGetValue(int64_t dts, AVPacket*& p) const;
  // The dts of the latest packet that starts in [low, high), or -1.
  int64_t HighestBefore(int64_t low, int64_t high) const;
  bool Prune(int64_t preserve, bool force);
  // Adds an end marker at ts: a packet with no data and position -1.
  void AddEndMarker(int64_t ts);
  static bool isEndMarker(const AVPacket* p) { return p->pos == -1 && p->size == 0; }
};
