// The update client: the list of known updates, one worker that runs the update tasks one at a time,
// and notifications to its subscribers on the main thread.
#pragma once

#include "foundation/updatefiles/SignedUpdates.h"
#include "foundation/xml/XMLModel.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Classes.h"

#include <QMap>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

enum TThreadTask {
  ttNoTask,
  ttTerminate,
  ttIdle,
  ttCheckLocalUpdates,
  ttCheckOnlineUpdates,
  ttDownloadUpdates,
  ttCheckInitialFiles,
  ttDownloadInitialFiles
};

enum TUpdateNotify {
  unNonSpecific,
  unTaskChange,
  unListChanged,
  unCheckedLocal,
  unCheckedOnline,
  unUpdatesDownloaded,
  unInitialFilesOK,
  unInitialFilesCheckedOnline,
  unInitialFileCheck,
  unInitialFilesDownloaded,
  unProgress,
  unStateChanged,
  unDebug,
  unException
};

enum TUpdateState {
  usNotSet,
  usNoneAvailable,
  usCheckComplete,
  usDownloadComplete,
  usNoNewAvailable,
  usAvailable,
  usTerminated,
  usClose,
  usServerError,
  usServerErrorRetry,
  usElevationRequired
};

// When InstallUpdates asks "Updates ready" and whether it says that there is nothing to do.
enum TUpdatePrompt {
  upAlways,    // asks, and says when there is nothing to do
  upIfUpdates, // asks, silent when there is nothing to do
  upNever      // never asks, says when there is nothing to do
};

using TUpdateNotifyMethod = std::function<void(TUpdateNotify)>;

// "INSTALL" for the tasks of the initial download, else "UPDATE".
QString UpdateRootName(TThreadTask task);
QString ThreadTaskName(TThreadTask task);
// An "Initial<version>-<date>.upd" file of the running version lies in the folder and every file it names
// is in place with its size. Versions match by whole components ("5" matches 5.x, not 51.x).
bool CheckInitialIfComplete(const QString& folder);
// The part of a description that identifies what an update replaces: from the character before its first
// ":" to the end; the whole description when it has none.
QString DescriptionKey(const QString& description);

// What in the update needs rights this user lacks: the nearest existing folder of a FILE's or a DELETE's
// destination where entries cannot be made and removed, or the text of a COMMAND marked ELEVATED "Y...";
// empty when nothing does. The first hit, FILEs before DELETEs before COMMANDs.
QString NeedsElevation(const TXMLElement* root);

struct TAvailableUpdate {
  QString description;
  std::unique_ptr<TXML> document;
};

class TUpdate;
class TForm;
class TXlate;

class TUpdateThread : public TThread {
public:
  explicit TUpdateThread(TUpdate& owner);

  // Delivers the notification on the main thread and waits for it, unless the owner has ceased.
  void Notify(TUpdateNotify n);
  // The next task differs from none and idle.
  bool TaskPending() const;
  TThreadTask CurrentTaskOf() const;

  void CheckLocalUpdate(const QString& mode);
  // Enters the document into the list (taking it) or frees it; true when it changed and was saved.
  bool AddAvailableUpdate(std::unique_ptr<TXML>& document, const QString& mode, bool online);
  void RemoveAvailableUpdate(int index);
  void CheckOnlineUpdate(const QString& mode);
  void DownloadUpdates();

  TUpdate& u;
  // Guarded by the owner's task monitor.
  TThreadTask NextTask = ttNoTask;
  bool NextTaskUserInitiated = false;
  TThreadTask CurrentTask = ttNoTask;
  bool CurrenttaskUserInitiated = false;
  bool LoopEnded = false;

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  void runTask(TThreadTask task);
  bool fileInstalled(const TXMLElement* file, const QString& mode, const QString& updateVersion) const;
  // Fetches every file of one update; false when the run must end.
  bool downloadUpdate(TXMLElement* root, bool& success);
  // Fetches the URL into the target, continuing a partial file; stops at size bytes.
  void downloadFile(const QString& url, const QString& target, int64_t size, bool credentials, const TXMLElement* root);
};

class TUpdate : public TComponent {
public:
  explicit TUpdate(TComponent* owner);
  ~TUpdate() override;

  void CheckUpdates(bool goOnline, bool userInitiated);
  void CheckInitial();
  void DownloadUpdates(bool userInitiated, const QString& mode);
  // Hands the downloaded updates to the updater program (VelmoraUpdate beside the main program, or the
  // verified copy an update brings) and starts it, asking the user as prompt says; the boxes belong to
  // aForm when given. With restart the updater starts this program again with its command-line
  // parameters. Nothing starts when an update is not ready, when the user declines, when an update
  // needs rights the user lacks (the box names what), or when a downloaded updater fails its checks.
  // True when the updater started: the caller then closes the main window. Also kept in fCloseRequested.
  bool InstallUpdates(TUpdatePrompt prompt, bool restart, TForm* aForm);
  // The dialog's "Stop download": ends the running transfer (its partial file stays) and requests idle.
  void StopDownload();
  // Once only: no notification is delivered afterwards, and the worker is told to end.
  void Cease();
  void setTask(TThreadTask task, bool userInitiated);
  TThreadTask getTask();
  // Empties the list of known updates.
  void freeList();
  // A worker runs (busy or waiting for its next task).
  bool HasWorker();

  // Subscribers are called on the main thread, in the order they subscribed; the token removes one.
  int NotifyRequest(TUpdateNotifyMethod method);
  void NotifyRemove(int token);
  void Notify(TUpdateNotify n);

  // The list of known updates, ordered by DATE, with its counts; hold ListMonitor while reading them.
  TMonitor& ListMonitor() { return fListMonitor; }
  const std::vector<TAvailableUpdate>& AvailableUpdates() const { return fAvailableUpdates; }
  int auInstalledCount = 0, auDownloadedCount = 0, auTotalCount = 0;

  QString URLPrefix;
  QString fDownloadFolder;
  // The publisher's public key: update descriptions come signed with its private half (the installation's
  // setting, else the shipped key).
  QByteArray fPublicKey;
  // The folders that update destinations must lie in (the running program's folder by default).
  QString fProgramFolder, fDataFolder;
  TStringList ProductData; // HTTPRequest=..., pn=...
  // What updates are checked for: the two folders, the product (the program's ProductName) and the version
  // of the running program.
  TUpdateInstallation Installation() const;
  std::atomic<TUpdateState> us{usNotSet};
  std::atomic<bool> fCeased{false};
  TXlate* fXlator = nullptr; // translates the hand-over's boxes when set
  bool fCloseRequested = false;
  bool fDebug = false;
  QString fDebugString;

  // Progress of the running download, written by the worker, read after unProgress.
  std::atomic<int64_t> fCurrentFileSize{0}, fCurrentProgress{0}, fCurrentFilesSize{0}, fCurrentProgressComplete{0};
  std::atomic<int> fCurrentFileIndex{0}, fCurrentFileCount{0};
  std::atomic<int> fProgressScale{1}; // bytes per progress step of the running download (at least 1)
  QString CurrentFile() const;
  void SetCurrentFile(const QString& name);
  // The folder a download could not write to (state usElevationRequired).
  QString DeniedFolder() const;

private:
  friend class TUpdateThread;
  void threadEnded(TObject* sender);
  QString xlate(const QString& text) const;

  TMonitor fTaskMonitor; // guards the worker's task fields
  TMonitor fListMonitor; // guards the list, its documents and counts
  std::vector<TAvailableUpdate> fAvailableUpdates;
  std::unique_ptr<TUpdateThread> ut, fEnded;
  THttpAbort fAbort{false};
  mutable std::mutex fNotifyLock, fFileLock;
  QMap<int, TUpdateNotifyMethod> fNotifyList;
  int fNextToken = 1;
  QString fCurrentFile, fDeniedFolder;
};
