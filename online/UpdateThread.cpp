// The update worker: takes the newest request, runs it, reports, and waits for the next.
#include "foundation/log/Log.h"
#include "online/UpdateClient.h"

namespace {

// Upper bound of an idle wait: without a pulse the worker still wakes every 3 seconds to look at
// Terminated and NextTask again.
constexpr uint32_t kIdleWaitMs = 3000;

bool IsServerError(TUpdateState s) {
  return s == usServerError || s == usServerErrorRetry;
}

} // namespace

TUpdateThread::TUpdateThread(TUpdate& owner) : TThread(true), u(owner) {}

// The flag is read again inside the closure because the owner may cease between queueing and
// running it.
void TUpdateThread::Notify(TUpdateNotify n) {
  if (u.fCeased) return;
  Synchronize([this, n] {
    if (!u.fCeased) u.Notify(n);
  });
}

bool TUpdateThread::TaskPending() const {
  std::lock_guard lock(u.fTaskMonitor);
  // ttIdle is not a pending request: it only marks that nothing follows.
  return NextTask != ttNoTask && NextTask != ttIdle;
}

TThreadTask TUpdateThread::CurrentTaskOf() const {
  std::lock_guard lock(u.fTaskMonitor);
  return CurrentTask;
}

void TUpdateThread::TerminatedSet() {
  std::lock_guard lock(u.fTaskMonitor);
  // Wakes the idle Wait in Execute at once, so termination does not wait out kIdleWaitMs.
  u.fTaskMonitor.PulseAll();
}

void TUpdateThread::Execute() {
  NameThreadForDebugging(QStringLiteral("UpdateThread"));
  LogIf(llUpdates, QStringLiteral("Executing UpdateThread"));
  // The guard runs on every way out of the loop, an exception included, so the owner always ends
  // up in usTerminated with LoopEnded set.
  struct TEnd {
    TUpdateThread& t;
    ~TEnd() {
      std::lock_guard lock(t.u.fTaskMonitor);
      t.LoopEnded = true;
      t.u.us = usTerminated;
    }
  } end{*this};
  for (;;) {
    TThreadTask task = ttNoTask;
    bool idleAgain = false;
    {
      std::lock_guard lock(u.fTaskMonitor);
      // Termination takes the single request slot, overriding any request waiting there.
      if (Terminated()) NextTask = ttTerminate;
      if (NextTask == ttNoTask) {
        // True only on the first pass after a task, so unTaskChange goes out once per return to
        // idle rather than every 3 seconds.
        idleAgain = CurrentTask != ttNoTask;
        CurrentTask = ttNoTask;
        CurrenttaskUserInitiated = false;
      } else {
        // NextTask is one slot, cleared as it is taken: a request made while this task runs is
        // seen on the next pass, and a newer request replaces an older one.
        task = CurrentTask = NextTask;
        CurrenttaskUserInitiated = NextTaskUserInitiated;
        NextTask = ttNoTask;
        NextTaskUserInitiated = false;
      }
    }
    if (task == ttNoTask) {
      if (idleAgain) Notify(unTaskChange);
      std::lock_guard lock(u.fTaskMonitor);
      // NextTask is checked under the lock before waiting, so a request set since the first locked
      // block is not slept on.
      if (NextTask == ttNoTask && !Terminated()) u.fTaskMonitor.Wait(kIdleWaitMs);
      continue;
    }
    if (task == ttTerminate) return;
    Notify(unTaskChange);
    // Cleared before each task, so an abort aimed at the previous task does not stop this one.
    u.fAbort = false;
    runTask(task);
  }
}

void TUpdateThread::runTask(TThreadTask task) {
  // A follow-up task is set only when no request is waiting: a request of the user is never dropped.
  const auto follow = [this](TThreadTask next, bool userInitiated = false) {
    std::lock_guard lock(u.fTaskMonitor);
    if (NextTask != ttNoTask) return;
    NextTask = next;
    NextTaskUserInitiated = userInitiated;
  };
  // A queued ttIdle or ttTerminate means the task failed or the worker ends, and the success
  // notifications are then held back.
  const auto nextIsEndOrIdle = [this] {
    std::lock_guard lock(u.fTaskMonitor);
    return NextTask == ttTerminate || NextTask == ttIdle;
  };
  const auto report = [this, &follow](const std::exception& e) {
    follow(ttIdle);
    u.fDebugString = QString::fromUtf8(e.what());
    Notify(unException);
  };
  switch (task) {
  case ttNoTask:
  case ttTerminate:
  case ttIdle:
    break;
  case ttCheckLocalUpdates:
    try {
      CheckLocalUpdate(QStringLiteral("U"));
    } catch (const std::exception&) {
    }
    if (!Terminated() && !nextIsEndOrIdle()) Notify(unCheckedLocal);
    break;
  case ttCheckOnlineUpdates:
    try {
      // The online check is preceded by a local check whose failure is ignored.
      CheckLocalUpdate(QStringLiteral("U"));
    } catch (const std::exception&) {
    }
    try {
      CheckOnlineUpdate(QStringLiteral("U"));
    } catch (const std::exception& e) {
      LogIf(llUpdates, QStringLiteral("CheckOnlineUpdate failed: ") + QString::fromUtf8(e.what()));
      // On failure ttIdle is queued, and that holds back unCheckedOnline below unless a request
      // was already waiting.
      follow(ttIdle);
    }
    if (!nextIsEndOrIdle() && !IsServerError(u.us)) Notify(unCheckedOnline);
    break;
  case ttDownloadUpdates: {
    const TUpdateState s = u.us;
    // Nothing to download goes idle, and a completed check downloads and then rechecks locally.
    // Any other state turns the request into an online check that keeps the user flag.
    if (s == usNoneAvailable || s == usNoNewAvailable) {
      follow(ttIdle);
    } else if (s == usCheckComplete) {
      try {
        DownloadUpdates();
      } catch (const std::exception& e) {
        LogIf(llUpdates, QStringLiteral("DownloadUpdates failed: ") + QString::fromUtf8(e.what()));
      }
      try {
        CheckLocalUpdate(QStringLiteral("U"));
      } catch (const std::exception&) {
      }
      // Held back when a new request already waits or the state is a server error.
      if (!TaskPending() && !IsServerError(u.us)) Notify(unUpdatesDownloaded);
    } else {
      follow(ttCheckOnlineUpdates, CurrenttaskUserInitiated);
    }
    break;
  }
  case ttCheckInitialFiles:
    Notify(unProgress);
    try {
      // Already complete files need no online check; otherwise the "I" check runs and the test is
      // repeated. Once complete, the worker ends.
      if (CheckInitialIfComplete(u.fDownloadFolder)) {
        Notify(unInitialFilesOK);
      } else {
        CheckOnlineUpdate(QStringLiteral("I"));
        if (CheckInitialIfComplete(u.fDownloadFolder)) {
          Notify(unInitialFilesOK);
          follow(ttTerminate);
        }
      }
    } catch (const std::exception& e) {
      report(e);
    }
    // Also sent after the first test succeeded. It is not sent after the second test succeeds
    // (ttTerminate is queued) or after an exception (ttIdle is queued).
    if (!nextIsEndOrIdle() && !IsServerError(u.us)) Notify(unInitialFilesCheckedOnline);
    break;
  case ttDownloadInitialFiles:
    try {
      DownloadUpdates();
    } catch (const std::exception& e) {
      report(e);
    }
    if (!TaskPending() && !IsServerError(u.us)) Notify(unInitialFilesDownloaded);
    // The worker ends after the initial download, unless another request is already waiting.
    follow(ttTerminate);
    break;
  }
}
