/*
 * Runs the folder dialog for TBrowseFolderDlg and converts paths between plain and
 * environment-reference form. Execute expands the stored DirectoryName to get the dialog's
 * starting folder. It places the dialog through BrowseDialogOrigin, using the Position captured at
 * the call and the pointer position read when the frame is placed. When a folder is chosen, it
 * stores that folder back through PathToEnvironmentForm, so DirectoryName keeps the %NAME% form
 * between calls.
 */
#include "uikit/dialogs/BrowseFolder.h"

#include "foundation/winhelpers/WinHelpers.h"
#include "platform/sys/Environment.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/Forms.h"

QPoint BrowseDialogOrigin(QPoint position, const QRect& frame, QPoint mouse) {
  int x = frame.left(), y = frame.top();
  switch (position.x()) {
  case -1: break;
  // Example: with the pointer at (500, 400), X -2 gives x 490; with a frame 300 high, Y -3 gives y
  // 400 + 20 - 300 = 120.
  case -2: x = mouse.x() - 10; break;
  case -3: x = mouse.x() - 10 - frame.width(); break;
  default: x = position.x();
  }
  switch (position.y()) {
  case -1: break;
  case -2: y = mouse.y() - 60; break;
  case -3: y = mouse.y() + 20 - frame.height(); break;
  default: y = position.y();
  }
  return QPoint(x, y);
}

QString PathToEnvironmentForm(const QString& path) {
  static const char* const names[] = {"USERPROFILE", "HOMEPATH",  "ALLUSERSPROFILE", "PUBLIC",
                                      "PROGRAMDATA", "APPDATA", "LOCALAPPDATA"};
  QString result = path;
  for (const char* name : names) {
    const QString value = GetEnvironmentVariable(QLatin1String(name));
    QString folder = value;
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    // Trailing separators are trimmed so that a value like "/home/u/" still matches "/home/u". A
    // value that is only "/" or empty would match every path, so it is skipped. Once a name has
    // replaced the prefix, the result starts with '%', so later names find nothing.
    if (folder.isEmpty() || folder == QLatin1String("/")) continue;
    // Folders differ by case on this system, so the comparison keeps it.
    if (!result.startsWith(folder) || (result.size() > folder.size() && result[folder.size()] != '/')) continue;
    // A value ending in a separator takes the path's separator with it, so that expanding gives the path back.
    const qsizetype cut = result.startsWith(value) ? value.size() : folder.size();
    result = QString(QChar('%')) + QLatin1String(name) + QChar('%') + result.mid(cut);
  }
  return result;
}

bool TBrowseFolderDlg::Execute() {
  TFolderDialogRequest request;
  request.Owner = dynamic_cast<TWinControl*>(Owner());
  request.Text = fStatusText;
  request.InitialFolder = ExpandEnvironmentText(fDirectoryName);
  const QPoint position = fPosition;
  request.Place = [position](const QRect& frame) { return BrowseDialogOrigin(position, frame, Screen()->CursorPos()); };
  QString folder;
  if (!RunFolderDialog(request, folder)) return false;
  fDirectoryName = PathToEnvironmentForm(folder);
  return true;
}
