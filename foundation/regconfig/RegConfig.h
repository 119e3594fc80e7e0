// TRegConfig: the program's settings as named values in one registry key per major version, with typed
// access, registered defaults, the current user's key read before the machine's, writes to the current
// user's key, the seeding of a new version's key from the others, and stored window places.
#pragma once

#include "platform/rtl/StringList.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Classes.h"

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

class TControl;

class TRegConfig : public TComponent {
public:
  // With an owner, the key path is computed at once (and again in Loaded).
  explicit TRegConfig(TComponent* AOwner = nullptr);
  ~TRegConfig() override;

  // The screen's monitors, first the primary one. Without a source, the screen's own; tests set others.
  static void SetMonitorSource(std::function<QVector<TMonitorInfo>()> source);

  TKeyLocation KeyLocation() const { return fKeyLocation; }
  void SetKeyLocation(TKeyLocation location);
  QString KeyBase() const { return fKeyBase; }
  void SetKeyBase(const QString& keyBase);
  TStringList& Defaults() { return fDefaults; }
  bool PreviousVersions() const { return fPreviousVersion; }
  void SetPreviousVersions(bool on) { fPreviousVersion = on; }
  TStringList& OmitPreviousList() { return fOmitPreviousList; }

  // After the properties are set: computes the key path (and seeds a new version's key).
  void Loaded() override;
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

  // A form stores name.Maximized and, when it is not maximised, its bounds; other controls their bounds.
  void SaveLocation(TControl* aControl, const QString& name);
  void SaveLocation(TControl* aControl);
  // Gives the control the stored place, kept on a monitor; with withSize also the stored size, and a form
  // stored maximised is maximised when allowMaximize is on.
  void RestoreLocation(TControl* aControl, const QString& name, bool allowMaximize, bool withSize);
  void RestoreLocation(TControl* aControl, bool allowMaximize);
  void RestorePosition(TControl* aControl, bool allowMaximize);
  // The stored rectangle (missing values from defaults), moved to the monitor of the first owner with a
  // stored place.
  QRect GetLocation(const QString& name, const QRect& defaults);
  // Deletes the control's four place values; name.Maximized stays.
  void ClearLocation(TControl* aControl);

private:
  bool readValue(const TRegistry& key, const QString& name, QVariant& value) const;
  QRect restoredRect(const QString& name, const QRect& current, bool withSize);
  QRect storedRect(const QString& name, const QRect& defaults);
  void copyPreviousVersions(const QString& base, const QString& target, const QStringList& subkeys);

  TKeyLocation fKeyLocation = rkCurrentUserOrLocalMachine;
  QString fKeyBase;
  TStringList fDefaults;
  bool fPreviousVersion = false;
  TStringList fOmitPreviousList;
  std::unique_ptr<TRegistry> aRegistry, bRegistry;
};
