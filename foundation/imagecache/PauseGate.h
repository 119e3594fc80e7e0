// The pause of the picture cache's worker threads: each passes the gate for every request it handles, and the
// main thread holds it shut while it repaints or frees items. A hold keeps the workers out until the last hold
// ends (holds nest), and a worker inside begins no further request while it is held; lock also waits until no
// worker is inside (each finishes the request in hand), as whoever frees items needs.
#pragma once

#include <condition_variable>
#include <mutex>

class TPauseGate {
public:
  // The holder's side (BasicLockable, so std::unique_lock serves).
  void lock() {
    Shut();
    WaitIdle();
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> g(fLock);
      --fHolds;
    }
    fOpen.notify_all();
  }

  // A hold that does not wait for the workers inside: they finish the requests in hand meanwhile.
  void Shut() {
    std::lock_guard<std::mutex> g(fLock);
    ++fHolds;
  }
  // Waits until no worker is inside.
  void WaitIdle() {
    std::unique_lock<std::mutex> g(fLock);
    fIdle.wait(g, [this] { return fInside == 0; });
  }

  // A worker's side: waits while the gate is held.
  void Enter() {
    std::unique_lock<std::mutex> g(fLock);
    fOpen.wait(g, [this] { return fHolds == 0; });
    ++fInside;
  }
  // The gate is held: a worker inside begins no further request.
  bool Held() {
    std::lock_guard<std::mutex> g(fLock);
    return fHolds > 0;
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
