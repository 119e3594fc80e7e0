/*
 * Keeps one hive file's contents in memory and keeps them in step with the file. refresh reloads
 * whenever the file's stamp changes and sorts failures into damage (bad or oversized content) and
 * fault (the file cannot be opened). Reads go through prepareRead. Changes go through
 * prepareChange, which refreshes under the lock file, and then through commit, which writes
 * atomically and records the new stamp so the process does not reread its own write. Notices are
 * queued while the mutex is held and delivered once it is released.
 */
#include "platform/sys/RegistryHive.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

const char* rootName(TRootKey root) {
  return root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

QString unusableText(const QString& fileName, const QString& reason) {
  return QStringLiteral("The settings file %1 cannot be read:\r\n%2\r\n\r\nThe settings start from their defaults, and "
                        "changes made in this run are not saved.")
      .arg(fileName, reason);
}

} // namespace

THiveFile::TDeliverNotices::~TDeliverNotices() {
  try {
    DeliverRegistryNotices();
  } catch (...) {
    // A receiver that fails must not turn a registry call into a crash.
  }
}

// A missing file gives the empty stamp, so two checks of a missing file compare equal and cause no
// reload.
THiveFile::TStamp THiveFile::stamp() const {
  struct stat st;
  if (::stat(QFile::encodeName(fFileName).constData(), &st) != 0) return {};
  return {true, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void THiveFile::refresh() {
  const TStamp now = stamp();
  // When fLoaded is false, the file is reread even if its stamp is unchanged.
  if (fLoaded && now == fStamp) return;
  fLoaded = true;
  fStamp = now;
  fHive.clear();
  fDamage.clear();
  fFault.clear();
  // A missing file is an empty hive with no fault.
  if (!now.exists) return;
  try {
    fHive = ParseRegistryFile(ReadFileBytes(fFileName, kMaxRegistryFileSize), rootName(fRoot));
  } catch (const ERegistryException& e) {
    fDamage = e.Message();
  } catch (const EReadError& e) { // larger than the limit
    fDamage = e.Message();
  } catch (const EStreamError& e) { // cannot be opened
    fFault = e.Message();
    // Only the user hive queues a notice here; the machine hive's fault is only thrown.
    if (fRoot == HKEY_CURRENT_USER)
      QueueRegistryNotice(QStringLiteral("Settings file cannot be read"), unusableText(fFileName, e.Message()));
  }
}

// Once the hive is read-only for the run, no change waits for the lock again. The user hive's
// folder is made private before the lock file is made in it.
bool THiveFile::takeLock(THiveLock& fileLock) {
  if (fReadOnlyForRun) return false;
  if (fRoot == HKEY_CURRENT_USER) ForcePrivateDirectories(ExtractFilePath(fFileName));
  switch (fileLock.Take(fFileName + QStringLiteral(".lock"))) {
  case THiveLock::hlTaken:
    return true;
  case THiveLock::hlHeld:
    fReadOnlyForRun = true;
    QueueRegistryNotice(QStringLiteral("Settings are read-only"),
                        QStringLiteral("Another program keeps the settings file %1 locked (%2).\r\n\r\nThe settings "
                                       "are read as they are, but changes made in this run are not saved.")
                            .arg(fFileName, fFileName + QStringLiteral(".lock")));
    return false;
  // cannotSave tells the user only once per run.
  case THiveLock::hlFailed:
    cannotSave(fileLock.Error());
    return false;
  }
  return false;
}

// A damaged user hive is renamed with a time stamp under the lock, so no change can destroy it, and the
// hive starts empty; without the lock it stays where it is, unused and untouched.
void THiveFile::settleDamage(bool locked) {
  // The machine hive is never renamed; its damage becomes a fault that names the file. The kept
  // copy is named like HKCU.reg.yyyyMMdd-HHmmss.damaged.
  if (fDamage.isEmpty()) return;
  const QString reason = std::exchange(fDamage, QString());
  if (fRoot == HKEY_LOCAL_MACHINE) {
    fFault = reason + QStringLiteral(" [") + fFileName + ']';
    return;
  }
  const QString kept = fFileName + '.' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                       QStringLiteral(".damaged");
  if (locked && std::rename(QFile::encodeName(fFileName).constData(), QFile::encodeName(kept).constData()) == 0) {
    // The file is now gone, so its stamp is the missing one, and fHive is already empty from
    // refresh.
    fStamp = stamp();
    QueueRegistryNotice(QStringLiteral("Settings file damaged"),
                        QStringLiteral("The settings file %1 cannot be read:\r\n%2\r\n\r\nIt has been kept as %3 and "
                                       "the settings start again from their defaults.")
                            .arg(fFileName, reason, kept));
    return;
  }
  // A fault makes every later read and change throw, and the file is never written over.
  fFault = reason;
  QueueRegistryNotice(QStringLiteral("Settings file cannot be read"), unusableText(fFileName, reason));
}

// The lock is taken only when damage is found. The machine hive's damage is settled without it.
void THiveFile::prepareRead() {
  refresh();
  if (!fDamage.isEmpty()) {
    THiveLock fileLock;
    if (fRoot == HKEY_CURRENT_USER && takeLock(fileLock)) refresh(); // another process may have mended it
    settleDamage(fileLock.Taken());
  }
  if (!fFault.isEmpty()) throw ERegistryException(fFault);
}

// Refreshing under the lock lets the change apply to the latest contents of the file. A throw here
// releases the lock through the caller's THiveLock.
bool THiveFile::prepareChange(THiveLock& fileLock) {
  if (!takeLock(fileLock)) return false;
  refresh();
  settleDamage(true);
  if (!fFault.isEmpty()) throw ERegistryException(fFault);
  return true;
}

// fHive is replaced only after the write succeeds, so after a failed write the memory still
// matches the file.
void THiveFile::commit(TRegHive hive) {
  try {
    // The user's settings name patients (session files, report settings): they are the user's alone.
    WriteFileAtomic(fFileName, FormatRegistryFile(hive, rootName(fRoot)),
                    fRoot == HKEY_CURRENT_USER ? TFileAccess::UserOnly : TFileAccess::AsBefore);
  } catch (const EStreamError& e) {
    cannotSave(e.Message());
    throw;
  }
  fHive = std::move(hive);
  fStamp = stamp();
}

// The depth also counts for the machine hive, so EndBatch stays balanced. If taking the lock
// fails, fBatchLock stays null and modify returns false for the rest of the batch.
void THiveFile::BeginBatch() {
  TDeliverNotices deliver;
  QMutexLocker lock(&fMutex);
  if (fBatchDepth++ > 0 || fRoot == HKEY_LOCAL_MACHINE) return;
  auto fileLock = std::make_unique<THiveLock>();
  try {
    if (prepareChange(*fileLock)) fBatchLock = std::move(fileLock);
  } catch (const ERegistryException&) {
    // a file that cannot be used: the batch's changes are refused, as each would be
  }
  fBatchChanged = false;
}

// An EndBatch without a matching BeginBatch is ignored. The lock moves to a local, so it is
// released after the write. A batch that changed nothing writes nothing.
void THiveFile::EndBatch() {
  TDeliverNotices deliver;
  QMutexLocker lock(&fMutex);
  if (fBatchDepth == 0 || --fBatchDepth > 0) return;
  const std::unique_ptr<THiveLock> fileLock = std::move(fBatchLock);
  if (!fileLock || !std::exchange(fBatchChanged, false)) return;
  try {
    commit(fHive);
  } catch (const EStreamError&) {
    // Told as a notice; what was not saved is read from the file again.
    fLoaded = false;
  }
}

void THiveFile::cannotSave(const QString& reason) {
  if (std::exchange(fToldCannotSave, true)) return;
  QueueRegistryNotice(QStringLiteral("Settings cannot be saved"),
                      QStringLiteral("The settings cannot be saved in %1:\r\n%2\r\n\r\nChanges made to the settings "
                                     "are not kept while this lasts.")
                          .arg(fFileName, reason));
}

// The name is worked out from the environment on each call, so a changed environment gives another
// object. The objects live to the end of the process.
THiveFile& HiveOf(TRootKey root) {
  static QMutex mutex;
  static std::map<QString, std::unique_ptr<THiveFile>> files;
  const QString name = RegistryHiveFileName(root);
  QMutexLocker lock(&mutex);
  auto& h = files[name];
  if (!h) h = std::make_unique<THiveFile>(name, root);
  return *h;
}
