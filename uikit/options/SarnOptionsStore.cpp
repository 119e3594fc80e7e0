// Loading and saving the option values: the registry settings keep only what changed, an XML file the
// whole values tree.
#include "uikit/options/SarnOptionsDlg.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QFileInfo>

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
  if (fLoadedFrom == oslXMLFile) loadFromFile(values);
  if (xmlDef->ElementCount() > 0) ApplyLimits(xmlDef.get());
}

void TSarnOptionsDlg::Save(TXMLElement* values) {
  if (fLoadedFrom == oslUnset) fLoadedFrom = fDefaultLoadFrom;
  if (!values) values = xmlVal.get();
  if (fLoadedFrom == oslXMLFile) saveToFile(values);
}

void TSarnOptionsDlg::SaveAs(TOptionSaveLocation location, TXMLElement* values) {
  resolveLocation(location);
  Save(values);
}

// A missing, oversized or malformed file leaves the values as they were or as far as the parser got.
void TSarnOptionsDlg::loadFromFile(TXMLElement* values) {
  const QFileInfo info(fFilename);
  if (fFilename.isEmpty() || !info.isFile() || info.size() > kMaxOptionsFileSize) return;
  try {
    TStringList lines;
    lines.SetText(ReadTextFile(fFilename));
    values->XMLFromStrings(lines);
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
