// A debug aid: a text file of the program's file tree (a container's entry or a loose file) shown in the
// information panel's file memo.
#include "foundation/files/SarnImageFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

namespace {
void ViewFile(TfVelmora& Form) {
  auto* dialog =
      Form.Named<TOpenDialog>(Form.newFileDialogs ? QStringLiteral("fodViewFile") : QStringLiteral("odViewFile"));
  auto* memo = Form.Named<TMemo>(QStringLiteral("mFile"));
  const bool chosen = dialog->Execute();
  if (!chosen || !GlobalImageFiles || !GlobalImageFiles->FileExists(dialog->FileName())) {
    memo->Hide();
    return;
  }
  TStringList lines;
  try {
    LoadStringsFromImageFiles(lines, dialog->FileName());
  } catch (const std::exception&) {
    memo->Hide();
    throw;
  }
  memo->SetAlign(TAlign::alClient);
  memo->SetLines(lines.ToQStringList());
  memo->Show();
  memo->BringToFront();
}
} // namespace

void WireViewFile(TfVelmora& Form) {
  Form.Named<TAction>(QStringLiteral("aViewFile"))->OnExecute = [&Form](TObject*) { ViewFile(Form); };
}
