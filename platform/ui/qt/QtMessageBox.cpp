/*
 * Shows a modal message box built from flag bits: the bits under 0xF0 choose the icon and the low
 * four bits choose the buttons. The pressed button comes back as an ID, and any result other than
 * Cancel, Yes or No, Ok included, becomes IDOK.
 */
#include "platform/ui/MessageBox.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QMessageBox>

int PlatformMessageBox(const QString& Text, const QString& Caption, unsigned Flags) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if ((Flags & 0xF0) == MB_ICONERROR) icon = QMessageBox::Critical;
  if ((Flags & 0xF0) == MB_ICONWARNING) icon = QMessageBox::Warning;
  if ((Flags & 0xF0) == MB_ICONINFORMATION) icon = QMessageBox::Information;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  if ((Flags & 0xF) == MB_OKCANCEL) buttons = QMessageBox::Ok | QMessageBox::Cancel;
  if ((Flags & 0xF) == MB_YESNO) buttons = QMessageBox::Yes | QMessageBox::No;
  QMessageBox box(icon, Caption, Text, buttons, OwnerWindowOf(nullptr));
  // In plain-text format, characters in Text that look like markup are shown exactly as written.
  box.setTextFormat(Qt::PlainText);
  switch (box.exec()) {
  case QMessageBox::Cancel: return IDCANCEL;
  case QMessageBox::Yes: return IDYES;
  case QMessageBox::No: return IDNO;
  default: return IDOK;
  }
}
