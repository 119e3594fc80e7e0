/*
 * Keeps named settings in the registry under a key built from the version info's company and
 * product, optionally in a per-version subkey "V…". CheckRegistry opens keys lazily: aRegistry in
 * the chosen root and, for rkCurrentUserOrLocalMachine, bRegistry in local machine as a read
 * fallback. Reads go through GetSetting (aRegistry, then bRegistry, then fDefaults); writes go
 * only to aRegistry. The typed getters convert between stored strings, DWORDs and one-byte binary
 * values used as booleans. Save/RestoreLocation store a control's X, Y, CX, CY and Maximized under
 * its name and fit restored bounds to the monitors' work areas.
 */
#include "foundation/regconfig/RegConfig.h"

#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WorkArea.h"

#include <QMetaType>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {

std::function<QVector<TMonitorInfo>()>& monitorSource() {
  // When set, replaces the screen query in monitors().
  static std::function<QVector<TMonitorInfo>()> source;
  return source;
}

// The source's monitors, else the screen's, the primary one first.
QVector<TMonitorInfo> monitors() {
  if (monitorSource()) return monitorSource()();
  QVector<TMonitorInfo> list;
  const TScreen* screen = Screen();
  const int count = screen->MonitorCount();
  if (count == 0) return list;
  const TDisplayMonitor primary = screen->PrimaryMonitor();
  // The primary monitor goes first; restoredRect's fallback relies on index 0 being it.
  list.append({primary.BoundsRect, primary.WorkareaRect});
  for (int i = 0; i < count; ++i)
    if (i != primary.MonitorNum) {
      const TDisplayMonitor m = screen->Monitors(i);
      list.append({m.BoundsRect, m.WorkareaRect});
    }
  return list;
}

// The monitor that holds the point, else the one whose bounds lie nearest to it.
const TMonitorInfo& nearestMonitor(const QVector<TMonitorInfo>& list, const QPoint& p) {
  // The distance is 0 inside the bounds and squared in long long, so large coordinates cannot
  // overflow. With bounds 0..1919 × 0..1079 and the point (2000,500), d is 81² = 6561. Ties keep
  // the earlier monitor. The list must not be empty.
  int best = 0;
  long long bestDistance = LLONG_MAX;
  for (int i = 0; i < list.size(); ++i) {
    const QRect& r = list[i].bounds;
    const long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    const long long d = dx * dx + dy * dy;
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return list[best];
}

// Inside the area; a point on its right or bottom edge is outside.
bool inside(const QRect& area, int x, int y) {
  // Uses left+width, not QRect::right() (left+width-1), so x = right() is still inside.
  return x >= area.left() && x < area.left() + area.width() && y >= area.top() && y < area.top() + area.height();
}

bool isInteger(const QVariant& v) {
  switch (v.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return true;
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong: {
    const qlonglong n = v.toLongLong();
    // 64-bit values count as integers while they fit 32 bits as signed or unsigned. SetSetting
    // stores the low 32 bits, so 4294967295 is stored as a DWORD and reads back as -1.
    return n >= INT_MIN && n <= UINT_MAX;
  }
  default:
    return false;
  }
}

} // namespace

TRegConfig::TRegConfig(TComponent* AOwner) : TComponent(AOwner) {
  // Without an owner, or while designing, the base is left empty; Loaded or CheckRegistry sets it
  // later.
  if (AOwner && !(ComponentState() & csDesigning)) SetDefaultKeyBase();
}

TRegConfig::~TRegConfig() {
  if (LoggingEnabled) LogLine(QStringLiteral("RegConfig.Destroy"));
  CloseRegistry();
}

void TRegConfig::SetMonitorSource(std::function<QVector<TMonitorInfo>()> source) {
  monitorSource() = std::move(source);
}

void TRegConfig::SetKeyLocation(TKeyLocation location) {
  // An unchanged location keeps the open keys.
  if (location == fKeyLocation) return;
  fKeyLocation = location;
  CloseRegistry();
}

void TRegConfig::SetKeyBase(const QString& keyBase) {
  fKeyBase = keyBase;
  CloseRegistry();
}

void TRegConfig::Loaded() {
  TComponent::Loaded();
  SetDefaultKeyBase();
}

void TRegConfig::SetDefaultKeyBase() {
  if (LoggingEnabled) LogLine(QStringLiteral("RegConfig.SetDefaultKeyBase"));
  const QString company = GetVersionInfoString(QStringLiteral("CompanyName"));
  QString product = GetVersionInfoString(QStringLiteral("ProductName"));
  if (product.isEmpty()) product = Application()->Title();
  if (product.isEmpty()) product = ChangeFileExt(ExtractFileName(GetParam(0)), QString());
  // Gives "\Software\Company\Product", or "\Software\Product" without a company. The product falls
  // back to the application title, then to the program file name without extension.
  QString base = QStringLiteral("\\Software\\") + (company.isEmpty() ? QString() : company + '\\') + product;

  QStringList subkeys;
  TRegistry user(HKEY_CURRENT_USER);
  // Opened with create, so the base key comes into being. Its subkey names tell whether this
  // version's key already exists.
  if (user.OpenKey(base, true)) subkeys = user.GetKeyNames();
  user.CloseKey();

  // The older versions are copied only when this version's subkey is missing, compared without
  // case, so a new version inherits settings once.
  if (fPreviousVersion) {
    const QString target = base + QStringLiteral("\\V") + GetProgramVersion(QStringLiteral("1"), true);
    const QString own = target.mid(base.size() + 1);
    if (!std::any_of(subkeys.begin(), subkeys.end(), [&](const QString& k) { return SameText(k, own); }))
      copyPreviousVersions(base, target, subkeys);
    base = target;
  }
  fKeyBase = base;
  CloseRegistry();
}

void TRegConfig::copyPreviousVersions(const QString& base, const QString& target, const QStringList& subkeys) {
  static const QRegularExpression versionKey(QStringLiteral("^V(\\d+)$"));
  QVector<int> numbers;
  for (const QString& k : subkeys) {
    const auto m = versionKey.match(k);
    bool ok = false;
    const int n = m.hasMatch() ? m.captured(1).toInt(&ok) : -1;
    // Only "V" followed by a number from 0 to 255 counts. The list is sorted ascending, so for V3
    // and V12 the values of V12 are copied last and win.
    if (ok && n >= 0 && n <= 255) numbers << n;
  }
  std::sort(numbers.begin(), numbers.end());

  TRegistry to(HKEY_CURRENT_USER);
  // If the target key cannot be opened or created, nothing is copied.
  if (!to.OpenKey(target, true)) return;
  for (int n : numbers) {
    TRegistry from(HKEY_CURRENT_USER);
    if (!from.OpenKeyReadOnly(base + QStringLiteral("\\V") + QString::number(n))) continue;
    if (LoggingEnabled)
      LogLine(Name() + " is copying Registry from: " + from.CurrentPath() + " to " + to.CurrentPath() + " (omitting [" +
              fOmitPreviousList.ToQStringList().join(' ') + "])");
    for (const QString& name : from.GetValueNames()) {
      if (fOmitPreviousList.IndexOf(name) >= 0) continue;
      TRegValue v;
      // Only string, DWORD and binary values are copied; other kinds and unreadable values are
      // skipped.
      if (!from.ReadValue(name, v) || (v.kind != REG_SZ && v.kind != REG_DWORD && v.kind != REG_BINARY)) continue;
      try {
        to.WriteValue(v);
      } catch (const Exception&) {
        // A value that cannot be copied is left behind; the new key still works.
      }
    }
  }
}

void TRegConfig::CheckRegistry() {
  // Keys stay open until CloseRegistry, so repeated reads reuse them.
  if (aRegistry) return;
  if (fKeyBase.isEmpty()) SetDefaultKeyBase();
  aRegistry = std::make_unique<TRegistry>(fKeyLocation == rkLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  // Falls back to read-only. If both fail, aRegistry has no current key, which readValue and
  // SetSetting check.
  if (!aRegistry->OpenKey(fKeyBase, true)) aRegistry->OpenKeyReadOnly(fKeyBase);
  if (fKeyLocation != rkCurrentUserOrLocalMachine) return;
  bRegistry = std::make_unique<TRegistry>(HKEY_LOCAL_MACHINE);
  // A missing local-machine key is no error; one that exists but cannot be opened even read-only
  // raises.
  if (!bRegistry->OpenKey(fKeyBase, true) && bRegistry->KeyExists(fKeyBase) && !bRegistry->OpenKeyReadOnly(fKeyBase))
    throw ERegConfigError(QStringLiteral("RegConfig: cannot open key"));
}

void TRegConfig::CloseRegistry() {
  aRegistry.reset();
  bRegistry.reset();
}

bool TRegConfig::readValue(const TRegistry& key, const QString& name, QVariant& value) const {
  TRegValue v;
  if (!key.HasCurrentKey() || !key.ReadValue(name, v)) return false;
  switch (v.kind) {
  case REG_SZ:
  case REG_EXPAND_SZ:
    value = v.text;
    return true;
  case REG_DWORD:
    // A DWORD becomes a signed int, so 0xFFFFFFFF reads as -1.
    value = int(v.number);
    return true;
  case REG_BINARY:
    // Empty binary data counts as absent, so the lookup moves on to the next source.
    if (v.bytes.isEmpty()) return false;
    value = v.bytes[0] != 0;
    return true;
  default:
    return false;
  }
}

QVariant TRegConfig::GetSetting(const QString& name) {
  try {
    // If bRegistry fails, aRegistry has already been opened and still answers.
    CheckRegistry();
  } catch (const Exception&) {
    // Reads never fail: what could be opened still answers.
  }
  QVariant v;
  if (aRegistry && readValue(*aRegistry, name, v)) return v;
  if (bRegistry && readValue(*bRegistry, name, v)) return v;
  return GetDefault(name);
}

void TRegConfig::SetSetting(const QString& name, const QVariant& value) {
  try {
    CheckRegistry();
    // A read-only or unopened key makes the write a no-op.
    if (!aRegistry || !aRegistry->HasCurrentKey() || aRegistry->ReadOnly()) return;
    // A null value deletes the name; ClearLocation relies on this.
    if (value.isNull())
      aRegistry->DeleteValue(name);
    else if (value.typeId() == QMetaType::Bool)
      aRegistry->WriteBinaryData(name, QByteArray(1, value.toBool() ? 1 : 0));
    else if (isInteger(value))
      aRegistry->WriteInteger(name, int(uint32_t(value.toLongLong())));
    else
      aRegistry->WriteString(name, value.toString());
  } catch (const Exception&) {
    // Writes fail silently; the stored value stays as it was.
  }
}

bool TRegConfig::GetTruth(const QString& name) {
  const QVariant v = GetSetting(name);
  // An integer is true only when it is 1. Strings accept "Y", "True", "T" and "-1".
  if (v.typeId() == QMetaType::Int) return v.toInt() == 1;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  const QString s = v.toString();
  return s == "Y" || s == "True" || s == "T" || s == "-1";
}

void TRegConfig::SetTruth(const QString& name, bool value) {
  SetSetting(name, value);
}

QString TRegConfig::GetString(const QString& name) {
  const QVariant v = GetSetting(name);
  if (v.typeId() == QMetaType::Int) return QString::number(v.toInt());
  // Booleans read as "Y"/"N", which GetTruth reads back as true/false.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("Y") : QStringLiteral("N");
  if (v.typeId() == QMetaType::QString) return v.toString();
  return QString();
}

void TRegConfig::SetString(const QString& name, const QString& value) {
  SetSetting(name, value);
}

int TRegConfig::GetInteger(const QString& name) {
  const QVariant v = GetSetting(name);
  if (v.typeId() == QMetaType::Int) return v.toInt();
  // A string that is not a number reads as 0.
  if (v.typeId() == QMetaType::QString) return StrToIntDef(v.toString(), 0);
  return 0;
}

void TRegConfig::SetInteger(const QString& name, int value) {
  SetSetting(name, value);
}

QVariant TRegConfig::GetDefault(const QString& name) const {
  return fDefaults.Values(name);
}

void TRegConfig::SetDefault(const QString& name, const QVariant& value) {
  fDefaults.SetValues(name, value.toString());
}

TStringList TRegConfig::ValueNames() {
  // Unlike GetSetting, an error while opening reaches the caller. Only aRegistry's names are
  // listed.
  CheckRegistry();
  TStringList names;
  if (aRegistry)
    for (const QString& n : aRegistry->GetValueNames())
      names.Add(n);
  return names;
}

bool TRegConfig::DeleteValue(const QString& name) {
  CheckRegistry();
  const bool ok = aRegistry && aRegistry->DeleteValue(name);
  // Closes the keys afterwards, so the next access reopens them.
  CloseRegistry();
  return ok;
}

void TRegConfig::SaveLocation(TControl* aControl, const QString& name) {
  if (auto* form = dynamic_cast<TForm*>(aControl)) {
    const bool maximized = form->WindowState() == TWindowState::wsMaximized;
    SetTruth(name + ".Maximized", maximized);
    // A maximized form stores only the flag and keeps its earlier X/Y/CX/CY, so restoring brings
    // back the last normal bounds.
    if (maximized) return;
  }
  SetInteger(name + ".X", aControl->Left());
  SetInteger(name + ".Y", aControl->Top());
  SetInteger(name + ".CX", aControl->Width());
  SetInteger(name + ".CY", aControl->Height());
}

void TRegConfig::SaveLocation(TControl* aControl) {
  if (aControl) SaveLocation(aControl, aControl->Name());
}

QRect TRegConfig::storedRect(const QString& name, const QRect& defaults) {
  auto value = [&](const char* suffix, int def) {
    const int v = GetInteger(name + QLatin1String(suffix));
    // A stored 0 counts as unset: X stored as 0 with a default left of 100 gives 100.
    return v != 0 ? v : def;
  };
  return QRect(value(".X", defaults.left()), value(".Y", defaults.top()), value(".CX", defaults.width()),
               value(".CY", defaults.height()));
}

QRect TRegConfig::GetLocation(const QString& name, const QRect& defaults) {
  QRect r = storedRect(name, defaults);
  const QVector<TMonitorInfo> list = monitors();
  if (list.isEmpty()) return r;
  // Keeps the place relative to its monitor but moves it to the monitor of the nearest owner up
  // the chain that has a stored X. With the own monitor at (0,0) and the owner's at (1920,0), the
  // rect shifts by (1920,0).
  const TMonitorInfo& own = nearestMonitor(list, r.center());
  const TMonitorInfo* target = &own;
  for (TComponent* owner = Owner(); owner; owner = owner->Owner())
    if (!owner->Name().isEmpty() && GetInteger(owner->Name() + ".X") != 0) {
      target = &nearestMonitor(list, storedRect(owner->Name(), defaults).center());
      break;
    }
  r.translate(target->bounds.topLeft() - own.bounds.topLeft());
  return r;
}

// The stored place (of the control's own size without withSize), cut to the work area of the monitor it shows on
// and moved onto it, so that no part of it (a window's buttons) is out of reach on a smaller screen; when too
// little of it would show on any monitor, the same size cut to the first monitor's work area and centred in it.
// A place that keeps the control's size is only moved.
QRect TRegConfig::restoredRect(const QString& name, const QRect& current, bool withSize) {
  QRect r = GetLocation(name, current);
  if (!withSize) r.setSize(current.size());
  const QVector<TMonitorInfo> list = monitors();
  if (list.isEmpty()) return r;
  const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
  // A monitor is taken when its work area holds the top-left corner and a point a third inside it,
  // or the top-right area. For l=100, t=50, w=900, h=600 this checks (100,50) with (400,250), or
  // (700,50) with (1000,250).
  const auto on = std::find_if(list.begin(), list.end(), [&](const TMonitorInfo& m) {
    const QRect& a = m.workArea;
    return (inside(a, l, t) && inside(a, l + w / 3, t + h / 3)) ||
           (inside(a, l + w - w / 3, t) && inside(a, l + w, t + h / 3));
  });
  if (on != list.end()) return FitToWorkArea(r, on->workArea, !withSize);
  const QRect& a = list.first().workArea;
  // Falls back to the primary's work area. For a 1920×1040 area and a 2400×900 place with size,
  // cw=1920 and ch=900, placed at (0,70).
  const int cw = withSize ? std::min(w, a.width()) : w, ch = withSize ? std::min(h, a.height()) : h;
  return QRect(a.left() + (a.width() - cw) / 2, a.top() + (a.height() - ch) / 2, cw, ch);
}

void TRegConfig::RestoreLocation(TControl* aControl, const QString& name, bool allowMaximize, bool withSize) {
  const QRect r = restoredRect(name, aControl->BoundsRect(), withSize);
  if (!withSize) {
    // Position only: the control keeps its current width and height.
    aControl->SetBounds(r.left(), r.top(), aControl->Width(), aControl->Height());
    return;
  }
  aControl->SetBoundsRect(r);
  auto* form = dynamic_cast<TForm*>(aControl);
  // The bounds are set first, then the form is maximized when the stored flag says so.
  if (allowMaximize && form && GetTruth(name + ".Maximized")) form->SetWindowState(TWindowState::wsMaximized);
}

void TRegConfig::RestoreLocation(TControl* aControl, bool allowMaximize) {
  if (aControl) RestoreLocation(aControl, aControl->Name(), allowMaximize, true);
}

void TRegConfig::RestorePosition(TControl* aControl, bool allowMaximize) {
  if (aControl) RestoreLocation(aControl, aControl->Name(), allowMaximize, false);
}

void TRegConfig::ClearLocation(TControl* aControl) {
  if (!aControl) return;
  // Deletes X, Y, CX and CY; the Maximized flag stays.
  for (const char* suffix : {".X", ".Y", ".CX", ".CY"})
    SetSetting(aControl->Name() + QLatin1String(suffix), QVariant());
}
