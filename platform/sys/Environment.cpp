#include "platform/sys/Environment.h"

#include "platform/sys/Installation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <strings.h>

extern char** environ;

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the default below $HOME.
QString xdgFolder(const char* variable, const char* defaultBelowHome) {
  QString v = QString::fromLocal8Bit(qgetenv(variable));
  if (v.startsWith('/')) return QDir::cleanPath(v);
  return QDir::cleanPath(QDir::homePath() + '/' + QLatin1String(defaultBelowHome));
}

QString userFolder(QStandardPaths::StandardLocation location, const char* fallbackBelowHome) {
  QString p = QStandardPaths::writableLocation(location);
  if (p.isEmpty()) p = QDir::homePath() + '/' + QLatin1String(fallbackBelowHome);
  return QDir::cleanPath(p);
}

QString tempFolder() {
  QString t = QString::fromLocal8Bit(qgetenv("TMPDIR"));
  return t.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(t);
}

void setDefault(const char* name, const QString& value) {
  if (!IsEnvironmentVariableSet(QLatin1String(name))) qputenv(name, value.toLocal8Bit());
}

// The folders behind these variables always exist on Windows; a fresh account here may not have them yet.
// Made private to the user, as the XDG base folders are.
void setDefaultFolder(const char* name, const QString& folder) {
  if (IsEnvironmentVariableSet(QLatin1String(name))) return;
  qputenv(name, folder.toLocal8Bit());
  if (QDir(folder).exists() || !QDir().mkpath(folder)) return;
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString SpecialFolderPath(int csidl) {
  switch (csidl) {
  case CSIDL_PERSONAL:
    return userFolder(QStandardPaths::DocumentsLocation, "Documents");
  case CSIDL_DESKTOPDIRECTORY:
    return userFolder(QStandardPaths::DesktopLocation, "Desktop");
  case CSIDL_APPDATA:
    return xdgFolder("XDG_CONFIG_HOME", ".config");
  case CSIDL_LOCAL_APPDATA:
    return xdgFolder("XDG_DATA_HOME", ".local/share");
  case CSIDL_COMMON_APPDATA: {
    const QString shared = SharedDataFolder();
    return shared.isEmpty() ? xdgFolder("XDG_DATA_HOME", ".local/share") : shared;
  }
  case CSIDL_MYPICTURES:
    return userFolder(QStandardPaths::PicturesLocation, "Pictures");
  case CSIDL_PROFILE:
    return QDir::cleanPath(QDir::homePath());
  default:
    return QString();
  }
}

void InitEnvironment() {
  setDefault("USERPROFILE", SpecialFolderPath(CSIDL_PROFILE));
  setDefaultFolder("APPDATA", SpecialFolderPath(CSIDL_APPDATA));
  setDefaultFolder("LOCALAPPDATA", SpecialFolderPath(CSIDL_LOCAL_APPDATA));
  setDefaultFolder("PUBLIC", SpecialFolderPath(CSIDL_LOCAL_APPDATA));
  // The shared folder exists and keeps the rights the installation gave it; the per-user one was made above.
  setDefault("ProgramData", SpecialFolderPath(CSIDL_COMMON_APPDATA));
  setDefault("TEMP", tempFolder());
  setDefault("TMP", tempFolder());
  setDefault("comspec", QStringLiteral("/bin/sh"));
}

namespace {
// The value of the variable, matched exactly first and then without regard to case; null when unset.
const char* findVariable(const QString& name) {
  if (name.isEmpty() || name.contains('=')) return nullptr;
  const QByteArray key = name.toLocal8Bit();
  if (const char* v = std::getenv(key.constData())) return v;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq && size_t(eq - *e) == size_t(key.size()) && strncasecmp(*e, key.constData(), size_t(key.size())) == 0)
      return eq + 1;
  }
  return nullptr;
}
} // namespace

QString GetEnvironmentVariable(const QString& name) {
  const char* v = findVariable(name);
  return v ? QString::fromLocal8Bit(v) : QString();
}

bool IsEnvironmentVariableSet(const QString& name) {
  return findVariable(name) != nullptr;
}

QStringList SystemConfigFolders() {
  QStringList folders;
  for (const QString& d : QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")).split(':', Qt::SkipEmptyParts))
    if (d.startsWith('/')) folders << QDir::cleanPath(d);
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  return folders;
}

QString ProgramFilePath() {
  return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}
