/*
 * Implements TRegistry and TRegistryBatch over hive maps keyed by upper-cased backslash paths.
 * Each key keeps its path in the case it was given, along with its values. TRegistry holds a root,
 * an open flag and a current path, and resolves relative names against the open path. Every read
 * or change goes through the hive's read or modify callbacks. Most methods turn hive exceptions
 * into false or empty results; the typed reads and writes throw ERegistryException instead.
 */
#include "platform/sys/Registry.h"

#include "platform/sys/Environment.h"
#include "platform/sys/RegistryHive.h"

namespace {

QString cleanKey(const QString& key) {
  // Drops empty parts, so "\A\\B\" becomes "A\B", and a name of only backslashes gives the empty
  // root path.
  QStringList parts = key.split('\\', Qt::SkipEmptyParts);
  return parts.join('\\');
}

const TRegValue* findValue(const TRegHive& h, const QString& path, const QString& name) {
  auto k = h.constFind(path.toUpper());
  if (k == h.constEnd()) return nullptr;
  const int i = k->IndexOfValue(name);
  return i < 0 ? nullptr : &k->values[i];
}

// Makes the key and every parent that is missing.
TRegKey& ensureKey(TRegHive& h, const QString& path) {
  QString sofar;
  for (const QString& part : path.split('\\', Qt::SkipEmptyParts)) {
    // Visits each prefix in turn, so "A\b\C" yields "A", "A\b" and "A\b\C"; an existing key keeps
    // the case it first had.
    sofar = sofar.isEmpty() ? part : sofar + '\\' + part;
    TRegKey& k = h[sofar.toUpper()];
    if (k.path.isEmpty()) k.path = sofar;
  }
  // Overwrites the final key's stored path, so its case becomes the one given last.
  TRegKey& k = h[path.toUpper()];
  k.path = path;
  return k;
}

[[noreturn]] void notFound(const QString& name) {
  throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

QString RegistryHiveFileName(TRootKey root) {
  // HKEY_CURRENT_USER goes to the user's application-data folder; every other root goes to the
  // first system config folder.
  if (root == HKEY_CURRENT_USER) return SpecialFolderPath(CSIDL_APPDATA) + QStringLiteral("/Norvane/registry/HKCU.reg");
  return SystemConfigFolders().constFirst() + QStringLiteral("/Norvane/registry/HKLM.reg");
}

TRegistryBatch::TRegistryBatch(TRootKey root) : fHive(HiveOf(root)) {
  fHive.BeginBatch();
}

TRegistryBatch::~TRegistryBatch() {
  fHive.EndBatch();
}

void TRegistry::SetRootKey(TRootKey root) {
  CloseKey();
  fRoot = root;
}

QString TRegistry::resolve(const QString& key) const {
  // A leading backslash, or no open key, makes the name absolute; otherwise "Sub" under an open
  // "A" gives "A\Sub".
  if (key.startsWith('\\') || !fOpen) return cleanKey(key);
  return cleanKey(fPath + '\\' + key);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  const QString path = resolve(key);
  bool ok = false;
  try {
    ok = HiveOf(fRoot).modify([&](TRegHive& h) {
      // The empty path is the root, which can always be opened; the callback returns true only
      // when it created keys.
      if (h.contains(path.toUpper()) || path.isEmpty()) {
        ok = true;
        return false;
      }
      if (!canCreate) return false;
      ensureKey(h, path);
      ok = true;
      return true;
    }) && ok;
  } catch (const Exception&) {
    ok = false;
  }
  if (!ok) return false;
  fPath = path;
  fOpen = true;
  // OpenKey allows writes, while OpenKeyReadOnly and CloseKey set fReadOnly, which write and
  // DeleteValue refuse.
  fReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  const QString path = resolve(key);
  try {
    if (!path.isEmpty() && !HiveOf(fRoot).read([&](const TRegHive& h) { return h.contains(path.toUpper()); }))
      return false;
  } catch (const Exception&) {
    return false;
  }
  fPath = path;
  fOpen = true;
  fReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  fOpen = false;
  fReadOnly = true;
  fPath.clear();
}

QString TRegistry::CurrentPath() const {
  // Gives the open path with a leading backslash, e.g. "\A\B"; it is empty when no key is open.
  return fOpen ? '\\' + fPath : QString();
}

bool TRegistry::KeyExists(const QString& key) const {
  const QString path = resolve(key);
  try {
    return path.isEmpty() || HiveOf(fRoot).read([&](const TRegHive& h) { return h.contains(path.toUpper()); });
  } catch (const Exception&) {
    return false;
  }
}

bool TRegistry::ReadValue(const QString& name, TRegValue& value) const {
  if (!fOpen) return false;
  try {
    return HiveOf(fRoot).read([&](const TRegHive& h) {
      const TRegValue* v = findValue(h, fPath, name);
      if (v) value = *v;
      return v != nullptr;
    });
  } catch (const Exception&) {
    return false;
  }
}

bool TRegistry::ValueExists(const QString& name) const {
  TRegValue v;
  return ReadValue(name, v);
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
  TRegValue v;
  // A missing value and an unhandled kind both give rdUnknown.
  if (!ReadValue(name, v)) return rdUnknown;
  switch (v.kind) {
  case REG_SZ:
    return rdString;
  case REG_EXPAND_SZ:
    return rdExpandString;
  case REG_DWORD:
    return rdInteger;
  case REG_BINARY:
    return rdBinary;
  default:
    return rdUnknown;
  }
}

QStringList TRegistry::GetValueNames() const {
  if (!fOpen) return {};
  try {
    return HiveOf(fRoot).read([&](const TRegHive& h) {
      QStringList names;
      auto k = h.constFind(fPath.toUpper());
      if (k != h.constEnd())
        for (const TRegValue& v : k->values)
          names << v.name;
      return names;
    });
  } catch (const Exception&) {
    return {};
  }
}

QStringList TRegistry::GetKeyNames() const {
  if (!fOpen) return {};
  // Children are keys starting with prefix whose remainder has no backslash: under "A", "A\B"
  // gives "B" but "A\B\C" is skipped.
  const QString prefix = fPath.isEmpty() ? QString() : fPath.toUpper() + '\\';
  try {
    return HiveOf(fRoot).read([&](const TRegHive& h) {
      QStringList names;
      // lowerBound starts at the first key not below prefix, and the keys are ordered, so every
      // match follows in one run.
      for (auto k = h.lowerBound(prefix); k != h.constEnd() && k.key().startsWith(prefix); ++k) {
        // Names are cut from each key's stored path, so they keep their stored case.
        const QString rest = k->path.mid(prefix.size());
        if (!rest.isEmpty() && !rest.contains('\\')) names << rest;
      }
      return names;
    });
  } catch (const Exception&) {
    return {};
  }
}

QString TRegistry::ReadString(const QString& name) const {
  TRegValue v;
  if (!ReadValue(name, v) || (v.kind != REG_SZ && v.kind != REG_EXPAND_SZ)) notFound(name);
  return v.text;
}

int TRegistry::ReadInteger(const QString& name) const {
  TRegValue v;
  if (!ReadValue(name, v) || v.kind != REG_DWORD) notFound(name);
  // WriteInteger stores uint32_t(value), so the cast back restores negatives such as -1.
  return int(v.number);
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
  TRegValue v;
  if (!ReadValue(name, v) || v.kind != REG_BINARY) notFound(name);
  return v.bytes;
}

void TRegistry::write(TRegValue value) {
  if (!fOpen || fReadOnly) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(value.name));
  const bool ok = HiveOf(fRoot).modify([&](TRegHive& h) {
    // ensureKey recreates the open key and its parents if they were deleted after OpenKey.
    ensureKey(h, fPath).PutValue(value);
    return true;
  });
  if (!ok) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(value.name));
}

void TRegistry::WriteValue(const TRegValue& value) {
  write(value);
}

void TRegistry::WriteString(const QString& name, const QString& value) {
  write({name, REG_SZ, value, 0, {}});
}

void TRegistry::WriteExpandString(const QString& name, const QString& value) {
  write({name, REG_EXPAND_SZ, value, 0, {}});
}

void TRegistry::WriteInteger(const QString& name, int value) {
  write({name, REG_DWORD, {}, uint32_t(value), {}});
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
  write({name, REG_BINARY, {}, 0, value});
}

bool TRegistry::DeleteValue(const QString& name) {
  if (!fOpen || fReadOnly) return false;
  bool found = false;
  try {
    HiveOf(fRoot).modify([&](TRegHive& h) {
      auto k = h.find(fPath.toUpper());
      if (k == h.end()) return false;
      const int i = k->IndexOfValue(name);
      if (i < 0) return false;
      k->values.remove(i);
      found = true;
      return true;
    });
  } catch (const Exception&) {
    return false;
  }
  return found;
}

bool TRegistry::DeleteKey(const QString& key) {
  const QString path = resolve(key);
  if (path.isEmpty()) return false;
  bool found = false;
  try {
    const bool ok = HiveOf(fRoot).modify([&](TRegHive& h) {
      const QString upper = path.toUpper();
      for (auto k = h.begin(); k != h.end();) {
        // Matches the key and every key below it; the added backslash keeps "A\B" from also
        // removing "A\BC".
        if (k.key() == upper || k.key().startsWith(upper + '\\')) {
          k = h.erase(k);
          found = true;
        } else
          ++k;
      }
      return found;
    });
    return ok && found;
  } catch (const Exception&) {
    return false;
  }
}
