// The pause of the picture cache's worker threads: each passes the gate for every request it handles, and the
// main thread holds it shut while it repaints or frees items. Holding waits until no worker is inside (each
// finishes the request in hand) and keeps them out until the last hold ends; holds nest.
#pragma once

#include <condition_variable>
#include <mutex>

class TPauseGate {
public:
  // The holder's side (BasicLockable, so std::unique_lock serves).
  void lock() {
    std::unique_lock<std::mutex> g(fLock);
    ++fHolds;
    fIdle.wait(g, [this] { return fInside == 0; });
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> g(fLock);
      --fHolds;
    }
    fOpen.notify_all();
  }

  // A worker's side: waits while the gate is held.
  void Enter() {
    std::unique_lock<std::mutex> g(fLock);
    fOpen.wait(g, [this] { return fHolds == 0; });
    ++fInside;
  }
  void Leave() {
    {
      std::lock_guard<std::mutex> g(fLock);
      --fInside;
    }
    fIdle.notify_all();
  }

private:
  std::mutex fLock;
  std::condition_variable fOpen; // the last hold ended
  std::condition_variable fIdle; // a worker left
  int fHolds = 0;
  int fInside = 0;
};
