/*
 * Runs the control side of updating: TUpdate owns one worker thread, hands it tasks through
 * setTask and fans notifications out to subscribers. A task goes to the running worker under
 * fTaskMonitor while its loop has not ended; otherwise a new worker starts and the old one waits
 * in fEnded until it is freed. Cease is one-way: after it no worker starts and no notification is
 * delivered. The list of available updates is guarded by fListMonitor, the current file and the
 * denied folder by fFileLock.
 */
#include "online/UpdateClient.h"

#include "foundation/trace/StackTrace.h"
#include "foundation/updatefiles/UpdateSignature.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/sys/Environment.h"

#include <QFileInfo>

// Both initial-file tasks use INSTALL; every other task uses UPDATE.
QString UpdateRootName(TThreadTask task) {
  return task == ttCheckInitialFiles || task == ttDownloadInitialFiles ? QStringLiteral("INSTALL")
                                                                       : QStringLiteral("UPDATE");
}

QString ThreadTaskName(TThreadTask task) {
  static const char* const kNames[] = {"ttNoTask",
                                       "ttTerminate",
                                       "ttIdle",
                                       "ttCheckLocalUpdates",
                                       "ttCheckOnlineUpdates",
                                       "ttDownloadUpdates",
                                       "ttCheckInitialFiles",
                                       "ttDownloadInitialFiles"};
  // The names are looked up by the task's value, in the order listed.
  return QString::fromLatin1(kNames[task]);
}

TUpdate::TUpdate(TComponent* owner) : TComponent(owner) {
  // Downloads go under the common application data folder; the program folder is the folder of the
  // running executable.
  fDownloadFolder = GetSpecialFolderPath(CSIDL_COMMON_APPDATA) + QStringLiteral("/Velmora/Updates");
  fProgramFolder = QFileInfo(ProgramFilePath()).path();
  fPublicKey = UpdatePublicKey();
}

TUpdate::~TUpdate() {
  if (ut) {
    // Delivery stops first, fAbort then ends any transfer, and the worker is waited for before the
    // threads, the list and the subscribers are freed.
    Cease();
    fAbort = true;
    TUpdateThread* worker = ut.get();
    worker->Terminate();
    worker->WaitFor(); // its end handler may move it to fEnded meanwhile
  }
  ut.reset();
  fEnded.reset();
  freeList();
  std::lock_guard lock(fNotifyLock);
  fNotifyList.clear();
}

TUpdateInstallation TUpdate::Installation() const {
  return {fProgramFolder, fDataFolder, GetVersionInfoString(QStringLiteral("ProductName")),
          GetProgramVersion(QStringLiteral("1111"), true)};
}

void TUpdate::CheckUpdates(bool goOnline, bool userInitiated) {
  setTask(goOnline ? ttCheckOnlineUpdates : ttCheckLocalUpdates, userInitiated);
}

void TUpdate::CheckInitial() {
  setTask(ttCheckInitialFiles, false);
}

void TUpdate::DownloadUpdates(bool, const QString& mode) {
  setTask(mode == QStringLiteral("I") ? ttDownloadInitialFiles : ttDownloadUpdates, false);
}

void TUpdate::StopDownload() {
  fAbort = true;
  setTask(ttIdle, false);
}

void TUpdate::Cease() {
  // exchange lets only the first call act.
  if (fCeased.exchange(true)) return;
  if (ut) TThread::RemoveQueuedEvents(ut.get());
  setTask(ttTerminate, false);
}

void TUpdate::setTask(TThreadTask task, bool userInitiated) {
  {
    std::lock_guard lock(fTaskMonitor);
    // A worker whose loop still runs takes the task as NextTask and is woken; of two quick calls,
    // the later overwrites the earlier.
    if (ut && !ut->LoopEnded) {
      ut->NextTask = task;
      ut->NextTaskUserInitiated = userInitiated;
      fTaskMonitor.PulseAll();
      return;
    }
  }
  // Without a live loop, a terminate request needs no new worker, and after Cease none is started.
  if (task == ttTerminate || fCeased) return;
  if (ut) { // a worker on its way out: keep it until it has ended
    fEnded = std::move(ut);
  }
  ut = std::make_unique<TUpdateThread>(*this);
  ut->NextTask = task;
  ut->NextTaskUserInitiated = userInitiated;
  ut->OnTerminate = [this](TObject* sender) { threadEnded(sender); };
  ut->Start();
}

TThreadTask TUpdate::getTask() {
  std::lock_guard lock(fTaskMonitor);
  // Gives ttNoTask when no worker loop runs.
  return ut && !ut->LoopEnded ? ut->CurrentTask : ttNoTask;
}

bool TUpdate::HasWorker() {
  std::lock_guard lock(fTaskMonitor);
  return ut && !ut->LoopEnded;
}

int TUpdate::NotifyRequest(TUpdateNotifyMethod method) {
  std::lock_guard lock(fNotifyLock);
  fNotifyList.insert(fNextToken, std::move(method));
  // Tokens count up from fNextToken; NotifyRemove with the returned token takes the method off.
  return fNextToken++;
}

void TUpdate::NotifyRemove(int token) {
  std::lock_guard lock(fNotifyLock);
  fNotifyList.remove(token);
}

void TUpdate::Notify(TUpdateNotify n) {
  if (fCeased) return;
  // Subscribers are copied under fNotifyLock and run after it is released, and fCeased is checked
  // again before each call.
  QList<TUpdateNotifyMethod> subscribers;
  {
    std::lock_guard lock(fNotifyLock);
    subscribers = fNotifyList.values();
  }
  for (const TUpdateNotifyMethod& method : subscribers) {
    if (fCeased) return;
    method(n);
  }
  // A usClose state ends the worker once every subscriber has been told.
  if (us == usClose) setTask(ttTerminate, false);
}

QString TUpdate::CurrentFile() const {
  std::lock_guard lock(fFileLock);
  return fCurrentFile;
}

void TUpdate::SetCurrentFile(const QString& name) {
  std::lock_guard lock(fFileLock);
  fCurrentFile = name;
}

QString TUpdate::DeniedFolder() const {
  std::lock_guard lock(fFileLock);
  return fDeniedFolder;
}

void TUpdate::threadEnded(TObject* sender) {
  auto* worker = static_cast<TUpdateThread*>(sender);
  std::exception_ptr error = worker->FatalException();
  // Only the current worker is parked; the one parked before it is freed when older goes out of
  // scope at the end of this block.
  if (worker == ut.get()) {
    std::unique_ptr<TUpdateThread> older = std::move(fEnded);
    fEnded = std::move(ut);
  }
  // After Cease a worker's error is dropped; otherwise it is raised again with the name of the
  // task it was running.
  if (!error || fCeased) return;
  throw Exception(QStringLiteral("TUpdateThread Exception: ") + ThreadTaskName(worker->CurrentTask) +
                  QStringLiteral("\r\n") + ExceptionReport(error));
}

void TUpdate::freeList() {
  std::lock_guard lock(fListMonitor);
  fAvailableUpdates.clear();
  // The counters are reset together with the list.
  auInstalledCount = auDownloadedCount = auTotalCount = 0;
}
