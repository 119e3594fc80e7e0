// The folder dialog: the user picks a folder, starting at a given one.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class TWinControl;

struct TFolderDialogRequest {
  TWinControl* Owner = nullptr; // the window the dialog belongs to, or nil
  QString Text;                 // shown above the folders
  QString InitialFolder;
  // Given the dialog's frame on the screen once it is set up, returns where its top-left corner goes.
  std::function<QPoint(const QRect& frame)> Place;
};

// Shows the dialog modally; true with folder set to the chosen one, false when cancelled.
bool RunFolderDialog(const TFolderDialogRequest& request, QString& folder);
// Puts another dialog in place (tests); nullptr restores the desktop's.
void SetFolderDialogRunner(std::function<bool(const TFolderDialogRequest&, QString&)> runner);
