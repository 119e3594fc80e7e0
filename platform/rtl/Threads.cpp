#include "platform/rtl/Threads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <list>
#include <memory>
#include <pthread.h>
#include <set>
#include <vector>

namespace {

// The program's first thread runs the static initialisers, so this is the main thread.
const std::thread::id gMainThreadId = std::this_thread::get_id();

struct TSyncCall {
  TSyncCall(TThread* t, TThreadMethod m, bool sync) : thread(t), method(std::move(m)), synchronous(sync) {}
  TThread* thread;
  TThreadMethod method;
  bool synchronous;
  bool done = false;
  std::exception_ptr error; // a synchronous call's exception, raised again in the worker
};
using TSyncCallPtr = std::shared_ptr<TSyncCall>;

// The calls handed to the main thread, in order. gMainWake is signalled when a call is added or a
// thread ends (main-thread and other waiters in WaitFor); gCallDone when a synchronous call is done.
std::mutex gMutex;
std::list<TSyncCallPtr> gCalls;
std::condition_variable gMainWake;
std::condition_variable gCallDone;
std::atomic<bool> gWakePosted{false};
std::function<void(std::exception_ptr)> gExceptionHandler; // set and used on the main thread

// Asks the Qt event loop to run the calls. One request is outstanding at a time.
void WakeMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || gWakePosted.exchange(true)) return;
  QMetaObject::invokeMethod(
      app,
      [] {
        gWakePosted = false;
        CheckSynchronize();
      },
      Qt::QueuedConnection);
}

void Post(const TSyncCallPtr& call) {
  {
    std::lock_guard lock(gMutex);
    gCalls.push_back(call);
  }
  gMainWake.notify_all();
  WakeMainThread();
}

// Runs one call taken off the list, on the main thread.
void RunCall(const TSyncCallPtr& call) {
  std::exception_ptr error;
  try {
    call->method();
  } catch (...) {
    error = std::current_exception();
  }
  if (call->synchronous) {
    {
      std::lock_guard lock(gMutex);
      call->error = error;
      call->done = true;
    }
    gCallDone.notify_all();
  } else if (error) {
    HandleSynchronizeException(error);
  }
}

// Takes every call that a blocked worker waits for: for each thread with a synchronous call
// pending, its calls up to its last synchronous one (its earlier queued calls must run first, in
// order). A waiting main thread runs them, so that no worker stays blocked, whichever thread the
// main thread waits for. Queued calls after them stay for the event loop. Called under gMutex.
std::list<TSyncCallPtr> TakeCallsThatBlockWorkers() {
  std::set<TThread*> blocked;
  std::vector<bool> take(gCalls.size());
  size_t i = gCalls.size();
  for (auto it = gCalls.rbegin(); it != gCalls.rend(); ++it) {
    --i;
    if ((*it)->synchronous) blocked.insert((*it)->thread);
    take[i] = blocked.count((*it)->thread) != 0;
  }
  std::list<TSyncCallPtr> taken;
  i = 0;
  for (auto it = gCalls.begin(); it != gCalls.end(); ++i) {
    if (take[i]) {
      taken.push_back(*it);
      it = gCalls.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

// The exception that ended a worker's code, for the main thread's handler.
void HandToMainThread(std::exception_ptr error) {
  TThread::Queue(nullptr, [error] { HandleSynchronizeException(error); });
}

} // namespace

bool IsMainThread() { return std::this_thread::get_id() == gMainThreadId; }

bool CheckSynchronize() {
  if (!IsMainThread()) throw EThread("CheckSynchronize called from a thread that is not the main thread");
  gWakePosted = false; // also re-arms the wake-up when a posted request was dropped with its event loop
  bool ran = false;
  for (;;) {
    TSyncCallPtr call;
    {
      std::lock_guard lock(gMutex);
      if (gCalls.empty()) break;
      call = gCalls.front();
      gCalls.pop_front();
    }
    RunCall(call);
    ran = true;
  }
  return ran;
}

void SetSynchronizeExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  gExceptionHandler = std::move(handler);
}

void HandleSynchronizeException(std::exception_ptr error) {
  if (gExceptionHandler) {
    gExceptionHandler(error);
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  } catch (...) {
    qWarning("Unknown exception in a call handed to the main thread");
  }
}

void RunWorker(const std::function<void()>& Code) {
  try {
    Code();
  } catch (...) {
    HandToMainThread(std::current_exception());
  }
}

// ---- TMonitor

void TMonitor::Enter() {
  std::unique_lock lock(fMutex);
  const auto me = std::this_thread::get_id();
  if (fOwner != me) {
    fFree.wait(lock, [&] { return fCount == 0; });
    fOwner = me;
  }
  ++fCount;
}

bool TMonitor::TryEnter() {
  std::lock_guard lock(fMutex);
  const auto me = std::this_thread::get_id();
  if (fCount != 0 && fOwner != me) return false;
  fOwner = me;
  ++fCount;
  return true;
}

void TMonitor::Exit() {
  std::unique_lock lock(fMutex);
  if (fCount == 0 || fOwner != std::this_thread::get_id()) return;
  if (--fCount == 0) {
    fOwner = {};
    lock.unlock();
    fFree.notify_one();
  }
}

bool TMonitor::Wait(uint32_t timeoutMs) {
  std::unique_lock lock(fMutex);
  const auto me = std::this_thread::get_id();
  if (fCount == 0 || fOwner != me) throw EThread("Monitor waited on without holding it");
  const int held = fCount;
  fCount = 0;
  fOwner = {};
  fFree.notify_one();
  ++fWaiters;
  bool pulsed;
  if (timeoutMs == INFINITE) {
    fPulsed.wait(lock, [&] { return fPulses > 0; });
    pulsed = true;
  } else {
    pulsed = fPulsed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return fPulses > 0; });
  }
  if (pulsed) --fPulses;
  --fWaiters;
  fFree.wait(lock, [&] { return fCount == 0; });
  fOwner = me;
  fCount = held;
  return pulsed;
}

void TMonitor::Pulse() {
  {
    std::lock_guard lock(fMutex);
    if (fPulses >= fWaiters) return;
    ++fPulses;
  }
  fPulsed.notify_all();
}

void TMonitor::PulseAll() {
  {
    std::lock_guard lock(fMutex);
    fPulses = fWaiters;
  }
  fPulsed.notify_all();
}

// ---- TThread

TThread::TThread(bool CreateSuspended) : fCreateSuspended(CreateSuspended) {}

TThread::~TThread() {
  if (fThread.joinable() && fThread.get_id() == std::this_thread::get_id()) {
    fThread.detach(); // a thread that frees itself
  } else {
    StopAndWait();
  }
  RemoveQueuedEvents(this);
}

void TThread::AfterConstruction() {
  if (!fCreateSuspended) Start();
}

void TThread::Start() {
  if (fStarted || fFinished) throw EThread("Cannot call Start on a running or suspended thread");
  fStarted = true;
  fCreateSuspended = false;
  // The new thread waits until fThread is assigned: a thread that frees itself reads it on its way out.
  std::lock_guard lock(fSleepMutex);
  fThread = std::thread([this] { Run(); });
}

void TThread::Run() {
  { std::lock_guard lock(fSleepMutex); }
  try {
    Execute();
  } catch (...) {
    fFatalException = std::current_exception();
  }
  fFinished = true;
  try {
    DoTerminate();
  } catch (...) {
    // DoTerminate routes OnTerminate's own exceptions; nothing else may end the thread function.
  }
  const bool freeIt = fFreeOnTerminate;
  {
    std::lock_guard lock(gMutex);
    fDone = true;
  }
  gMainWake.notify_all();
  if (freeIt) delete this;
}

void TThread::DoTerminate() {
  // The exception that ended a worker is its owner's to report in OnTerminate; without one, nobody would.
  if (!OnTerminate) {
    if (fFatalException) HandToMainThread(fFatalException);
    return;
  }
  Synchronize([this] {
    try {
      OnTerminate(this);
    } catch (...) {
      HandleSynchronizeException(std::current_exception());
    }
  });
}

void TThread::SetTerminatedFlag() {
  {
    std::lock_guard lock(fSleepMutex);
    fTerminated = true;
  }
  fSleepWake.notify_all();
}

void TThread::Terminate() {
  SetTerminatedFlag();
  TerminatedSet();
}

bool TThread::SleepUnlessTerminated(unsigned ms) {
  std::unique_lock lock(fSleepMutex);
  return !fSleepWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return fTerminated.load(); });
}

void TThread::Wait() {
  std::unique_lock lock(gMutex);
  if (IsMainThread()) {
    while (!fDone) {
      auto calls = TakeCallsThatBlockWorkers();
      if (calls.empty()) {
        gMainWake.wait(lock);
        continue;
      }
      lock.unlock();
      for (auto& call : calls) RunCall(call);
      lock.lock();
    }
  } else {
    gMainWake.wait(lock, [&] { return fDone; });
  }
  lock.unlock();
  if (fThread.joinable()) fThread.join();
}

int TThread::WaitFor() {
  if (!fStarted) return fReturnValue;
  if (fFreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
  if (fThread.get_id() == std::this_thread::get_id()) throw EThread("A thread cannot wait for itself");
  Wait();
  return fReturnValue;
}

void TThread::StopAndWait() {
  if (!fStarted) {
    fFinished = true;
    return;
  }
  if (fThread.get_id() == std::this_thread::get_id()) {
    SetTerminatedFlag();
    return;
  }
  if (!fThread.joinable()) return; // ended and joined before
  SetTerminatedFlag();
  Wait();
}

void TThread::Synchronize(TThread* thread, TThreadMethod method) {
  if (IsMainThread()) {
    method();
    return;
  }
  auto call = std::make_shared<TSyncCall>(thread, std::move(method), true);
  Post(call);
  std::unique_lock lock(gMutex);
  gCallDone.wait(lock, [&] { return call->done; });
  if (call->error) std::rethrow_exception(call->error);
}

void TThread::Queue(TThread* thread, TThreadMethod method) {
  if (IsMainThread()) {
    method();
    return;
  }
  Post(std::make_shared<TSyncCall>(thread, std::move(method), false));
}

void TThread::RemoveQueuedEvents(TThread* thread) {
  bool releasedWorker = false;
  {
    std::lock_guard lock(gMutex);
    for (auto it = gCalls.begin(); it != gCalls.end();) {
      if ((*it)->thread != thread) {
        ++it;
        continue;
      }
      if ((*it)->synchronous) {
        (*it)->done = true;
        releasedWorker = true;
      }
      it = gCalls.erase(it);
    }
  }
  if (releasedWorker) gCallDone.notify_all();
}

void TThread::NameThreadForDebugging(const QString& name) {
  // The system keeps 15 bytes; cut whole characters until the name fits.
  QString cut = name.left(15);
  QByteArray utf8 = cut.toUtf8();
  while (utf8.size() > 15) {
    cut.chop(1);
    utf8 = cut.toUtf8();
  }
  pthread_setname_np(pthread_self(), utf8.constData());
}
