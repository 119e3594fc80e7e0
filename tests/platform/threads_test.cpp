/*
 * Tests worker threads built on TThread and how they hand calls to the main thread: Synchronize
 * blocks the worker until the main thread runs the call, while Queue only posts it. Calls run when
 * the main thread pumps CheckSynchronize, waits in WaitFor, or runs a Qt event loop. Each test
 * builds a TFuncThread around a lambda, and PumpUntil drives the main thread until a condition
 * holds. Further tests cover exceptions crossing threads, OnTerminate, FreeOnTerminate, start
 * rules, thread names and the recursive TMonitor.
 */
#include "platform/rtl/Threads.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <vector>

namespace {

// A worker whose body is a function, so each test states what the thread does.
class TFuncThread : public TThread {
public:
  // CreateSuspended defaults to true, so each test decides when to call Start.
  explicit TFuncThread(std::function<void(TFuncThread*)> body, bool CreateSuspended = true)
      : TThread(CreateSuspended), fBody(std::move(body)) {}
  // The derived destructor runs before TThread's, so StopAndWait is called while fBody and
  // everything it captured still exist.
  ~TFuncThread() override { StopAndWait(); }
  using TThread::Queue;
  using TThread::SleepUnlessTerminated;
  using TThread::Synchronize;

protected:
  void Execute() override { fBody(this); }

private:
  std::function<void(TFuncThread*)> fBody;
};

// Pumps the main thread's calls until done() holds (bounded, so a fault fails instead of hanging).
template <class Pred> bool PumpUntil(Pred done) {
  // 5000 passes of at least 1 ms each give a fault at least five seconds before PumpUntil gives
  // up.
  for (int i = 0; i < 5000 && !done(); ++i) {
    CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Checking once more lets a condition met during the last pass count.
  return done();
}

} // namespace

TEST(Threads, SynchronizeWhileMainThreadWaitsDoesNotDeadlock) {
  std::vector<int> ran; // touched on the main thread only
  bool allOnMain = true;
  // The main thread only sits in WaitFor, so WaitFor itself must run all 20 blocking calls in
  // order, or the worker never finishes.
  TFuncThread t([&](TFuncThread* self) {
    for (int i = 0; i < 20; ++i)
      self->Synchronize([&, i] {
        allOnMain = allOnMain && IsMainThread();
        ran.push_back(i);
      });
  });
  t.Start();
  t.WaitFor();
  ASSERT_EQ(ran.size(), 20u);
  EXPECT_TRUE(allOnMain);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ran[i], i);
}

TEST(Threads, WaitingForOneWorkerServesAnotherThatItDependsOn) {
  std::atomic<bool> bDone{false};
  bool ran = false;
  TFuncThread b([&](TFuncThread* self) {
    self->Synchronize([&] { ran = true; });
    bDone = true;
  });
  // Thread a never calls Synchronize but spins until b's call has run, so waiting on a alone must
  // still serve b's pending call.
  TFuncThread a([&](TFuncThread*) {
    while (!bDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  a.Start();
  b.Start();
  a.WaitFor(); // a waits for b, b waits for the main thread
  b.WaitFor();
  EXPECT_TRUE(ran);
}

TEST(Threads, QueuedCallsKeepTheirOrderAroundSynchronize) {
  std::vector<int> order;
  TFuncThread t([&](TFuncThread* self) {
    self->Queue([&] { order.push_back(1); });
    self->Queue([&] { order.push_back(2); });
    self->Synchronize([&] { order.push_back(3); });
    self->Queue([&] { order.push_back(4); });
  });
  t.Start();
  t.WaitFor();
  // WaitFor ran what came before the synchronised call and left the later queued call for the loop.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, RemoveQueuedEventsDropsOnlyThatThreadsCalls) {
  int mine = 0, other = 0;
  TFuncThread a([&](TFuncThread* self) {
    for (int i = 0; i < 3; ++i) self->Queue([&] { ++mine; });
  });
  TFuncThread b([&](TFuncThread* self) { self->Queue([&] { ++other; }); });
  a.Start();
  b.Start();
  a.WaitFor();
  b.WaitFor();
  // Drops a's three queued calls and leaves b's one, so the counts end at 0 and 1.
  TThread::RemoveQueuedEvents(&a);
  CheckSynchronize();
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(other, 1);
}

TEST(Threads, RemovingAPendingSynchronizeReleasesTheWorker) {
  bool ran = false;
  TFuncThread t([&](TFuncThread* self) {
    self->Synchronize([&] { ran = true; });
  });
  t.Start();
  while (!t.Finished()) { // the main thread never runs the call; dropping it lets the worker go on
    // Removal is repeated because it may come before the worker has posted its call.
    TThread::RemoveQueuedEvents(&t);
    std::this_thread::yield();
  }
  t.WaitFor();
  EXPECT_FALSE(ran);
}

TEST(Threads, SynchronizeRaisesTheMainThreadsExceptionInTheWorker) {
  QString caught;
  TFuncThread t([&](TFuncThread* self) {
    try {
      // The exception thrown on the main thread is carried back and rethrown here, in the worker.
      self->Synchronize([] { throw Exception("main side failed"); });
    } catch (const Exception& e) {
      caught = e.Message();
    }
  });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(caught, "main side failed");
}

TEST(Threads, OnTerminateRunsOnTheMainThreadWithTheFatalException) {
  bool onMain = false;
  QString fatal;
  TFuncThread t([](TFuncThread*) { throw Exception("worker failed"); });
  // The sender is the thread itself, and FatalException holds what escaped Execute.
  t.OnTerminate = [&](TObject* sender) {
    onMain = IsMainThread();
    try {
      std::rethrow_exception(static_cast<TThread*>(sender)->FatalException());
    } catch (const Exception& e) {
      fatal = e.Message();
    }
  };
  t.Start();
  t.WaitFor();
  EXPECT_TRUE(onMain);
  EXPECT_EQ(fatal, "worker failed");
  EXPECT_TRUE(t.Finished());
}

TEST(Threads, ExceptionOfOnTerminateReachesTheHandler) {
  QString handled;
  SetSynchronizeExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      handled = x.Message();
    }
  });
  TFuncThread t([](TFuncThread*) {});
  // ClassName gives "TFuncThread", which is why the message is "TFuncThread Exception: ".
  t.OnTerminate = [](TObject* sender) { throw Exception(sender->ClassName() + " Exception: "); };
  t.Start();
  t.WaitFor();
  SetSynchronizeExceptionHandler(nullptr);
  EXPECT_EQ(handled, "TFuncThread Exception: ");
}

TEST(Threads, FreeOnTerminateFreesTheThreadAfterOnTerminate) {
  struct TSelfFreeing : TThread {
    std::atomic<bool>* freed;
    explicit TSelfFreeing(std::atomic<bool>* f) : TThread(true), freed(f) {}
    ~TSelfFreeing() override { *freed = true; }
    void Execute() override {}
  };
  std::atomic<bool> freed{false};
  bool terminated = false;
  // The test never deletes this thread. With FreeOnTerminate set, the library frees it, and the
  // destructor records that in freed.
  auto* t = new TSelfFreeing(&freed);
  t->SetFreeOnTerminate(true);
  t->OnTerminate = [&](TObject*) { terminated = true; };
  t->Start();
  // OnTerminate runs on the main thread, so the main thread must pump calls before the freeing can
  // happen.
  ASSERT_TRUE(PumpUntil([&] { return freed.load(); }));
  EXPECT_TRUE(terminated);
}

TEST(Threads, StartRulesAndTwoPhaseConstruction) {
  std::atomic<int> runs{0};
  // Passing false starts the thread at once, so a further Start on it throws EThread.
  auto* running = TThread::Create<TFuncThread>([&](TFuncThread*) { ++runs; }, false);
  EXPECT_TRUE(running->Started());
  try {
    running->Start();
    FAIL() << "Start on a running thread";
  } catch (const EThread& e) {
    EXPECT_EQ(e.Message(), "Cannot call Start on a running or suspended thread");
  }
  running->WaitFor();
  // A finished thread cannot be started again either.
  EXPECT_THROW(running->Start(), EThread); // finished
  delete running;
  EXPECT_EQ(runs, 1);

  auto* suspended = TThread::Create<TFuncThread>([&](TFuncThread*) { ++runs; }, true);
  EXPECT_FALSE(suspended->Started());
  // WaitFor returns 0 at once for a thread that was never started.
  EXPECT_EQ(suspended->WaitFor(), 0); // never started: nothing to wait for
  delete suspended;                   // never started: never runs
  EXPECT_EQ(runs, 1);
}

TEST(Threads, TerminateAbandonsASleepAndTheDestructorWaits) {
  std::atomic<bool> sleptFully{true};
  {
    // sleptFully starts true, so the check fails both if the body never ran and if the sleep ran
    // its full minute.
    TFuncThread t([&](TFuncThread* self) { sleptFully = self->SleepUnlessTerminated(60000); });
    t.Start();
    // Terminate comes right after Start, and leaving the block runs the destructor, which waits
    // for the worker.
    t.Terminate();
  }
  EXPECT_FALSE(sleptFully);
}

TEST(Threads, NamesAreCutToFifteenCharacters) {
  char name[32] = {};
  TFuncThread t([&](TFuncThread*) {
    TThread::NameThreadForDebugging("ImageCacheThreadExtra");
    // Linux keeps thread names to 16 bytes with the terminator, so 15 characters remain.
    pthread_getname_np(pthread_self(), name, sizeof name);
  });
  t.Start();
  t.WaitFor();
  EXPECT_STREQ(name, "ImageCacheThrea");
}

TEST(Threads, TheEventLoopRunsHandedOverCalls) {
  int argc = 1;
  char arg0[] = "threads_test";
  char* argv[] = {arg0, nullptr};
  // The application object lives only in this test, so that app.exec can run the handed-over
  // calls.
  QCoreApplication app(argc, argv);
  std::vector<int> order;
  TFuncThread t([&](TFuncThread* self) {
    self->Queue([&] { order.push_back(1); });
    self->Synchronize([&] { order.push_back(2); });
    // This last queued call quits the loop, which is why order holds only 1 and 2.
    self->Queue([&] { QCoreApplication::quit(); });
  });
  t.Start();
  QTimer::singleShot(10000, &app, &QCoreApplication::quit); // a fault fails instead of hanging
  app.exec();
  t.WaitFor();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Monitor, WaitAndPulseHandOverTheLock) {
  TMonitor m;
  bool ready = false, waiting = false; // guarded by m
  int seen = 0;
  TFuncThread waiter([&](TFuncThread*) {
    m.Enter();
    m.Enter(); // recursive: Wait must release both levels
    waiting = true;
    while (!ready) m.Wait();
    seen = 1;
    m.Exit();
    m.Exit();
  });
  waiter.Start();
  // The main thread can take the monitor and see the waiter waiting only once Wait let go of both levels.
  const bool sawWaiting = PumpUntil([&] {
    // TryEnter fails while the waiter holds the monitor at either level.
    if (!m.TryEnter()) return false;
    const bool w = waiting;
    m.Exit();
    return w;
  });
  EXPECT_TRUE(sawWaiting);
  {
    // std::lock_guard works here because TMonitor offers lock and unlock.
    std::lock_guard lock(m);
    ready = true;
    // The waiter wakes up but can only go on once this scope releases the monitor.
    m.Pulse();
  }
  waiter.WaitFor();
  EXPECT_EQ(seen, 1);

  m.Enter();
  // On timeout, Wait returns false and takes the lock back before returning.
  EXPECT_FALSE(m.Wait(10)); // no pulse: times out holding the lock again
  EXPECT_TRUE(m.TryEnter());
  m.Exit();
  m.Exit();
}

TEST(Monitor, PulseAllWakesEveryWaiterAndExcludesOthers) {
  TMonitor m;
  int waiting = 0, woken = 0, counter = 0;
  bool go = false;
  std::vector<std::unique_ptr<TFuncThread>> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(std::make_unique<TFuncThread>([&](TFuncThread*) {
      std::lock_guard lock(m);
      ++waiting;
      while (!go) m.Wait();
      ++woken;
      // counter is only changed while m is held, so 4000 shows the woken threads ran one at a
      // time.
      for (int k = 0; k < 1000; ++k) ++counter;
    }));
    threads.back()->Start();
  }
  // Each thread increments waiting under m and then releases it only inside Wait, so waiting == 4
  // seen under the lock means all four are waiting.
  for (;;) {
    std::lock_guard lock(m);
    if (waiting == 4) {
      go = true;
      m.PulseAll();
      break;
    }
  }
  for (auto& t : threads) t->WaitFor();
  EXPECT_EQ(woken, 4);
  EXPECT_EQ(counter, 4000);
  // Succeeds only if no finished thread still holds the monitor.
  EXPECT_TRUE(m.TryEnter());
  m.Exit();
}
