// The registry store's file format: the registry editor's text export ("Windows Registry Editor
// Version 5.00", one "[ROOT\key]" section per key, "name"=value lines).
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>
#include <cstdint>

VELMORA_EXCEPTION(ERegistryException, Exception)

enum : int { REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };

struct TRegValue {
  QString name; // empty: the key's default value
  int kind = REG_SZ;
  QString text;        // REG_SZ, REG_EXPAND_SZ
  uint32_t number = 0; // REG_DWORD
  QByteArray bytes;    // REG_BINARY and every other kind, as stored
};

struct TRegKey {
  QString path; // below the root, folders joined by "\", without a leading one; empty for the root
  QVector<TRegValue> values;

  // The place of the value of that name (compared without regard to case), or -1.
  int IndexOfValue(const QString& name) const;
  // Replaces the value of the same name, or appends it.
  void PutValue(const TRegValue& value);
};

// Keys by their path in upper case, so that lookups ignore case while the stored names keep theirs.
using TRegHive = QMap<QString, TRegKey>;

// Largest hive file read (with ReadFileBytes); a bigger one is refused as damaged.
constexpr qint64 kMaxRegistryFileSize = 32 * 1024 * 1024;

// Parses a hive file of the root (for example "HKEY_CURRENT_USER"); raises ERegistryException naming the
// line when the text is not in the format. Sections of other roots are refused too.
TRegHive ParseRegistryFile(const QByteArray& bytes, const QString& rootName);
// The file's text for the hive, every key with its values, keys in order of their path.
QByteArray FormatRegistryFile(const TRegHive& hive, const QString& rootName);
