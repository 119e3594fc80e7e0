// Loading and saving the option values: the registry settings keep only what changed, an XML file the
// whole values tree.
#include "uikit/options/SarnOptionsDlg.h"

#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QFileInfo>
#include <QVariant>

namespace {
// An options file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxOptionsFileSize = 16 * 1024 * 1024;
} // namespace

void TSarnOptionsDlg::resolveLocation(TOptionSaveLocation location) {
  fLoadedFrom = location == oslUnset ? fDefaultLoadFrom : location;
}

void TSarnOptionsDlg::LoadFrom(TOptionSaveLocation location, TXMLElement* values) {
  resolveLocation(location);
  if (!values) values = xmlVal.get();
  if (fLoadedFrom == oslRegistry && rc) loadFromRegistry(values);
  if (fLoadedFrom == oslXMLFile) loadFromFile(values);
  if (xmlDef->ElementCount() > 0) ApplyLimits(xmlDef.get());
}

void TSarnOptionsDlg::Save(TXMLElement* values) {
  if (fLoadedFrom == oslUnset) fLoadedFrom = fDefaultLoadFrom;
  if (!values) values = xmlVal.get();
  if (fLoadedFrom == oslRegistry && rc) saveToRegistry(values);
  if (fLoadedFrom == oslXMLFile) saveToFile(values);
}

void TSarnOptionsDlg::SaveAs(TOptionSaveLocation location, TXMLElement* values) {
  resolveLocation(location);
  Save(values);
}

// Every value of the settings key becomes an option value, defined or not (the key also holds window
// places); nothing is marked, so only what changes later is ever written back. A key that cannot be
// opened leaves the values as they were.
void TSarnOptionsDlg::loadFromRegistry(TXMLElement* values) {
  TStringList names;
  try {
    names = rc->ValueNames();
  } catch (const ERegConfigError&) {
    return;
  }
  values->ClearElements();
  for (int i = 0; i < names.Count(); ++i) {
    const QString& name = names[i];
    if (name.isEmpty()) continue;
    const QVariant v = rc->GetVariant(name);
    TXMLElement* e = values->NewElement(QStringLiteral("Option"));
    e->SetAttribute(QStringLiteral("Name"), name);
    e->SetValue(v.typeId() == QMetaType::Bool ? ValueFromBoolean(BooleanFromValue(v.toString())) : rc->GetString(name));
  }
}

// Writes the changed values, each of the kind its definition's type gives; a value equal to its default
// is deleted instead, so the key holds only what differs from the defaults.
void TSarnOptionsDlg::saveToRegistry(TXMLElement* values) {
  static const QStringList textTypes = {"Text", "ComboBox", "Label", "RadioButton", "RadioGroup", "CheckBoxS"};
  static const QStringList integerTypes = {"UpDown", "TrackBar"};
  QList<TXMLElement*> options;
  OptionsFromXML(values, options);
  for (const TXMLElement* e : options) {
    if (!BooleanFromValue(e->GetAttribute(QStringLiteral("Changed")))) continue;
    const QString name = e->GetAttribute(QStringLiteral("Name"));
    const QString value = ValueFromElement(e);
    const TXMLElement* def = defaultFromName(name);
    if (def && value == ValueFromElement(def)) {
      try {
        rc->DeleteValue(name);
      } catch (const ERegConfigError&) {
      }
    } else if (def) {
      const QString type = def->GetAttribute(QStringLiteral("Type"));
      if (textTypes.contains(type, Qt::CaseInsensitive))
        rc->SetString(name, value);
      else if (integerTypes.contains(type, Qt::CaseInsensitive))
        rc->SetInteger(name, IntegerFromValue(value));
      else if (SameText(type, QStringLiteral("CheckBox")))
        rc->SetTruth(name, BooleanFromValue(value));
    } else {
      // Not an option of the definitions: keep the kind the key already has.
      const QVariant stored = rc->GetSetting(name);
      if (stored.typeId() == QMetaType::Int)
        rc->SetInteger(name, IntegerFromValue(value));
      else if (stored.typeId() == QMetaType::Bool)
        rc->SetTruth(name, BooleanFromValue(value));
      else
        rc->SetString(name, value);
    }
  }
  resetChanged(values);
}

// A file is taken whole or not at all: a missing, oversized, empty or malformed one leaves the values as they were
// (values read up to a fault, or a tree without a name, would be saved over the file or could not be saved).
void TSarnOptionsDlg::loadFromFile(TXMLElement* values) {
  if (fFilename.isEmpty() || !QFileInfo(fFilename).isFile()) return;
  try {
    TStringList lines;
    lines.SetText(ReadTextFile(fFilename, kMaxOptionsFileSize));
    TXMLElement read(nullptr, QString());
    read.XMLFromStrings(lines);
    if (!read.Name().isEmpty()) values->XMLFromStrings(lines);
  } catch (const Exception&) {
  }
}

// The file holds the values without their marks. A failed write raises, so that the caller can tell the
// user, and leaves the marks in place.
void TSarnOptionsDlg::saveToFile(TXMLElement* values) {
  std::unique_ptr<TXMLElement> saved(values->Clone());
  resetChanged(saved.get());
  WriteTextFile(fFilename, saved->AsString());
  resetChanged(values);
}
