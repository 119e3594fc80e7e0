// Worker threads and monitors.
//
// TThread runs Execute on its own std::thread. Construction is two-phase: a constructor never starts
// the thread (the object is not complete yet); AfterConstruction starts a thread that was not created
// suspended, and Start starts one that was. TThread::Create<T>(...) does both steps.
//
// Calls handed to the main thread (Synchronize, Queue, OnTerminate) wait in one process-wide list.
// The main thread runs them from the Qt event loop when an application object exists, and whenever
// CheckSynchronize is called, so they also work without an event loop. A main-thread WaitFor keeps
// running the calls that workers are blocked in (Synchronize, with the queued calls before them),
// so a worker blocked in Synchronize cannot deadlock its owner.
// Threads are never killed: Terminate only sets a flag the worker tests.
#pragma once

#include "platform/rtl/Objects.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

VELMORA_EXCEPTION(EThread, Exception)

using TThreadMethod = std::function<void()>;

// True on the thread that started the program.
bool IsMainThread();

// Runs the calls that worker threads handed to the main thread, in the order they were handed over.
// Main thread only (raises EThread elsewhere). Returns whether any call ran.
bool CheckSynchronize();

// Where an exception raised by a main-thread call goes (a queued call, an OnTerminate handler):
// the application installs its handler; without one the message is written as a warning.
// A Synchronize call's exception goes back to the worker that called it instead.
void SetSynchronizeExceptionHandler(std::function<void(std::exception_ptr)> handler);
void HandleSynchronizeException(std::exception_ptr error);
// Runs a worker's code on a thread that is no TThread (a socket server's, a pool's): an exception that leaves it
// is handed to the main thread's handler, as a TThread's is.
void RunWorker(const std::function<void()>& Code);

// A recursive lock with wait and pulse. Wait releases every level the caller holds and takes them
// all again before it returns. Meets BasicLockable, so std::lock_guard and std::unique_lock serve.
class TMonitor {
public:
  void Enter();
  bool TryEnter();
  void Exit();
  // The caller must hold the monitor. False when the time (milliseconds; INFINITE for no limit) ran out
  // without a pulse.
  bool Wait(uint32_t timeoutMs = INFINITE);
  void Pulse();    // wakes one waiter
  void PulseAll(); // wakes every waiter

  void lock() { Enter(); }
  void unlock() { Exit(); }

private:
  std::mutex fMutex;
  std::condition_variable fFree;
  std::condition_variable fPulsed;
  std::thread::id fOwner;
  int fCount = 0;
  int fWaiters = 0;
  int fPulses = 0;
};

class TThread : public TObject {
public:
  explicit TThread(bool CreateSuspended);
  // A thread still running is told to end and waited for. By then the derived part is gone, so the
  // owner must stop the thread before it frees anything Execute uses.
  virtual ~TThread();

  // Constructs a thread and completes its construction (starting it unless created suspended).
  template <class T, class... Args> static T* Create(Args&&... args) {
    T* thread = new T(std::forward<Args>(args)...);
    thread->AfterConstruction();
    return thread;
  }

  // Starts the thread when it was not created suspended.
  virtual void AfterConstruction();
  // Raises EThread "Cannot call Start on a running or suspended thread" on a started or ended thread.
  void Start();
  // Tells the thread to end: sets Terminated, wakes SleepUnlessTerminated, calls TerminatedSet.
  void Terminate();
  // Waits until the thread has ended (its OnTerminate included) and returns ReturnValue. On the main
  // thread it keeps running the calls workers are blocked in. Returns at once for a thread never started.
  int WaitFor();

  bool Terminated() const { return fTerminated.load(); }
  bool Started() const { return fStarted; }
  bool Finished() const { return fFinished.load(); }
  bool FreeOnTerminate() const { return fFreeOnTerminate.load(); }
  void SetFreeOnTerminate(bool value) { fFreeOnTerminate = value; }
  int ReturnValue() const { return fReturnValue; }
  // The exception that ended Execute, or null. Read it after the thread ended (in OnTerminate).
  std::exception_ptr FatalException() const { return fFatalException; }
  // Runs on the main thread when Execute has returned, with the thread as Sender; set it before
  // the thread starts. A thread without one hands the exception that ended Execute to the main
  // thread's handler (HandleSynchronizeException).
  TNotifyEvent OnTerminate;

  // Runs method on the main thread and blocks until it ran there; its exception is raised here.
  // On the main thread it runs at once. thread may be null (a caller that is not a TThread).
  static void Synchronize(TThread* thread, TThreadMethod method);
  // Hands method to the main thread without waiting. On the main thread it runs at once.
  static void Queue(TThread* thread, TThreadMethod method);
  // Drops the calls of thread that the main thread has not run yet (a blocked Synchronize returns).
  static void RemoveQueuedEvents(TThread* thread);
  // Names the calling thread for debuggers and tools (cut to the system's 15 characters). Naming
  // the main thread renames the process as ps and top show it.
  static void NameThreadForDebugging(const QString& name);

protected:
  virtual void Execute() = 0;
  // Called by Terminate after the flag is set (not on destruction): wake what the worker waits on.
  virtual void TerminatedSet() {}
  // Runs OnTerminate on the main thread.
  virtual void DoTerminate();

  void Synchronize(TThreadMethod method) { Synchronize(this, std::move(method)); }
  void Queue(TThreadMethod method) { Queue(this, std::move(method)); }
  void SetReturnValue(int value) { fReturnValue = value; }
  // Sleeps up to ms; returns early (false) once the thread is told to end, else true.
  bool SleepUnlessTerminated(unsigned ms);

  // Ends the thread without calling a virtual method: marks a never-started thread as ended, or tells
  // a running one to end and waits for it. Used by destructors and shutdown paths.
  void StopAndWait();

private:
  void Run();
  void SetTerminatedFlag();
  void Wait();

  bool fCreateSuspended;
  bool fStarted = false;
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fFinished{false};
  std::atomic<bool> fFreeOnTerminate{false};
  bool fDone = false; // the thread function has ended; guarded by the hand-over list's lock
  int fReturnValue = 0;
  std::exception_ptr fFatalException;
  std::thread fThread;
  std::mutex fSleepMutex;
  std::condition_variable fSleepWake;
};
