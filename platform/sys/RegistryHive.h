// One hive file as this process last read it. Every change reloads the file under the lock file beside
// it, applies itself and writes the file atomically, so two writers never lose each other's values; reads
// reload the file when it changed. A damaged user hive is kept aside and started afresh; a lock that
// another process keeps is waited for a bounded time, after which the hive is read-only for the run.
// What the user must hear of goes out as a registry notice.
#pragma once

#include "platform/sys/Registry.h"
#include "platform/sys/RegistryLock.h"
#include "platform/sys/RegistryNotices.h"

#include <QMutex>
#include <cstdint>
#include <memory>
#include <sys/types.h>
#include <utility>

class THiveFile {
public:
  THiveFile(QString fileName, TRootKey root) : fFileName(std::move(fileName)), fRoot(root) {}

  // Runs f on the current contents. Throws ERegistryException when the file cannot be used.
  template <class F> auto read(F f) {
    TDeliverNotices deliver;
    QMutexLocker lock(&fMutex);
    if (!fBatchLock) prepareRead();
    return f(static_cast<const TRegHive&>(fHive));
  }

  // Runs f on the contents read afresh under the file lock and writes the result; f returns whether it
  // changed anything. False when the hive cannot be changed (the machine's, a read-only one, a folder that
  // cannot be written); throws when the file cannot be used or written.
  template <class F> bool modify(F f) {
    if (fRoot == HKEY_LOCAL_MACHINE) return false;
    TDeliverNotices deliver;
    QMutexLocker lock(&fMutex);
    if (fBatchDepth > 0) {
      if (!fBatchLock) return false;
      if (f(fHive)) fBatchChanged = true;
      return true;
    }
    THiveLock fileLock;
    if (!prepareChange(fileLock)) return false;
    TRegHive copy = fHive;
    if (f(copy)) commit(std::move(copy));
    return true;
  }

  // From BeginBatch to the matching EndBatch the lock is held and the changes stay in memory (reads see them);
  // EndBatch writes them in one replace of the file. Batches nest; the outermost writes. A batch that cannot take
  // the lock changes nothing, as a single change would not.
  void BeginBatch();
  void EndBatch();

private:
  // Declared first in read and modify: the notices go out once the locks are let go.
  struct TDeliverNotices {
    ~TDeliverNotices();
  };

  struct TStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const TStamp&) const = default;
  };

  TStamp stamp() const;
  void refresh();
  bool takeLock(THiveLock& fileLock);
  void settleDamage(bool locked);
  void prepareRead();
  bool prepareChange(THiveLock& fileLock);
  void commit(TRegHive hive);
  void cannotSave(const QString& reason);

  QString fFileName;
  TRootKey fRoot;
  QMutex fMutex;
  TRegHive fHive;
  TStamp fStamp;
  bool fLoaded = false;
  QString fDamage;              // why the file just read is damaged, until it is settled
  QString fFault;               // why the file cannot be used; it is then never overwritten
  bool fReadOnlyForRun = false; // another process kept the lock: no change waits again
  bool fToldCannotSave = false;
  int fBatchDepth = 0;
  std::unique_ptr<THiveLock> fBatchLock; // held while a batch runs
  bool fBatchChanged = false;
};

// The hive file of a root in the current environment, one object per file name.
THiveFile& HiveOf(TRootKey root);
