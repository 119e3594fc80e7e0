// The base class of the program's long-lived workers.
#pragma once

#include "platform/rtl/Threads.h"

// Starts itself once constructed unless created suspended (TThread::Create<T> completes the
// construction); can be started exactly once; its owner stops it with ShutdownThread.
class TSarnThread : public TThread {
public:
  explicit TSarnThread(bool CreateSuspended);
  // Stops the thread as ShutdownThread does. Derived members are gone by now: owners call
  // ShutdownThread before they free what Execute uses.
  ~TSarnThread() override;

  // Tells the thread to end and waits for it without a time limit, then drops its calls to the main
  // thread that have not run yet. A thread never started is ended without running. Only the first
  // call acts; never raises. Not to be called from the worker itself.
  virtual void ShutdownThread();

protected:
  bool FShutdown = false;

private:
  void Shutdown();
};
