// Exporting presentations to a file and importing them, or appending a file's items to a presentation.
#include "library/PresentationFiles.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActionSender.h"
#include "platform/ui/Dialogs.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "shell/MainWindowWiring.h"

// Format fills the %d in ShowDropped with the count of pictures left out, so with 3 the message
// begins "3 picture(s)".
const QString MainWindowTexts::kPicturesLeftOut =
    QStringLiteral("%d picture(s) of the file could not be imported and were left out.");
// Translated, this is the default file name offered when all presentations are exported into one
// file.
const QString MainWindowTexts::kAllPresentations = QStringLiteral("All Presentations");

namespace {
const QString kExportTitle = QStringLiteral("Export Presentation");
const QString kImportTitle = QStringLiteral("Import Presentation");

// The presentation of the panel the command came from (through an action: of the control that ran it), else the
// current one.
TXMLElement* PresentationOf(TfVelmora& Form, TObject* sender) {
  // An element counts only if its name matches the effective presentation tag, compared without
  // case. The walk goes up the parents from the control, so a button inside a presentation's panel
  // finds that panel's element. With no match, the current presentation is used only if it has the
  // tag; otherwise nullptr, and callers do nothing.
  const QString tag = Form.Content().effectivetagSequence();
  for (TControl* c = ControlFromActionSender(sender); c; c = c->Parent())
    if (TXMLElement* e = ElementOf(c); e && SameText(e->Name(), tag)) return e;
  TXMLElement* current = Form.Content().currentSequenceXML;
  return current && SameText(current->Name(), tag) ? current : nullptr;
}

TOpenDialog* FileDialog(TfVelmora& Form, const char* newer, const char* older) {
  // newFileDialogs picks between two sets of dialogs with different names. An empty start folder
  // becomes the presentation folder, while one left set by an earlier use is kept.
  auto* dialog = Form.Named<TOpenDialog>(QString::fromLatin1(Form.newFileDialogs ? newer : older));
  if (dialog->InitialDir().isEmpty()) dialog->SetInitialDir(Form.Paths().presentationFolder);
  return dialog;
}

void Show(TfVelmora& Form, const QString& body, const QString& title) {
  // Both the body and the title pass through Xlate.
  ShellMessageBox(Form.Xlate(body), Form.Xlate(title), mbOK);
}

void ShowDropped(TfVelmora& Form, int dropped) {
  // No message appears when no picture was dropped.
  if (dropped <= 0) return;
  ShellMessageBox(Format(Form.Xlate(MainWindowTexts::kPicturesLeftOut), {dropped}), Form.Xlate(kImportTitle), mbOK);
}

TPresentationFiles Files(TfVelmora& Form) {
  // Each operation gets a new TPresentationFiles over the content and the imported user images
  // folder.
  return TPresentationFiles(Form.Content(), Form.Paths().importedUserImagesFolder);
}

void Export(TfVelmora& Form, TOpenDialog* dialog, const TXMLElement& root, const QStringList& warnings) {
  // Each warning gets its own box before the write, and the file is written despite the warnings.
  // Only a failed write shows the write error.
  for (const QString& warning : warnings)
    ShellMessageBox(warning, Form.Xlate(QStringLiteral("Export error:")), mbOK | mbPlainBody);
  if (!Files(Form).Write(dialog->FileName(), root)) Show(Form, TPresentationFiles::kWriteError, kExportTitle);
}

// The file chosen in the import dialog read, or nothing after the message.
std::unique_ptr<TXMLElement> ChooseAndRead(TfVelmora& Form, QString& fileName) {
  TOpenDialog* dialog = FileDialog(Form, "fodImportSequence", "odImportSequence");
  // A cancelled dialog returns nullptr without a message; only a failed read shows one.
  if (!dialog->Execute()) return nullptr;
  // The name is kept for the caller, since Append needs it along with the read root.
  fileName = dialog->FileName();
  QString error;
  std::unique_ptr<TXMLElement> root = Files(Form).Read(fileName, error);
  if (!root) Show(Form, error, kImportTitle);
  return root;
}

void Rebuild(TfVelmora& Form, TXMLElement* activate) {
  if (activate) {
    // Only when there is a presentation to activate does it become current, with its Name
    // attribute as the current name.
    Form.Content().currentSequenceXML = activate;
    Form.currentSequenceName = activate->GetAttribute(cv::Name);
  }
  // The forced flag makes the lists rebuild, and RefreshSequences is told whether a presentation
  // was activated.
  Form.Lists().forceRefreshSequences = true;
  Form.Lists().RefreshSequences(activate != nullptr);
}

void ExportSequence(TfVelmora& Form, TObject* sender) {
  TXMLElement* presentation = PresentationOf(Form, sender);
  if (!presentation) return;
  TOpenDialog* dialog = FileDialog(Form, "fsdExportSequence", "sdExportSequence");
  // The dialog proposes a file name derived from the presentation before it opens.
  dialog->SetFileName(TPresentationFiles::ExportFileName(presentation));
  if (!dialog->Execute()) return;
  QStringList warnings;
  std::unique_ptr<TXMLElement> copy = Files(Form).ExportOne(presentation, warnings);
  Export(Form, dialog, *copy, warnings);
}

void ExportSequences(TfVelmora& Form) {
  // This always uses the fsdExportSequence dialog, set up as FileDialog does but without the
  // newFileDialogs choice.
  auto* dialog = Form.Named<TOpenDialog>(QStringLiteral("fsdExportSequence"));
  if (dialog->InitialDir().isEmpty()) dialog->SetInitialDir(Form.Paths().presentationFolder);
  dialog->SetFileName(Form.Xlate(MainWindowTexts::kAllPresentations));
  if (!dialog->Execute()) return;
  QStringList warnings;
  std::unique_ptr<TXMLElement> all = Files(Form).ExportAll(warnings);
  Export(Form, dialog, *all, warnings);
}

void ImportSequences(TfVelmora& Form) {
  QString fileName;
  std::unique_ptr<TXMLElement> root = ChooseAndRead(Form, fileName);
  if (!root) return;
  const TPresentationImport result = Files(Form).Import(std::move(root));
  // An error ends the handler before any count or list refresh; returning Show's void result only
  // leaves the function.
  if (!result.error.isEmpty()) return Show(Form, result.error, kImportTitle);
  ShowDropped(Form, result.droppedPictures);
  Rebuild(Form, result.first);
}

void AppendSequence(TfVelmora& Form, TObject* sender) {
  TXMLElement* target = PresentationOf(Form, sender);
  if (!target) return;
  QString fileName;
  std::unique_ptr<TXMLElement> root = ChooseAndRead(Form, fileName);
  if (!root) return;
  // Append adds the file's items to the target presentation, and the file name goes along.
  const TPresentationImport result = Files(Form).Append(target, std::move(root), fileName);
  if (!result.error.isEmpty()) return Show(Form, result.error, kImportTitle);
  ShowDropped(Form, result.droppedPictures);
  Rebuild(Form, result.first);
}
} // namespace

void WirePresentationFiles(TfVelmora& Form) {
  auto bind = [&Form](const char* action, std::function<void(TObject*)> run) {
    Form.Named<TAction>(QString::fromLatin1(action))->OnExecute = std::move(run);
  };
  // Only the single-presentation commands pass the sender on, so PresentationOf can find the panel
  // behind it.
  bind("aExportSequence", [&Form](TObject* sender) { ExportSequence(Form, sender); });
  bind("aExportSequences", [&Form](TObject*) { ExportSequences(Form); });
  bind("aImportSequences", [&Form](TObject*) { ImportSequences(Form); });
  bind("aAppendSequence", [&Form](TObject* sender) { AppendSequence(Form, sender); });
  // The buttons of a user presentation's panel, cloned with it, export it or import a file into it. They run the
  // action as their own click: linked to it, they would show whenever it changes, where the panel hides them.
  const char* const links[][2] = {{"sibExportVisibleSequence", "aExportSequence"},
                                  {"sibImportVisibleImport", "aAppendSequence"}};
  for (const auto& link : links) {
    auto* button = Form.Named<TControl>(QString::fromLatin1(link[0]));
    auto* action = Form.Named<TAction>(QString::fromLatin1(link[1]));
    // Each button copies its action's hint, so it shows the same tip without being linked to the
    // action.
    button->SetHint(action->Hint());
    button->SetShowHint(true);
    button->OnClick = [action](TObject* Sender) {
      // Setting the button as the action component lets ControlFromActionSender walk up from the
      // clicked button to its panel.
      action->SetActionComponent(dynamic_cast<TComponent*>(Sender));
      // The guard clears the action component when the handler ends, even if Execute throws, so a
      // later run from elsewhere does not resolve to this button's panel.
      const std::unique_ptr<TAction, void (*)(TAction*)> reset(action,
                                                               [](TAction* a) { a->SetActionComponent(nullptr); });
      action->Execute();
    };
  }
}
