/*
 * Checks starting and shutting down a `TSarnThread`. Its worker loops calling `Synchronize` and
 * `Queue` until it is terminated. `ShutdownThread` is shown to run the worker's pending
 * synchronised calls, drop its queued ones, and do nothing on a second call. A thread made
 * suspended can be shut down or deleted without ever running, and `Start` throws on a running or
 * already started thread.
 */
#include "foundation/threads/SarnThread.h"

#include <gtest/gtest.h>

namespace {

class TCountingThread : public TSarnThread {
public:
  explicit TCountingThread(bool CreateSuspended) : TSarnThread(CreateSuspended) {}
  // Stops the worker before the object goes away.
  ~TCountingThread() override { ShutdownThread(); }
  std::atomic<int> executed{0};
  std::atomic<int> queued{0};
  // Changed only inside `Synchronize` calls, which run on the main thread.
  int synced = 0; // main thread only

protected:
  void Execute() override {
    ++executed;
    while (!Terminated()) {
      Synchronize([this] { ++synced; });
      Queue([this] { ++queued; });
      SleepUnlessTerminated(1);
    }
  }
};

} // namespace

TEST(SarnThread, ShutdownWhileTheWorkerSynchronizesIsIdempotentAndDropsQueuedCalls) {
  auto* t = TThread::Create<TCountingThread>(false);
  // Waits until `Execute` has begun, so the shutdown meets a worker inside its loop.
  while (t->executed == 0)
    std::this_thread::yield();
  t->ShutdownThread();
  EXPECT_TRUE(t->Finished());
  EXPECT_GT(t->synced, 0); // the wait ran the worker's synchronised calls
  const int queuedBefore = t->queued;
  // Queued calls still pending would run here, and the unchanged count shows the shutdown dropped
  // them.
  CheckSynchronize();
  EXPECT_EQ(t->queued, queuedBefore);
  t->ShutdownThread(); // second call does nothing
  delete t;
}

TEST(SarnThread, NeverStartedThreadShutsDownWithoutRunning) {
  auto* t = TThread::Create<TCountingThread>(true);
  t->ShutdownThread();
  t->ShutdownThread();
  EXPECT_EQ(t->executed, 0);
  // A thread already shut down cannot be started.
  EXPECT_THROW(t->Start(), EThread);
  delete t;

  auto* freed = TThread::Create<TCountingThread>(true); // freeing alone also ends it
  delete freed;
}

TEST(SarnThread, StartOnlyOnceAndNotWhenCreatedRunning) {
  auto* running = TThread::Create<TCountingThread>(false);
  try {
    running->Start();
    FAIL() << "Start on a running thread";
  } catch (const EThread& e) {
    EXPECT_EQ(e.Message(), "Cannot call Start on a running or suspended thread");
  }
  delete running; // the destructor stops it

  auto* suspended = TThread::Create<TCountingThread>(true);
  suspended->Start();
  EXPECT_THROW(suspended->Start(), EThread);
  suspended->ShutdownThread();
  EXPECT_EQ(suspended->executed, 1);
  delete suspended;
}
