/*
 * Ends a worker once: ShutdownThread asks a started, unfinished thread to terminate, then Shutdown
 * waits and removes events queued for it.
 */
#include "foundation/threads/SarnThread.h"

TSarnThread::TSarnThread(bool CreateSuspended) : TThread(CreateSuspended) {}

TSarnThread::~TSarnThread() {
  Shutdown();
}

void TSarnThread::ShutdownThread() {
  if (!FShutdown && Started() && !Finished()) Terminate();
  Shutdown();
}

void TSarnThread::Shutdown() {
  if (FShutdown) return;
  FShutdown = true;
  StopAndWait();
  RemoveQueuedEvents(this);
}
