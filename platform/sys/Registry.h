// The registry: file-backed hives of keys holding named values of the kinds string, expandable string,
// 32-bit number and binary. The current user's hive is $XDG_CONFIG_HOME/Norvane/registry/HKCU.reg; the
// machine hive, <first of $XDG_CONFIG_DIRS, default /etc/xdg>/Norvane/registry/HKLM.reg, is only read.
// Every change reloads the file under a file lock, applies itself and writes the file atomically, so
// two writers never lose each other's values; reads reload the file when it changed. A damaged user hive
// is kept aside and started afresh, and a lock held too long leaves the hive read-only for the run; the
// user hears of both through the registry notices (RegistryNotices.h).
#pragma once

#include "platform/sys/RegistryFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

enum TRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The hive file of a root, from the current environment.
QString RegistryHiveFileName(TRootKey root);

class THiveFile;

// While one lives, the changes to a root's hive are kept in memory (reads see them) under the hive's lock, taken
// once, and written in one atomic replace of the file when it goes: many settings written together cost one write
// of the file. Batches nest; the outermost writes.
class TRegistryBatch {
public:
  explicit TRegistryBatch(TRootKey root = HKEY_CURRENT_USER);
  ~TRegistryBatch();
  TRegistryBatch(const TRegistryBatch&) = delete;
  TRegistryBatch& operator=(const TRegistryBatch&) = delete;

private:
  THiveFile& fHive;
};

// One open key at a time, in the manner of the system's registry class. Key paths are below the root,
// folders separated by "\"; a leading "\" is allowed. Names compare without regard to case.
class TRegistry {
public:
  explicit TRegistry(TRootKey root = HKEY_CURRENT_USER) : fRoot(root) {}

  TRootKey RootKey() const { return fRoot; }
  void SetRootKey(TRootKey root);

  // Opens a key for reading and writing; with canCreate a missing key (and its parents) is made.
  // False when the key is missing, or the hive cannot be written (the machine hive never is; nor is a hive
  // whose folder cannot be written, or that another process kept locked).
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  bool HasCurrentKey() const { return fOpen; }
  bool ReadOnly() const { return fReadOnly; }
  // The open key's path with a leading "\".
  QString CurrentPath() const;

  bool KeyExists(const QString& key) const;
  bool ValueExists(const QString& name) const;
  TRegDataType GetDataType(const QString& name) const;
  QStringList GetValueNames() const;
  QStringList GetKeyNames() const;

  // Reads raise ERegistryException when the value is missing or of another kind.
  QString ReadString(const QString& name) const; // string or expandable string
  int ReadInteger(const QString& name) const;
  QByteArray ReadBinaryData(const QString& name) const;

  // Writes raise ERegistryException when no key is open for writing or the hive cannot be written.
  void WriteString(const QString& name, const QString& value);
  void WriteExpandString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  void WriteBinaryData(const QString& name, const QByteArray& value);
  // Copies a value of any kind as it is stored.
  void WriteValue(const TRegValue& value);
  bool ReadValue(const QString& name, TRegValue& value) const;

  bool DeleteValue(const QString& name);
  // Deletes the key with everything below it.
  bool DeleteKey(const QString& key);

private:
  void write(TRegValue value);
  QString resolve(const QString& key) const;
  TRootKey fRoot;
  QString fPath;
  bool fOpen = false;
  bool fReadOnly = true;
};
