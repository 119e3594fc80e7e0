// TRegConfig: the program's settings as named values in one registry key per major version, with typed
// access, registered defaults, the current user's key read before the machine's, writes to the current
// user's key, the seeding of a new version's key from the others, and stored window places.
#pragma once

#include "platform/rtl/StringList.h"
#include "platform/sys/Registry.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

enum TKeyLocation { rkLocalMachine, rkCurrentUser, rkCurrentUserOrLocalMachine };

VELMORA_EXCEPTION(ERegConfigError, Exception)

// One monitor of the screen: its full bounds and its work area.
struct TMonitorInfo {
  QRect bounds;
  QRect workArea;
};

// What the component stores of a window or control: its name, bounds, and for a form whether it is maximised.
struct TControlPlace {
  QString name;
  QRect bounds;
  bool isForm = false;
  bool maximized = false;
};

class TRegConfig {
public:
  TRegConfig();
  ~TRegConfig();
  TRegConfig(const TRegConfig&) = delete;
  TRegConfig& operator=(const TRegConfig&) = delete;

  // The screen's monitors, first the primary one; the window layer installs the real list.
  static void SetMonitorSource(std::function<QVector<TMonitorInfo>()> source);

  QString Name() const { return fName; }
  void SetName(const QString& name) { fName = name; }
  // The names of the component's owner, that one's owner, and so on.
  QStringList OwnerNames() const { return fOwnerNames; }
  void SetOwnerNames(const QStringList& names) { fOwnerNames = names; }

  TKeyLocation KeyLocation() const { return fKeyLocation; }
  void SetKeyLocation(TKeyLocation location);
  QString KeyBase() const { return fKeyBase; }
  void SetKeyBase(const QString& keyBase);
  TStringList& Defaults() { return fDefaults; }
  bool PreviousVersions() const { return fPreviousVersion; }
  void SetPreviousVersions(bool on) { fPreviousVersion = on; }
  TStringList& OmitPreviousList() { return fOmitPreviousList; }

  // After the properties are set: computes the key path (and seeds a new version's key).
  void Loaded();
  void SetDefaultKeyBase();
  void CheckRegistry();
  void CloseRegistry();

  // Reads never fail: the current user's value, else the machine's, else the default's text, else "".
  QVariant GetSetting(const QString& name);
  // Writes to the current user's key: a null variant deletes, integers are 32-bit numbers, Booleans one
  // byte, everything else text. Failures are swallowed.
  void SetSetting(const QString& name, const QVariant& value);
  bool GetTruth(const QString& name);
  void SetTruth(const QString& name, bool value);
  QString GetString(const QString& name);
  void SetString(const QString& name, const QString& value);
  int GetInteger(const QString& name);
  void SetInteger(const QString& name, int value);
  QVariant GetDefault(const QString& name) const;
  void SetDefault(const QString& name, const QVariant& value);
  QVariant GetVariant(const QString& name) { return GetSetting(name); }

  // The first key's value names; raises "RegConfig: cannot open key".
  TStringList ValueNames();
  // Deletes a value of the first key and closes the keys; raises "RegConfig: cannot open key".
  bool DeleteValue(const QString& name);

  void SaveLocation(const TControlPlace& control, const QString& name);
  void SaveLocation(const TControlPlace& control) { SaveLocation(control, control.name); }
  // Moves (and with withSize sizes, and perhaps maximises) the place to the stored one, kept on a monitor.
  void RestoreLocation(TControlPlace& control, const QString& name, bool allowMaximize, bool withSize);
  void RestoreLocation(TControlPlace& control, bool allowMaximize) {
    RestoreLocation(control, control.name, allowMaximize, true);
  }
  void RestorePosition(TControlPlace& control, bool allowMaximize) {
    RestoreLocation(control, control.name, allowMaximize, false);
  }
  QRect GetLocation(const QString& name, const QRect& defaults);
  // Deletes the control's four place values; name.Maximized stays.
  void ClearLocation(const TControlPlace& control);

private:
  bool readValue(const TRegistry& key, const QString& name, QVariant& value) const;
  QRect storedRect(const QString& name, const QRect& defaults);
  void copyPreviousVersions(const QString& base, const QString& target, const QStringList& subkeys);

  QString fName;
  QStringList fOwnerNames;
  TKeyLocation fKeyLocation = rkCurrentUserOrLocalMachine;
  QString fKeyBase;
  TStringList fDefaults;
  bool fPreviousVersion = false;
  TStringList fOmitPreviousList;
  std::unique_ptr<TRegistry> aRegistry, bRegistry;
};
