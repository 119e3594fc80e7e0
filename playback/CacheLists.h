// The movie's caches: decoded pictures sorted by pts (TFrameList) and undecoded packets sorted
// by dts (TPacketList). Each list owns its entries and keeps the sum of their bytes, so that it
// can be pruned to a share of its limit, keeping the entries nearest a given position.
#pragma once

#include "playback/FFMpegApi.h"
#include "playback/FFMpegTypes.h"

#include <cstdint>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

// v × num ÷ den without overflow, for limits that start at the largest 64-bit value.
int64_t ScaleLimit(int64_t v, int num, int den);

// A cached entry at key stays while the position is at most window away from it, on either side.
inline bool InWindow(int64_t key, int64_t position, int64_t window) {
  const __int128 distance = __int128(key) - position;
  return -distance <= window && distance <= window;
}

// Every member takes the list's own lock: the decode thread fills a list while the video and the
// audio thread look into it and the main thread sets its limit. An entry never leaves the lock
// by pointer; readers get references of their own.
template <class T, class Traits> class TCacheList {
public:
  TCacheList() = default;
  TCacheList(const TCacheList&) = delete;
  TCacheList& operator=(const TCacheList&) = delete;
  ~TCacheList() { Clear(); }

  int Count() const {
    Guard g(fLock);
    return int(fItems.size());
  }
  // Waits until the list holds at least count entries or the timeout passes; false then.
  bool WaitForCount(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(fLock);
    return fAdded.wait_for(g, timeout, [&] { return int(fItems.size()) >= count; });
  }
  // The keys in order.
  std::vector<int64_t> Keys() const {
    Guard g(fLock);
    std::vector<int64_t> keys;
    keys.reserve(fItems.size());
    for (const T* e : fItems)
      keys.push_back(Traits::key(e));
    return keys;
  }
  // The bytes the entries hold, and the limit the list is pruned to a share of.
  int64_t Size() const {
    Guard g(fLock);
    return fSize;
  }
  int64_t MaxSize() const {
    Guard g(fLock);
    return fMaxSize;
  }
  void SetMaxSize(int64_t value) {
    Guard g(fLock);
    fMaxSize = value;
  }
  // The limit becomes what is held now.
  void LimitToSize() {
    Guard g(fLock);
    fMaxSize = fSize;
  }
  // The limit times num ÷ den.
  void ScaleMaxSize(int num, int den) {
    Guard g(fLock);
    fMaxSize = ScaleLimit(fMaxSize, num, den);
  }
  bool isFull() const {
    Guard g(fLock);
    return fSize >= fMaxSize;
  }

  // The index of the entry with this key, or the place where the key would be inserted.
  int FindIndex(int64_t key) const {
    Guard g(fLock);
    return findIndex(key);
  }

  void Remove(int64_t key) {
    Guard g(fLock);
    int i = findIndex(key);
    if (i < count() && Traits::key(fItems[size_t(i)]) == key) removeAt(i);
  }

  void Clear() {
    Guard g(fLock);
    for (T* e : fItems)
      Traits::release(e);
    fItems.clear();
    fSize = 0;
  }

  // Removes entries, farthest from preserve first, until the list holds less than four fifths of
  // its limit. With force, a list that lost nothing has its limit lowered by a quarter until
  // something goes. Returns true when the size changed.
  bool Prune(int64_t preserve, bool force) {
    Guard g(fLock);
    if (!force) return pruneTo(preserve, ScaleLimit(fMaxSize, 4, 5));
    if (fItems.empty()) return false;
    while (!pruneTo(preserve, ScaleLimit(fMaxSize, 4, 5)) && !fItems.empty())
      fMaxSize = ScaleLimit(fMaxSize, 3, 4);
    return true;
  }

  // Removes the entries that lie outside window of position (InWindow). Returns true when the size changed.
  bool KeepAround(int64_t position, int64_t window) {
    Guard g(fLock);
    size_t lo = 0, hi = fItems.size();
    while (lo < hi && !InWindow(Traits::key(fItems[lo]), position, window))
      ++lo;
    while (hi > lo && !InWindow(Traits::key(fItems[hi - 1]), position, window))
      --hi;
    return keepOnly(lo, hi);
  }

  // Pruning for play: removes entries until the list holds less than four fifths of its limit, first those before
  // shown, oldest first, then those after passed, farthest first. The entries from shown to passed stay: the one who
  // fills the list has passed them, and one dropped there would come back only by a seek when play reaches it. So
  // the list may stay over its limit until play moves on. With passed before shown nothing is kept in particular.
  // Returns true when the size changed.
  bool PruneForPlay(int64_t shown, int64_t passed) {
    Guard g(fLock);
    const int64_t target = ScaleLimit(fMaxSize, 4, 5);
    int64_t size = fSize;
    size_t lo = 0, hi = fItems.size();
    while (size >= target && lo < hi && Traits::key(fItems[lo]) < shown)
      size -= Traits::bytes(fItems[lo++]);
    while (size >= target && lo < hi && Traits::key(fItems[hi - 1]) > passed)
      size -= Traits::bytes(fItems[--hi]);
    return keepOnly(lo, hi);
  }

  // Counts the seeks of the one who fills the list: whoever reads on from an entry of an older
  // generation starts again.
  uint32_t Generation() const { return fGeneration.load(); }
  void NextGeneration() { ++fGeneration; }

protected:
  using Guard = std::lock_guard<std::mutex>;

  // The members below expect the lock to be held.
  int count() const { return int(fItems.size()); }
  T* at(int i) const { return fItems[size_t(i)]; }
  int findIndex(int64_t key) const {
    int lo = 0, hi = count();
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (Traits::key(fItems[size_t(mid)]) < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  void insertAt(int i, T* e) {
    fItems.insert(fItems.begin() + i, e);
    fSize += Traits::bytes(e);
    fAdded.notify_all();
  }
  void removeAt(int i) { Traits::release(detachAt(i)); }
  // Out of the list without being released: the entry is the caller's.
  T* detachAt(int i) {
    T* e = fItems[size_t(i)];
    fSize -= Traits::bytes(e);
    fItems.erase(fItems.begin() + i);
    return e;
  }
  // The entry at i when its span holds key.
  bool covers(int i, int64_t key) const {
    return i >= 0 && i < count() && Traits::compare(fItems[size_t(i)], key) == 0;
  }
  // The index of the entry whose span holds key: the one starting there or the one before; or -1.
  int itemIndex(int64_t key) const {
    int i = findIndex(key);
    if (covers(i, key)) return i;
    return covers(i - 1, key) ? i - 1 : -1;
  }

  mutable std::mutex fLock;
  mutable std::condition_variable fAdded;

private:
  // Chooses the entries to drop from both ends first, so that pruning a long list under its lock takes one pass.
  bool pruneTo(int64_t preserve, int64_t target) {
    int64_t size = fSize;
    size_t lo = 0, hi = fItems.size();
    while (size >= target && lo < hi) {
      __int128 first = __int128(preserve) - Traits::key(fItems[lo]);
      __int128 last = __int128(Traits::key(fItems[hi - 1])) - preserve;
      size -= Traits::bytes(last < first ? fItems[lo++] : fItems[--hi]);
    }
    return keepOnly(lo, hi);
  }
  // Releases the entries outside [lo, hi) in two ranges; true when the size changed.
  bool keepOnly(size_t lo, size_t hi) {
    const int64_t before = fSize;
    for (size_t i = hi; i < fItems.size(); ++i) {
      fSize -= Traits::bytes(fItems[i]);
      Traits::release(fItems[i]);
    }
    for (size_t i = 0; i < lo; ++i) {
      fSize -= Traits::bytes(fItems[i]);
      Traits::release(fItems[i]);
    }
    fItems.erase(fItems.begin() + std::ptrdiff_t(hi), fItems.end());
    fItems.erase(fItems.begin(), fItems.begin() + std::ptrdiff_t(lo));
    return fSize != before;
  }

  std::vector<T*> fItems;
  int64_t fSize = 0;
  int64_t fMaxSize = std::numeric_limits<int64_t>::max();
  std::atomic<uint32_t> fGeneration{0};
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
  // Makes into a reference to the picture shown at pts: the frame whose span holds it, so that
  // positions need not fall on a frame's own pts (movies whose first frame is not at 0). False,
  // and into untouched, when there is none.
  bool RefItem(int64_t pts, AVFrame* into) const;
  // The same for the latest picture that starts at or before pts.
  bool RefLatest(int64_t pts, AVFrame* into) const;
  bool ContainsKey(int64_t pts) const;

private:
  bool refAt(int i, AVFrame* into) const;
};

class TPacketList : public TCacheList<AVPacket, TPacketTraits> {
public:
  // Keep-around value that makes Prune drop the oldest packets first.
  static constexpr int64_t KeepOldest = -1;

  // Takes the packet, keyed by its own dts, replacing one with the same dts.
  void Add(int64_t dts, AVPacket* p);
  // Takes the packet unless one is held at its dts already; false then, and the caller keeps it.
  bool AddIfMissing(AVPacket* p);
  // A new reference to the packet whose span holds dts (the caller frees it), or nullptr.
  AVPacket* RefItem(int64_t dts) const;
  // Removes the packet whose span holds dts and hands it over, or nullptr.
  AVPacket* Take(int64_t dts);
  bool ContainsKey(int64_t dts) const;
  // The first position from key that no packet with a duration spans, following the packets
  // that each start where the one before ends.
  int64_t EndOfRun(int64_t key) const;
  // The dts of the latest packet that starts in [low, high), or -1.
  int64_t HighestBefore(int64_t low, int64_t high) const;
  // The last packet is an end marker at or before position.
  bool EndMarkedBy(int64_t position) const;
  bool Prune(int64_t preserve, bool force);
  // Adds an end marker at ts: a packet with no data and position -1.
  void AddEndMarker(int64_t ts);
  static bool isEndMarker(const AVPacket* p) { return p->pos == -1 && p->size == 0; }

private:
  void add(AVPacket* p);
};
