// Exporting presentations to a file and importing them, or appending a file's items to a presentation.
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/xml/XMLModel.h"
#include "library/PresentationFiles.h"
#include "library/LibraryHost.h"
#include "library/PresentationsView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActionSender.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/dialogs/MessageBox.h"

// Format fills %d with droppedPictures in ShowImported.
const QString TPresentationsView::kPicturesLeftOut =
    QStringLiteral("%d picture(s) of the file could not be imported and were left out.");
const QString TPresentationsView::kAllPresentations = QStringLiteral("All Presentations");

namespace {
const QString kExportTitle = QStringLiteral("Export Presentation");
const QString kImportTitle = QStringLiteral("Import Presentation");

// A fresh TPresentationFiles for each command. It keeps only a reference to the content store and
// the imported-pictures folder.
TPresentationFiles Files(IProgramServices& program) {
  return TPresentationFiles(program.Content(), program.Content().importedPicturesFolder);
}

// Both body and title are translated before they are shown.
void Show(IProgramServices& program, const QString& body, const QString& title) {
  program.ShowMessageBox({.body = program.Xlate(body), .title = program.Xlate(title), .flags = mbOK});
}
} // namespace

// The presentation of the panel the command came from (through an action: of the control that ran it), else the
// current one.
TXMLElement* TPresentationsView::PresentationOf(TObject* sender) {
  // The walk starts at the control behind the sender and climbs its parents. The first element
  // that is a presentation wins. Without one, the current list counts only if it is a
  // presentation; otherwise the result is null and the command does nothing.
  const QString tag = fProgram.Content().effectivetagSequence();
  for (TControl* c = ControlFromActionSender(sender); c; c = c->Parent())
    if (TXMLElement* e = ElementOf(c); e && SameText(e->Name(), tag)) return e;
  TXMLElement* current = fProgram.Content().Current().List();
  return current && SameText(current->Name(), tag) ? current : nullptr;
}

TOpenDialog* TPresentationsView::FileDialog(const char* newer, const char* older) {
  // The dialog is picked by name, depending on whether the newer file dialogs are on. The
  // presentation folder is set as the start only when the dialog has no initial folder yet.
  auto* dialog = fForm.Named<TOpenDialog>(QString::fromLatin1(fProgram.NewFileDialogs() ? newer : older));
  if (dialog->InitialDir().isEmpty()) dialog->SetInitialDir(fProgram.Content().presentationFolder);
  return dialog;
}

void TPresentationsView::Export(TOpenDialog* dialog, const TXMLElement& root, const QStringList& warnings) {
  // Each warning gets its own box before writing. The file is written even when pictures were left
  // out.
  for (const QString& warning : warnings)
    fProgram.ShowMessageBox(
        {.body = warning, .title = fProgram.Xlate(QStringLiteral("Export error:")), .flags = mbOK | mbPlainBody});
  if (!Files(fProgram).Write(dialog->FileName(), root)) Show(fProgram, TPresentationFiles::kWriteError, kExportTitle);
}

// The file chosen in the import dialog read, or nothing after the message.
std::unique_ptr<TXMLElement> TPresentationsView::ChooseAndRead(QString& fileName) {
  TOpenDialog* dialog = FileDialog("fodImportSequence", "odImportSequence");
  // Cancelling returns null with no message, and fileName is not touched.
  if (!dialog->Execute()) return nullptr;
  fileName = dialog->FileName();
  QString error;
  std::unique_ptr<TXMLElement> root = Files(fProgram).Read(fileName, error);
  if (!root) Show(fProgram, error, kImportTitle);
  return root;
}

// What an import did: its failure, else the pictures it left out and the presentations built again with the first
// one it brought in as the current one.
void TPresentationsView::ShowImported(const TPresentationImport& result) {
  // A failure only shows its message: the user data is not marked changed and the lists are not
  // rebuilt.
  if (!result.error.isEmpty()) return Show(fProgram, result.error, kImportTitle);
  fProgram.Content().UserDataChanged();
  if (result.droppedPictures > 0)
    fProgram.ShowMessageBox({.body = Format(fProgram.Xlate(kPicturesLeftOut), {result.droppedPictures}),
                             .title = fProgram.Xlate(kImportTitle),
                             .flags = mbOK});
  // After an append first is null, so the rebuild gets no element and an empty name.
  RebuildSequences(result.first, result.first ? QString(result.first->GetAttribute(cv::Name)) : QString());
}

void TPresentationsView::ExportSequence(TObject* sender) {
  TXMLElement* presentation = PresentationOf(sender);
  if (!presentation) return;
  TOpenDialog* dialog = FileDialog("fsdExportSequence", "sdExportSequence");
  // The proposed name comes from ExportFileName. The copy is made only after the dialog is
  // confirmed.
  dialog->SetFileName(TPresentationFiles::ExportFileName(presentation));
  if (!dialog->Execute()) return;
  QStringList warnings;
  std::unique_ptr<TXMLElement> copy = Files(fProgram).ExportOne(presentation, warnings);
  Export(dialog, *copy, warnings);
}

void TPresentationsView::ExportSequences() {
  // This dialog is always the newer save dialog, whatever NewFileDialogs says.
  auto* dialog = fForm.Named<TOpenDialog>(QStringLiteral("fsdExportSequence"));
  if (dialog->InitialDir().isEmpty()) dialog->SetInitialDir(fProgram.Content().presentationFolder);
  dialog->SetFileName(fProgram.Xlate(kAllPresentations));
  if (!dialog->Execute()) return;
  QStringList warnings;
  std::unique_ptr<TXMLElement> all = Files(fProgram).ExportAll(warnings);
  Export(dialog, *all, warnings);
}

void TPresentationsView::ImportSequences() {
  QString fileName;
  std::unique_ptr<TXMLElement> root = ChooseAndRead(fileName);
  if (!root) return;
  ShowImported(Files(fProgram).Import(std::move(root)));
}

void TPresentationsView::AppendSequence(TObject* sender) {
  TXMLElement* target = PresentationOf(sender);
  if (!target) return;
  QString fileName;
  std::unique_ptr<TXMLElement> root = ChooseAndRead(fileName);
  if (!root) return;
  // The file name lets Append name a target that has none.
  ShowImported(Files(fProgram).Append(target, std::move(root), fileName));
}
