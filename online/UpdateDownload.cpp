// The download: fetches every file of every listed update that is neither installed nor downloaded,
// resumes partial files, verifies each by size and MD5 digest, and marks the result in the update files.
#include "foundation/log/Log.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateClient.h"
#include "online/UpdateReply.h"
#include "platform/net/URLText.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

VELMORA_EXCEPTION(EDownloadTerminated, Exception)
VELMORA_EXCEPTION(EHTTP503Exception, Exception)

const QString kDownloaded = QStringLiteral("DOWNLOADED");
const QString kInProgress = QStringLiteral("in progress");
const QString kChecking = QStringLiteral("Checking");
const QString kYes = QStringLiteral("Y");

// The file being downloaded: continues a partial file, starts again when the server sends the whole
// file, and reports progress in steps of the client's scale. A pending task or the end of the worker
// ends the transfer after the next write.
class TProgressFileSink : public THttpSink {
public:
  // The file ends at limit bytes: a server that sends more is stopped there.
  TProgressFileSink(TUpdateThread& worker, const QString& path, int64_t limit) : fWorker(worker), fLimit(limit) {
    // A partial file in a cache other users share must be this user's own, never one reached through a link.
    const int fd = OpenOwnFile(path);
    if (!fFile.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, fFile.errorString()));
    }
    fTrackedSize = fFile.size();
    fFile.seek(fTrackedSize);
  }
  int64_t StartPosition() const { return fTrackedSize; }
  bool Begin(int status) override {
    if (status == 200 && fTrackedSize > 0) { // the whole file came although a part was asked for
      fFile.resize(0);
      fFile.seek(0);
      fTrackedSize = 0;
    }
    return true;
  }
  bool Write(const char* data, size_t size) override {
    if (int64_t(size) > fLimit - fTrackedSize) {
      fOverflowed = true;
      size = size_t(std::max<int64_t>(fLimit - fTrackedSize, 0));
    }
    if (fFile.write(data, qint64(size)) != qint64(size)) {
      fWriteError = fFile.errorString();
      return false;
    }
    fTrackedSize += int64_t(size);
    const int64_t step = fTrackedSize / std::max(1, fWorker.u.fProgressScale.load());
    if (step != fLastStep) {
      fLastStep = step;
      fWorker.u.fCurrentProgress = fTrackedSize;
      fWorker.Notify(unProgress);
    }
    return !fOverflowed && !fWorker.TaskPending() && !fWorker.Terminated();
  }
  const QString& WriteError() const { return fWriteError; }
  // The server sent more than the file holds.
  bool Overflowed() const { return fOverflowed; }

private:
  TUpdateThread& fWorker;
  QFile fFile;
  const int64_t fLimit;
  bool fOverflowed = false;
  int64_t fTrackedSize = 0, fLastStep = -1;
  QString fWriteError;
};

} // namespace

void TUpdateThread::downloadFile(const QString& url, const QString& target, int64_t size, bool credentials,
                                 const TXMLElement* root) {
  THttpClient http;
  http.SetUserAgent(QStringLiteral("Mozilla/3.0 Compatible (Velmora)"));
  http.SetAbort(&u.fAbort);
  if (credentials) {
    const auto [user, password] =
        UpdateCredentials(root->GetAttribute(QStringLiteral("PRODUCT")), root->GetAttribute(QStringLiteral("VERSION")),
                          root->GetAttribute(QStringLiteral("DATE")));
    http.SetBasicCredentials(user, password);
  }
  THttpResult result;
  {
    TProgressFileSink sink(*this, target, size);
    if (sink.StartPosition() > 0) http.SetRangeFrom(sink.StartPosition());
    result = http.Get(PercentEncodeURL(url), sink);
    if (!sink.WriteError().isEmpty()) throw EWriteError(sink.WriteError());
    if (sink.Overflowed()) {
      // Not a stop: what came up to the declared size is checked as any download is.
      LogIf(llUpdates, QStringLiteral("Download stopped at the declared size of %1 bytes: %2").arg(size).arg(url));
      return;
    }
  }
  LogIf(llUpdates, QStringLiteral("HTTP Response %1").arg(result.status));
  if (result.error == THttpErrorClass::heAborted) {
    LogIf(llUpdates, QStringLiteral("Exception (IdNotConnected): %1 ").arg(result.errorText));
    throw EDownloadTerminated(QStringLiteral("EIdNotConnected"));
  }
  if (!result.Succeeded()) LogIf(llUpdates, QStringLiteral("Exception (not Id): %1").arg(result.errorText));
  if (result.status == 503) throw EHTTP503Exception(QStringLiteral("Server error - please try later"));
  if (result.status != 200 && result.status != 206 && result.status != 416) DeleteFile(target);
}

bool TUpdateThread::downloadUpdate(TXMLElement* root, bool& success) {
  const bool initial = CurrentTask == ttDownloadInitialFiles;
  const auto edit = [this](const std::function<void()>& change) {
    std::lock_guard lock(u.fListMonitor);
    change();
  };
  TXMLElement* status = nullptr;
  QList<TXMLElement*> files;
  bool skip = false;
  edit([&] {
    status = root->GetFirstElementByName(QStringLiteral("STATUS"));
    if (!status) status = root->NewElement(QStringLiteral("STATUS"));
    skip = !status->GetAttribute(QStringLiteral("INSTALLED")).isEmpty() || !status->GetAttribute(kDownloaded).isEmpty();
    if (skip) return;
    status->SetAttribute(kDownloaded, kInProgress);
    for (TXMLElement* f = root->GetFirstElementByName(QStringLiteral("FILE")); f; f = root->GetNextElementByName(f))
      files.append(f);
  });
  if (skip) return true;
  const auto setStatus = [&](const QString& value) {
    edit([&] { value.isEmpty() ? status->clearAttribute(kDownloaded) : status->SetAttribute(kDownloaded, value); });
    Notify(unProgress);
  };
  const auto endRun = [&](TUpdateState state) {
    if (state != usNotSet) {
      u.us = state;
      Notify(unStateChanged);
    }
    success = false;
    setStatus(QString());
    return false;
  };
  Notify(unProgress);
  u.fCurrentFileIndex = 0;
  u.fCurrentFileCount = int(files.size());
  u.fCurrentProgressComplete = 0;
  int64_t total = 0;
  for (const TXMLElement* f : files)
    total += UpdateFileSize(f);
  u.fCurrentFilesSize = total;
  bool allHandled = true;
  for (TXMLElement* file : files) {
    if (TaskPending() || u.us == usElevationRequired || Terminated()) {
      allHandled = false;
      break;
    }
    bool verified = false;
    ++u.fCurrentFileIndex;
    QString url, md5;
    int64_t size = 0;
    QString destination;
    edit([&] {
      url = file->GetAttribute(QStringLiteral("URL"));
      md5 = file->GetAttribute(QStringLiteral("MD5"));
      size = UpdateFileSize(file);
      destination = file->GetAttribute(QStringLiteral("DESTINATION"));
    });
    if (!url.contains(u':')) url = u.URLPrefix + url;
    QString target;
    try {
      if (md5.isEmpty()) throw EUpdatePath(QStringLiteral("Update file without digest refused: ") + url);
      if (initial) {
        target = ConfineUpdatePath(destination, u.fProgramFolder, u.fDataFolder);
      } else {
        target = UpdatePayloadPath(u.fDownloadFolder, root, url);
      }
    } catch (const EUpdatePath& refused) {
      LogIf(llUpdates, refused.Message());
      success = false;
      allHandled = false;
      break;
    }
    Notify(unProgress);
    u.SetCurrentFile(QFileInfo(target).fileName());
    u.fCurrentFileSize = size;
    u.fCurrentProgress = 0;
    const auto matches = [&] { return UpdatePayloadMatches(target, size, md5); };
    const auto markFile = [&](bool downloaded) {
      edit([&] { downloaded ? file->SetAttribute(kDownloaded, kYes) : file->clearAttribute(kDownloaded); });
    };
    if (QFileInfo(target).isFile()) {
      setStatus(kChecking);
      verified = matches();
      markFile(verified);
      if (!verified && QFileInfo(target).size() >= size) DeleteFile(target); // a smaller file is continued
    }
    if (!verified) {
      setStatus(kInProgress);
      if (!TaskPending()) {
        const QString folder = QFileInfo(target).path();
        if (!ForceDirectories(folder) || IsAccessDenied(folder, false)) {
          {
            std::lock_guard lock(u.fFileLock);
            u.fDeniedFolder = folder;
          }
          u.us = usElevationRequired;
        } else {
          // The update's own folder in a cache other users share: a link planted there would lead the download
          // into one of this user's folders.
          if (const QString why = SharedSubfolderRefusal(folder); !why.isEmpty())
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, why));
          try {
            downloadFile(url, target, size, SameOrigin(url, u.ProductData.Values(QStringLiteral("HTTPRequest"))), root);
          } catch (const EDownloadTerminated&) {
            return endRun(usTerminated);
          } catch (const EHTTP503Exception&) {
            return endRun(usServerErrorRetry);
          }
        }
      }
      // A task that came meanwhile ends the run as a stop does: the file stays for the next run.
      if (TaskPending() || Terminated()) return endRun(usNotSet);
      setStatus(kChecking);
      if (QFileInfo(target).isFile()) {
        verified = matches();
        markFile(verified);
        if (!verified) {
          DeleteFile(target);
          --u.fCurrentFileIndex;
          return endRun(usServerErrorRetry);
        }
      }
    }
    u.fCurrentProgressComplete += size;
    success = success && verified;
  }
  if (allHandled && success && !TaskPending()) {
    edit([&] {
      status->SetAttribute(kDownloaded, kYes);
      ++u.auDownloadedCount;
      TXML* document = nullptr;
      for (TAvailableUpdate& entry : u.fAvailableUpdates)
        if (UpdateRoot(*entry.document) == root) document = entry.document.get();
      if (document) SaveUpdateXML(*document);
    });
    Notify(unProgress);
  } else {
    setStatus(QString());
  }
  return true;
}

void TUpdateThread::DownloadUpdates() {
  bool success = true;
  const QString rootName = UpdateRootName(CurrentTask);
  for (size_t i = 0;; ++i) {
    TXMLElement* root = nullptr;
    {
      std::lock_guard lock(u.fListMonitor);
      if (i >= u.fAvailableUpdates.size()) break;
      root = UpdateRoot(*u.fAvailableUpdates[i].document);
    }
    if (root->Name() != rootName) continue;
    if (!downloadUpdate(root, success)) break;
  }
}
