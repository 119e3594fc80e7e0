// Exporting presentations to a file and importing them, or appending a file's items to a presentation.
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "foundation/xml/XMLModel.h"
#include "library/PresentationFiles.h"
#include "library/PresentationsHost.h"
#include "library/PresentationsView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActionSender.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/dialogs/MessageBox.h"

const QString TPresentationsView::kPicturesLeftOut =
    QStringLiteral("%d picture(s) of the file could not be imported and were left out.");
const QString TPresentationsView::kAllPresentations = QStringLiteral("All Presentations");

namespace {
const QString kExportTitle = QStringLiteral("Export Presentation");
const QString kImportTitle = QStringLiteral("Import Presentation");

TPresentationFiles Files(IPresentationsHost& host) {
  return TPresentationFiles(host.Content(), host.State().importedPicturesFolder);
}

void Show(IPresentationsHost& host, const QString& body, const QString& title) {
  host.ShowMessageBox({.body = host.Xlate(body), .title = host.Xlate(title), .flags = mbOK});
}
} // namespace

// The presentation of the panel the command came from (through an action: of the control that ran it), else the
// current one.
TXMLElement* TPresentationsView::PresentationOf(TObject* sender) {
  const QString tag = fHost.Content().effectivetagSequence();
  for (TControl* c = ControlFromActionSender(sender); c; c = c->Parent())
    if (TXMLElement* e = ElementOf(c); e && SameText(e->Name(), tag)) return e;
  TXMLElement* current = fHost.Content().Current().List();
  return current && SameText(current->Name(), tag) ? current : nullptr;
}

TOpenDialog* TPresentationsView::FileDialog(const char* newer, const char* older) {
  auto* dialog = fForm.Named<TOpenDialog>(QString::fromLatin1(fHost.State().newFileDialogs ? newer : older));
  if (dialog->InitialDir().isEmpty()) dialog->SetInitialDir(fHost.State().presentationFolder);
  return dialog;
}

void TPresentationsView::Export(TOpenDialog* dialog, const TXMLElement& root, const QStringList& warnings) {
  for (const QString& warning : warnings)
    fHost.ShowMessageBox(
        {.body = warning, .title = fHost.Xlate(QStringLiteral("Export error:")), .flags = mbOK | mbPlainBody});
  if (!Files(fHost).Write(dialog->FileName(), root)) Show(fHost, TPresentationFiles::kWriteError, kExportTitle);
}

// The file chosen in the import dialog read, or nothing after the message.
std::unique_ptr<TXMLElement> TPresentationsView::ChooseAndRead(QString& fileName) {
  TOpenDialog* dialog = FileDialog("fodImportSequence", "odImportSequence");
  if (!dialog->Execute()) return nullptr;
  fileName = dialog->FileName();
  QString error;
  std::unique_ptr<TXMLElement> root = Files(fHost).Read(fileName, error);
  if (!root) Show(fHost, error, kImportTitle);
  return root;
}

// What an import did: its failure, else the pictures it left out and the presentations built again with the first
// one it brought in as the current one.
void TPresentationsView::ShowImported(const TPresentationImport& result) {
  if (!result.error.isEmpty()) return Show(fHost, result.error, kImportTitle);
  if (result.droppedPictures > 0)
    fHost.ShowMessageBox({.body = Format(fHost.Xlate(kPicturesLeftOut), {result.droppedPictures}),
                          .title = fHost.Xlate(kImportTitle),
                          .flags = mbOK});
  RebuildSequences(result.first, result.first ? QString(result.first->GetAttribute(cv::Name)) : QString());
}

void TPresentationsView::ExportSequence(TObject* sender) {
  TXMLElement* presentation = PresentationOf(sender);
  if (!presentation) return;
  TOpenDialog* dialog = FileDialog("fsdExportSequence", "sdExportSequence");
  dialog->SetFileName(TPresentationFiles::ExportFileName(presentation));
  if (!dialog->Execute()) return;
  QStringList warnings;
  std::unique_ptr<TXMLElement> copy = Files(fHost).ExportOne(presentation, warnings);
  Export(dialog, *copy, warnings);
}

void TPresentationsView::ExportSequences() {
  auto* dialog = fForm.Named<TOpenDialog>(QStringLiteral("fsdExportSequence"));
  if (dialog->InitialDir().isEmpty()) dialog->SetInitialDir(fHost.State().presentationFolder);
  dialog->SetFileName(fHost.Xlate(kAllPresentations));
  if (!dialog->Execute()) return;
  QStringList warnings;
  std::unique_ptr<TXMLElement> all = Files(fHost).ExportAll(warnings);
  Export(dialog, *all, warnings);
}

void TPresentationsView::ImportSequences() {
  QString fileName;
  std::unique_ptr<TXMLElement> root = ChooseAndRead(fileName);
  if (!root) return;
  ShowImported(Files(fHost).Import(std::move(root)));
}

void TPresentationsView::AppendSequence(TObject* sender) {
  TXMLElement* target = PresentationOf(sender);
  if (!target) return;
  QString fileName;
  std::unique_ptr<TXMLElement> root = ChooseAndRead(fileName);
  if (!root) return;
  ShowImported(Files(fHost).Append(target, std::move(root), fileName));
}
