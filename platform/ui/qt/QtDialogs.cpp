/*
 * Shows the open, save and colour dialogs through Qt's QFileDialog and QColorDialog, copying the
 * component's fields in before exec and the user's result back after it. Open and save share Run,
 * which differs only in mode. The pipe-separated filter string becomes Qt name filters, and the
 * one-based filter index maps onto that list. The colour dialog loads its custom colour slots from
 * named hex values before showing and stores them back afterwards, chosen colour or not.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

// Each "description|patterns" pair becomes "description (patterns)", with semicolons turned into
// spaces. For example, "Text|*.txt;*.log" gives "Text (*.txt *.log)". A trailing unpaired part is
// dropped.
QStringList TOpenDialog::ToolkitFilters(const QString& Filter) {
  QStringList result;
  const QStringList parts = Filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2)
    result << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
  return result;
}

bool TOpenDialog::Run(bool Save) {
  QWidget* parent = OwnerWindowOf(this);
  QFileDialog dialog(parent, fTitle, fInitialDir);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (Save)
    dialog.setFileMode(QFileDialog::AnyFile);
  else if (fOptions & ofPickFolders) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else
    dialog.setFileMode((fOptions & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  // Overwrite is confirmed only when saving with ofOverwritePrompt set.
  if (!(Save && (fOptions & ofOverwritePrompt))) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = ToolkitFilters(fFilter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // fFilterIndex is one-based, and an out-of-range value leaves Qt's default selection.
    if (fFilterIndex >= 1 && fFilterIndex <= filters.size()) dialog.selectNameFilter(filters[fFilterIndex - 1]);
  }
  if (!fDefaultExt.isEmpty()) dialog.setDefaultSuffix(fDefaultExt);
  if (!fFileName.isEmpty()) dialog.selectFile(fFileName);
  if (dialog.exec() != QDialog::Accepted) return false;
  fFiles = dialog.selectedFiles();
  fFileName = fFiles.value(0);
  // The index is written back only when the selected filter is found in the list.
  const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  if (index >= 0) fFilterIndex = index + 1;
  return !fFileName.isEmpty();
}

bool TOpenDialog::Execute() {
  return Run(false);
}

bool TSaveDialog::Execute() {
  return Run(true);
}

namespace {

QString CustomColorName(int slot) {
  return QStringLiteral("Color") + QChar('A' + slot);
}

} // namespace

bool TColorDialog::Execute() {
  // At most 16 slots, named ColorA through ColorP.
  const int slotCount = std::min(QColorDialog::customCount(), 16);
  for (int slot = 0; slot < slotCount; ++slot) {
    const QString value = fCustomColors.Values(CustomColorName(slot));
    bool ok = false;
    // A missing or non-hex value fails the parse and leaves that slot as it was.
    const uint color = value.toUInt(&ok, 16);
    if (ok) QColorDialog::setCustomColor(slot, ToQColor(TColor(color)));
  }
  QWidget* parent = OwnerWindowOf(this);
  const QColor chosen = QColorDialog::getColor(ToQColor(fColor), parent);
  // The dialog keeps a custom colour the user made even when no colour was chosen.
  for (int slot = 0; slot < slotCount; ++slot) {
    const uint color = uint(FromQColor(QColorDialog::customColor(slot)));
    // Each slot is stored as eight zero-padded uppercase hex digits.
    fCustomColors.SetValues(CustomColorName(slot), QStringLiteral("%1").arg(color, 8, 16, QChar('0')).toUpper());
  }
  if (!chosen.isValid()) return false;
  fColor = FromQColor(chosen);
  return true;
}
