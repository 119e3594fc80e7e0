// Points the home, XDG and Windows-style folders of the process at a fresh temporary folder for the
// life of a test, so that no test reads or writes the user's own settings, desktop or logs.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <ostream>
#include <string>

class TempHome {
public:
  TempHome() {
    root = dir.path();
    for (const char* sub : {"home", "home/Desktop", "config", "data", "xdg", "tmp"})
      QDir(root).mkpath(sub);
    set("HOME", root + "/home");
    set("XDG_CONFIG_HOME", root + "/config");
    set("XDG_DATA_HOME", root + "/data");
    set("XDG_CONFIG_DIRS", root + "/xdg");
    set("TMPDIR", root + "/tmp");
    // The user folders (desktop, documents) follow $HOME when user-dirs.dirs does not name them.
    for (const char* name : {"USERPROFILE", "APPDATA", "LOCALAPPDATA", "ProgramData", "PUBLIC", "TEMP", "TMP"})
      unset(name);
  }
  ~TempHome() {
    for (const auto& [name, value] : saved) {
      if (value)
        qputenv(name.c_str(), *value);
      else
        qunsetenv(name.c_str());
    }
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  QString path(const QString& sub) const { return root + '/' + sub; }

  void set(const char* name, const QString& value) {
    remember(name);
    qputenv(name, value.toLocal8Bit());
  }
  void unset(const char* name) {
    remember(name);
    qunsetenv(name);
  }

  QTemporaryDir dir;
  QString root;

private:
  void remember(const char* name) {
    if (saved.count(name)) return;
    saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
  }
  std::map<std::string, std::optional<QByteArray>> saved;
};

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
