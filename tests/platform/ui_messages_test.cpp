#include "UiTestEnvironment.h"

#include "platform/rtl/Threads.h"
#include "platform/ui/Controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <thread>

namespace {

class TRecorder : public TWinControl {
public:
  using TWinControl::TWinControl;
  std::vector<std::pair<unsigned, LPARAM>> got;
  void WndProc(TMessage& m) override {
    if (m.Msg >= WM_USER) {
      got.emplace_back(m.Msg, m.LParam);
      m.Result = m.LParam * 2;
      return;
    }
    TWinControl::WndProc(m); // everything else falls back to the parent class
  }
};

} // namespace

TEST(Messages, QueueKeepsOrderRemovesCopiesAndDropsFreedWindows) {
  TRecorder w(nullptr);
  const HWND h = w.Handle();
  ASSERT_TRUE(PostMessage(h, WM_USER + 1, 0, 1));
  ASSERT_TRUE(PostMessage(h, WM_USER + 2, 0, 2));
  ASSERT_TRUE(PostMessage(h, WM_USER + 1, 0, 3));
  EXPECT_TRUE(IsMessageQueued(h, WM_USER + 1));
  EXPECT_EQ(RemoveQueuedMessages(h, WM_USER + 1), 2);
  EXPECT_FALSE(IsMessageQueued(h, WM_USER + 1));
  PostMessage(h, WM_USER + 1, 0, 4);
  ASSERT_TRUE(ProcessUntil([&] { return w.got.size() == 2; }));
  EXPECT_EQ(w.got, (std::vector<std::pair<unsigned, LPARAM>>{{WM_USER + 2, 2}, {WM_USER + 1, 4}}));

  // A message for a window freed before it was handled goes nowhere; new posts are refused.
  auto* gone = new TRecorder(nullptr);
  const HWND goneHandle = gone->Handle();
  PostMessage(goneHandle, WM_USER, 0, 0);
  delete gone;
  EXPECT_FALSE(IsWindow(goneHandle));
  EXPECT_FALSE(PostMessage(goneHandle, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(goneHandle, WM_USER, 0, 21), 0);
  EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 21), 42);
}

TEST(Messages, PostedFromWorkersArriveInOrderOnTheMainThread) {
  TRecorder w(nullptr);
  const HWND h = w.Handle();
  constexpr int kPerThread = 200;
  std::thread a([h] {
    for (int i = 0; i < kPerThread; ++i) PostMessage(h, WM_USER + 1, 0, i);
  });
  std::thread b([h] {
    for (int i = 0; i < kPerThread; ++i) PostMessage(h, WM_USER + 2, 0, i);
  });
  LRESULT fromWorker = 0;
  std::thread c([h, &fromWorker] { fromWorker = SendMessage(h, WM_USER + 3, 0, 5); });
  ASSERT_TRUE(ProcessUntil([&] { return w.got.size() == 2 * kPerThread + 1; }));
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(fromWorker, 10);
  LPARAM next[2] = {0, 0};
  for (auto [msg, l] : w.got) {
    if (msg == WM_USER + 3) continue;
    EXPECT_EQ(l, next[msg - WM_USER - 1]++);
  }
}

TEST(Messages, HooksSeeMessagesFirstAndPumpingDispatchesOneWindow) {
  TRecorder a(nullptr), b(nullptr);
  int seen = 0;
  const int id = AddMessageHook([&](TMsg& m, bool& handled) {
    ++seen;
    handled = m.lParam == 99;
  });
  PostMessage(a.Handle(), WM_USER, 0, 99);
  PostMessage(a.Handle(), WM_USER, 0, 1);
  PostMessage(b.Handle(), WM_USER, 0, 2);
  DispatchQueuedMessages(a.Handle());
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(a.got.size(), 1u);
  EXPECT_TRUE(b.got.empty());
  EXPECT_TRUE(IsMessageQueued(b.Handle(), WM_USER));
  RemoveMessageHook(id);
  DispatchQueuedMessages(0);
  EXPECT_EQ(b.got.size(), 1u);
}

// A handler that posts to its own window again: one pump hands over only what was queued before it.
TEST(Messages, PumpingReturnsWhenAHandlerPostsToItself) {
  struct TEcho : TRecorder {
    using TRecorder::TRecorder;
    void WndProc(TMessage& m) override {
      TRecorder::WndProc(m);
      if (m.Msg == WM_USER) PostMessage(Handle(), WM_USER, 0, 0);
    }
  } w(nullptr);
  PostMessage(w.Handle(), WM_USER, 0, 0);
  DispatchQueuedMessages(w.Handle());
  EXPECT_EQ(w.got.size(), 1u);
  EXPECT_EQ(RemoveQueuedMessages(w.Handle(), WM_USER), 1);
}

namespace {
class TSender : public TThread {
public:
  TSender(HWND h) : TThread(false), fHandle(h) {}
  LRESULT result = 0;

protected:
  void Execute() override { result = SendMessage(fHandle, WM_USER + 9, 0, 8); }

private:
  HWND fHandle;
};
} // namespace

// The main thread waits for a worker that is inside SendMessage: the handler still runs.
TEST(Messages, SendFromAWorkerTheMainThreadWaitsFor) {
  TRecorder w(nullptr);
  auto* t = TThread::Create<TSender>(w.Handle());
  t->WaitFor();
  EXPECT_EQ(t->result, 16);
  delete t;
}

namespace {

// A worker that fails, with nobody waiting for its end.
class TFailingThread : public TThread {
public:
  TFailingThread() : TThread(true) {}
  ~TFailingThread() override { StopAndWait(); }

protected:
  void Execute() override { throw Exception(QStringLiteral("worker")); }
};

// An object whose handling of any event fails.
class TFailingReceiver : public QObject {
public:
  bool event(QEvent*) override { throw Exception(QStringLiteral("event")); }
};

} // namespace

// An exception that leaves a worker (a TThread or a thread of its own), a timer, a slot or an event goes to the
// application's handler, and the program goes on: the next one still runs.
TEST(Messages, ExceptionsLeavingWorkersTimersSlotsAndEventsReachTheHandler) {
  QStringList handled;
  const TExceptionEvent saved = Application()->OnException;
  Application()->OnException = [&](TObject*, const std::exception& e) { handled << QString::fromUtf8(e.what()); };
  TFailingThread worker;
  std::thread plain;
  TFailingReceiver receiver;
  const struct {
    const char* kind;
    std::function<void()> start;
    const char* message;
  } rows[] = {
      {"worker", [&] { worker.Start(); }, "worker"},
      {"thread of its own",
       [&] { plain = std::thread([] { RunWorker([] { throw Exception(QStringLiteral("thread")); }); }); }, "thread"},
      {"timer", [] { QTimer::singleShot(0, [] { throw Exception(QStringLiteral("timer")); }); }, "timer"},
      {"slot",
       [] {
         QMetaObject::invokeMethod(
             QCoreApplication::instance(), [] { throw std::runtime_error("slot"); }, Qt::QueuedConnection);
       },
       "slot"},
      {"event", [&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); }, "event"},
      {"not an exception", [] { QTimer::singleShot(0, [] { throw 42; }); }, "Unknown exception"},
  };
  for (const auto& r : rows) {
    handled.clear();
    r.start();
    EXPECT_TRUE(ProcessUntil([&] { return !handled.isEmpty(); })) << r.kind;
    EXPECT_EQ(handled, QStringList{QString::fromLatin1(r.message)}) << r.kind;
  }
  worker.WaitFor();
  plain.join();
  Application()->OnException = saved;
}
