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
#include <sys/types.h>
#include <utility>

class THiveFile {
public:
  THiveFile(QString fileName, TRootKey root) : fFileName(std::move(fileName)), fRoot(root) {}

  // Runs f on the current contents. Throws ERegistryException when the file cannot be used.
  template <class F> auto read(F f) {
    TDeliverNotices deliver;
    QMutexLocker lock(&fMutex);
    prepareRead();
    return f(static_cast<const TRegHive&>(fHive));
  }

  // Runs f on the contents read afresh under the file lock and writes the result; f returns whether it
  // changed anything. False when the hive cannot be changed (the machine's, a read-only one, a folder that
  // cannot be written); throws when the file cannot be used or written.
  template <class F> bool modify(F f) {
    if (fRoot == HKEY_LOCAL_MACHINE) return false;
    TDeliverNotices deliver;
    QMutexLocker lock(&fMutex);
    THiveLock fileLock;
    if (!prepareChange(fileLock)) return false;
    TRegHive copy = fHive;
    if (f(copy)) commit(std::move(copy));
    return true;
  }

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
};

// The hive file of a root in the current environment, one object per file name.
THiveFile& HiveOf(TRootKey root);
