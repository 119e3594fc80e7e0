// The main window's code texts in the order of the language file, and the windows made once so that a
// generated language file holds their texts too.
#include "shell/TranslationList.h"

#include "foundation/xlate/Xlate.h"
#include "content/ContentMessages.h"
#include "library/AlbumsView.h"
#include "library/ListsView.h"
#include "library/PresentationFiles.h"
#include "library/PresentationsView.h"
#include "online/UpdateDialog.h"
#include "online/UpdateMessages.h"
#include "online/UpdatesView.h"
#include "online/UsageDataForm.h"
#include "playback/ViewerView.h"
#include "sessions/SessionLogCells.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionReportConfig.h"
#include "sessions/SessionReportView.h"
#include "sessions/SessionReportDialog.h"
#include "sessions/SessionTitleDialog.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "uikit/dialogs/DialogTexts.h"

#include <initializer_list>

namespace {

// A text spelled out here, or one kept beside the code that shows it.
struct TText {
  // Both constructors are implicit, so one brace list may mix string literals, read as UTF-8, with
  // texts named in other headers.
  TText(const char* text) : text(QString::fromUtf8(text)) {}
  TText(const QString& text) : text(text) {}
  QString text;
};
using TTextGroup = std::initializer_list<TText>;

// The session log's header, then the type choices of its second column (after "\\", split at "\").
QStringList sessionLogHeaderTexts() {
  // The whole template is one text, and each choice on its second line after the double backslash
  // is one more; for example a second line Type\\Movie\Image adds Movie and Image.
  const QString header = SessionHeaderTemplate();
  QStringList texts{header};
  const QStringList lines = header.split('\n');
  // A template of one line, or a second line without a double backslash, gives the header alone.
  if (lines.size() > 1) {
    const int at = lines[1].indexOf(QStringLiteral("\\\\"));
    // mid skips both backslashes, and split keeps empty parts, so two backslashes in a row further
    // on add an empty text.
    if (at >= 0) texts += lines[1].mid(at + 2).split('\\');
  }
  return texts;
}

} // namespace

// Hands each text to sp once for every time it is written here, in the order written, with the
// session log texts placed after the second group.
void RegisterMainStrings(const TStringProcessor& sp) {
  // The helper ignores whatever sp returns; only the call itself counts.
  const auto group = [&sp](TTextGroup texts) {
    for (const TText& t : texts)
      sp(t.text);
  };
  // Repeated texts such as Pictures are passed again each time they appear; whether a repeat is
  // kept is up to sp.
  group({"Animations", "Pictures", "Presentations", "Presentation Templates",
         "Click on a picture to see the presentation templates", "My Presentations", "Pictures", "Albums",
         "Session Log", "Session Preview"});
  group({"Drag an animation or picture here to create a new Presentation.", "Hidden Album", " ", "Hidden Image",
         "A hidden image was shown", "Folder Hidden"});
  // The session log header and its type choices sit between the panel texts and the column
  // descriptions.
  for (const QString& text : sessionLogHeaderTexts())
    sp(text);
  // Texts with %s are passed unfilled, so the processor gets the placeholder as part of the text.
  group({"Date and time you selected an item to show", "Whether the item was an movie or an image",
         "Name of the item that was shown", "Whether to include this item in the session report",
         "Session started %s"});
  group({"; Content version %s", "New Presentation", MainWindowTexts::kPdfReader});
  // Literals and constants from other modules are mixed here; each constant is registered with its
  // value, in this position.
  group({"Loading defaults",
         "Loading settings",
         "Loading configuration",
         "Loading images",
         "Base file missing.",
         "The base file is not correct: %s.\r\nReinstalling may fix this problem.",
         ContentMessages::kBaseFileDamaged,
         ContentMessages::kBaseFileUnusable,
         ContentMessages::kContentSkippedTitle,
         ContentMessages::kContentSkipped,
         ContentMessages::kMergeSkipped,
         ContentMessages::kNoRoot,
         ContentMessages::kNoMovies,
         ContentMessages::kNoMovieGroups,
         ContentMessages::kUserFileDamaged,
         ContentMessages::kUserFileKept,
         ContentMessages::kUserFileReset,
         ContentMessages::kEmptyFile,
         ListsTexts::kInitializing,
         MainWindowTexts::kCannotStart,
         MainWindowTexts::kCommandLine,
         MainWindowTexts::kHttpsRefused,
         MainWindowTexts::kParamFileRefused,
         MainWindowTexts::kBesideSuffix,
         MainWindowTexts::kNotRestarted});
  group({"XML Error", "The XML contains an error.\r\n%s", "Cannot save file", ContentMessages::kSaveRetry,
         "Shared Information File has been changed", ContentMessages::kSharedChanged, ContentMessages::kLoseOwnChanges,
         ContentMessages::kKeepOtherChanges, "Shared Information File", ContentMessages::kSharedUnreadable});
  // Each confirmation question follows its title, in title-then-question pairs.
  group({"Album not folder", "Please specify a folder not a file.", "Delete Presentation",
         "Are you sure you want to delete Presentation: %s?", "Remove Album", TAlbumsView::kRemoveAlbumQuestion,
         "Remove session", "Do you want to remove the session: %s?", "Clear session log",
         "Are you sure you want to clear the session log?"});
  group({"Export Presentation", TPresentationFiles::kWriteError, "Import Presentation", TPresentationFiles::kReadError,
         TPresentationFiles::kIncorrect, "Cannot include image %s in export.\r\n%s.",
         "Export error:", TPresentationsView::kPicturesLeftOut, TPresentationsView::kAllPresentations});
  // The movie libraries' failure, and the warning for a local picture added to a shared presentation.
  group({MainWindowTexts::kLibrariesFailed, "FFMpeg library missing.", "Warning",
         "You are sharing Presentations with other computers.\r\nIf you add a local picture to a shared "
         "Presentation, the picture may not be available to other computers using your shared Presentations.\r\nYou "
         "should either remove this picture from the Presentation or make sure that the picture is available on "
         "other computers using the same file-path it uses on this computer."});
  group({"Movie Information", "Memory usage", "Support Library Information", "Windows Information",
         MainWindowTexts::kUserGuideUnavailable, "Help Unavailable", MainWindowTexts::kNoPdfReader, DialogTexts::kAbout,
         DialogTexts::kCredits, DialogTexts::kTechInfo, DialogTexts::kOK, DialogTexts::kClose, DialogTexts::kEULALink,
         DialogTexts::kEULAMissing, DialogTexts::kEULAUnavailable});
  group({"Updates ready", "Updates are ready to be installed.\r\n\r\nDo you want to install them now?",
         "No updates to do", "There are no updates to do.\r\n\r\nPlease try again another time.",
         "Administrator permission required", UpdateMessages::kNeedsRights, UpdateMessages::kUntrustedProgram,
         UpdateMessages::kCannotRun, "Cannot run update program", UpdateMessages::kNotSigned, "Update refused"});
  group({"Velmora Usage Information", MainWindowTexts::kUsageQuestion, "Save Translations?",
         "Do you want to save the generated translations (to %s)?"});
  // Please wait is passed twice, once before each of its two messages.
  group({"Please wait", "Please wait while the user interface is reformatted", "Please wait",
         "Please wait while the thumbnails are being reset", "Server cannot be contacted",
         "The server cannot be contacted. Please check you are on the internet and try again."});
  group({"Download problem",
         "We're sorry, the download of the initial files required for Velmora failed.\r\nPlease try again later, "
         "or contact support.\r\nVelmora will now close.",
         "No, Close the application", "No, Continue running the application", DialogTexts::kOutOfDateTitle,
         DialogTexts::kOutOfDate, DialogTexts::kNoWebPage, DialogTexts::kError});
  group({"Stopping update service", "Ready", "Checking locally", "Checking for updates", "Downloading updates"});
  group({"Introduction", "Conclusion", "Welcome to Velmora...", "Review/Edit Session Notes [%s]",
         "Session Recording Event Log", "untitled", "Notes", "Intro", "Concl", SessionReportTexts::kPrivacyTitle,
         SessionReportTexts::kPrivacyText});
  group({"&Maximize", "Mi&nimize", "&Restore", "Maximize window", "Restore window size"});
  group({"START", "END"});
  // The search texts are passed with their numbered placeholders and underscore markup as they
  // stand.
  group({"Search found: %0:d animations, %1:d pictures, and %2:d presentations",
         "Search found (+ non-favorites): %0:d (%3:d) animations, %1:d (%4:d) pictures, and %2:d (%5:d) "
         "presentations",
         "Results found in the %s panel", "Results found as non-favorites in the %s panel",
         "Sorry, no results matched your search", ContentMessages::kNoResultsHint, "_R%0:d_ _L__!%1:s_%1:s_",
         "_R%0:d_ _L__!%1:s_%1:s_ with:", "_R _ _L__R%0:d_ _i_in _!%1:s_%1:s_",
         "To see more matches, _!FavOff_turn favorites off_ "});
  group({"Animation not found.", "Velmora unexpected error", "Pause animation", "Play animation",
         TViewerView::kPlaySpeed, "A hidden image was shown", "Close Picture", "Close Movie"});
}

// Each form is registered by name, with a factory that makes it for an owner and with its
// ProcessStrings routine; the session notes and session report forms also give one component name
// each.
void RegisterProgramForms() {
  RegisterTranslatableForm(QStringLiteral("fSessionNotes"), [](TComponent* owner) { return new TfSessionNotes(owner); },
                           &TfSessionNotes::ProcessStrings, {QStringLiteral("lNoteTitle")});
  RegisterTranslatableForm(QStringLiteral("fSessionReport"),
                           [](TComponent* owner) { return new TfSessionReport(owner); },
                           &TfSessionReport::ProcessStrings, {QStringLiteral("lTimeStamp")});
  RegisterTranslatableForm(
      QStringLiteral("fSessionReportConfig"), [](TComponent* owner) { return new TfSessionReportConfig(owner); },
      &TfSessionReportConfig::ProcessStrings);
  RegisterTranslatableForm(
      QStringLiteral("fUsageData"), [](TComponent* owner) { return new TfUsageData(owner); },
      &TfUsageData::ProcessStrings);
  RegisterTranslatableForm(
      QStringLiteral("fSessionTitle"), [](TComponent* owner) { return new TfSessionTitle(owner); },
      &TfSessionTitle::ProcessStrings);
  RegisterTranslatableForm(
      QStringLiteral("fUpdate"), [](TComponent* owner) { return new TfUpdate(owner); }, &TfUpdate::ProcessStrings);
}

// Does nothing unless the main translator exists and is in generating mode.
void CollectProgramTexts(TfVelmora& Form) {
  if (!Form.xlMain || !Form.xlMain->genMode) return;
  Form.Debug(QStringLiteral("FormCreate:XLMain.genMode"));
  // The forms are registered first. Then the live captions of the updates and viewer views and the
  // lTitle and spControl controls are excluded, all before CollectFormTexts walks the main form.
  RegisterProgramForms();
  Form.Updates().ExcludeLiveCaptions(*Form.xlMain);
  Form.Viewer().ExcludeLiveCaptions(*Form.xlMain);
  for (const char* name : {"lTitle", "spControl"})
    Form.xlMain->ExcludeCaption(Form.Named<TControl>(QString::fromLatin1(name)));
  // The main form's own texts are collected before RegisterMainStrings adds the code texts, so the
  // code texts are processed after them.
  CollectFormTexts(*Form.xlMain, &Form);
  // Each code text goes through Xlate on the main translator, and the group helper ignores the
  // result.
  RegisterMainStrings([&Form](const QString& text) { return Form.xlMain->Xlate(text); });
}
