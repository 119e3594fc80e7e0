/*
 * Opens a folder chooser. It goes through a runner installed with SetFolderDialogRunner, kept in a
 * function-local static, or, when none is set, through Qt's non-native directory dialog.
 */
#include "platform/ui/FolderDialog.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QFileDialog>
#include <QTimer>

namespace {

std::function<bool(const TFolderDialogRequest&, QString&)>& Runner() {
  static std::function<bool(const TFolderDialogRequest&, QString&)> runner;
  return runner;
}

} // namespace

void SetFolderDialogRunner(std::function<bool(const TFolderDialogRequest&, QString&)> runner) {
  Runner() = std::move(runner);
}

bool RunFolderDialog(const TFolderDialogRequest& request, QString& folder) {
  // An installed runner takes over entirely, and installing an empty function brings back the
  // built-in dialog.
  if (Runner()) return Runner()(request, folder);
  QWidget* parent = request.Owner ? WidgetOf(request.Owner) : OwnerWindowOf(nullptr);
  // The toolkit's own dialog, so that it can be placed where the caller asks.
  QFileDialog dialog(parent, request.Text, request.InitialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (!request.InitialFolder.isEmpty()) dialog.selectFile(request.InitialFolder);
  if (request.Place)
    QTimer::singleShot(0, &dialog, [&dialog, &request] { dialog.move(request.Place(dialog.frameGeometry())); });
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  folder = chosen.first();
  return true;
}
