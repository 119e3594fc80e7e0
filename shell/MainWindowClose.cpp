// Closing the main window: the close query saves the user's work, the close writes the settings and
// frees the secondary objects, and the destruction frees the trees and, last, the file tree.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "library/lists/TileTidy.h"
#include "library/search/SearchView.h"
#include "platform/sys/EndRequest.h"
#include "platform/sys/Registry.h"
#include "platform/ui/ModalWindows.h"
#include "platform/web/WebBrowser.h"
#include "playback/MoviePlayer.h"
#include "content/Albums.h"
#include "online/StatsView.h"
#include "online/UpdatesView.h"
#include "online/WhatsNewView.h"
#include "playback/ViewerView.h"
#include "library/info/InfoView.h"
#include "library/FeatureSetsView.h"
#include "library/ListsView.h"
#include "library/AlbumsView.h"
#include "shell/MainWindow.h"
#include "sessions/SessionsView.h"
#include "shell/MainWindowWiring.h"
#include "shell/Startup.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"
#include "shell/ShellMessages.h"
#include "uikit/templates/TemplateClone.h"

#include <utility>

void TfVelmora::aCloseExecute(TObject*) {
  if (ffmpegMain != nullptr) ffmpegMain->Stop();
  Close();
}

void TfVelmora::FormCloseQuery(TObject*, bool& CanClose) {
  LogIf(llClosing, QStringLiteral("CloseQuery"));
  // A close that comes while the window is still being shown (the pending messages are processed on the way)
  // comes again once the stored settings are back, so that closing stores what the user had, not the designed
  // defaults, and does not skip storing this start's settings.
  if (fShowing) {
    CanClose = false;
    fCloseAfterShow = true;
    return;
  }
  if (!iMain) return;
  Viewer().SaveMovieSpeed();
  iMain->FadeComplete();
  TXMLElement* log = Content().SessionRecordXML;
  const int entriesBefore = log ? log->ElementCount() : 0;
  const bool wasRecording = Sessions().EndRecordingForClose();
  // Notes typed since the last automatic save are stored with the user file.
  Sessions().ApplyPendingNotes();
  LogIf(llClosing, QStringLiteral("XML:Save"));
  CanClose = Content().SaveXML(!EndRequested());
  // Asked from outside to end (before or while the save asked), the program saves what it can without asking and
  // ends whatever the save gave: every file it writes is replaced whole or not at all.
  if (EndRequested()) CanClose = true;
  LogIf(llClosing, QStringLiteral("XML:Saved"));
  Stats().SaveStats();
  LogIf(llClosing, QStringLiteral("Stats:Saved"));
  if (xlMain && xlMain->genMode) {
    const QString body =
        Format(Xlate(QStringLiteral("Do you want to save the generated translations (to %s)?")), {xlMain->XlateFile});
    if (ShellMessageBox(body, Xlate(QStringLiteral("Save Translations?")), mbYesNo | mbPlainBody) == idYes)
      xlMain->SaveStrings();
  }
  if (wasRecording) {
    Sessions().ResumeRecordingAfterClose();
    // A refused close takes back only the end marker that closing the recording added; it waits again, with
    // the conclusion typed so far.
    if (!CanClose) Sessions().Recorder().ReopenAfterRefusedClose(entriesBefore);
  }
  LogIf(llClosing, QStringLiteral("UpdateManager:Updates"));
  if (CanClose) Updates().UpdatesCloseQuery();
}

void TfVelmora::SaveAllSettings() {
  // All of them reach the settings file in one replace.
  const TRegistryBatch batch;
  WriteRegistry();
  odMain->Save();
  rcMain->SetInteger(QStringLiteral("PreviousScreen"), int(fScreenModes.previous));
  const bool fullScreen = Named<TAction>(QStringLiteral("aFullScreen"))->Checked();
  rcMain->SetTruth(QStringLiteral("FullScreen"), fullScreen);
  if (!fullScreen) rcMain->SaveLocation(this);
}

void TfVelmora::EndRunOnRequest() {
  if (Application()->Terminated()) {
    LogLine(QStringLiteral("Asked to end again: Velmora is ending already"));
    return;
  }
  LogLine(QStringLiteral("Asked to end: every open window closes and the work is saved"));
  for (const TWaitingWindow& w : WaitingWindows()) {
    const QString name = w.Title.isEmpty() ? QStringLiteral("a menu") : QStringLiteral("\"") + w.Title + '"';
    LogLine(QStringLiteral("Asked to end: ") + name +
            (w.KeepsInput ? QStringLiteral(" keeps what was entered in it")
                          : QStringLiteral(" closes, what was entered in it is dropped")));
  }
  Application()->Terminate();
}

void TfVelmora::CloseOnEndRequest() {
  if (fClosed) return;
  LogLine(QStringLiteral("Asked to end: closing without asking"));
  Close();
}

void TfVelmora::FormClose(TObject*, TCloseAction&) {
  LogIf(llClosing, QStringLiteral("FormClose - start"));
  fClosed = true;
  // A window closed before it was ever shown has not read its stored screen mode and location back: storing
  // would put the designed defaults over the user's full screen, screen mode and window location.
  // A run beside the writer stores nothing of the user's, its settings included.
  if (fSettingsRestored && WritesUserFiles) SaveAllSettings();
  odMain->SetImagePanel(nullptr); // the panel belongs to the options form freed next
  vlmOptions.reset();
  UnregisterForHandOver();
  TSarnPopupList::SetAdvancedPopupMenuFunctionality(false);
  // The album folders are no longer watched.
  AlbumsView().WatchFolders(false);
  Content().Albums().EndWatchAlbumFolders(QString());
  Library().ContrastColors().Clear();
  Updates().Close();
  if (ffmpegMain != nullptr) {
    ffmpegMain->CloseMovie();
    Free(ffmpegMain);
    ffmpegMain = nullptr;
  }
  WhatsNew().Close();
  Sessions().FreeNotesWindow();
  LogIf(llClosing, QStringLiteral("Free wb"));
  // An open about box keeps its owner on the screen until the program ends.
  if (!abMain->Showing()) Hide();
  FeatureSets().FreeTiles();
  // The search's worker ends before the trees it was given go, and its hits with it.
  Search().Stop();
  Content().FreeSearchState();
  TechInfoLines.reset();
  // The information views go now; nothing shows a page after this.
  Info().FreeViews();
  LogIf(llClosing, QStringLiteral("FormClose - end"));
  Application()->Terminate();
}

void TfVelmora::FormDestroy(TObject*) {
  // A window freed without having been closed still has its player, whose threads read the open movie out of
  // the file tree and report to the viewer: it goes before either.
  Free(std::exchange(ffmpegMain, nullptr));
  UnregisterForHandOver();
  Application()->OnShowHint = nullptr;
  Application()->OnException = nullptr;
  if (anImageCache) {
    try {
      anImageCache->Cease();
    } catch (const std::exception&) {
    }
  }
  if (!StartupAborted) {
    LogIf(llClosing, QStringLiteral("Free sb"));
    // Without recycling no tile goes back to a template's pool.
    for (const char* box : {"sbPresentations", "sbMovies", "sbPictures", "sbSequences"})
      TidySubPanels(nullptr, Named<TWinControl>(QString::fromLatin1(box)), false);
    Content().FreeUserSide();
    LogIf(llClosing, QStringLiteral("Free SessionData"));
  }
  LogIf(llClosing, QStringLiteral("Free MainXML"));
  fContent.reset();
  LogIf(llClosing, QStringLiteral("Free ImageCache"));
  if (anImageCache) {
    try {
      anImageCache->ClearImageList();
      Free(anImageCache);
      anImageCache = nullptr;
    } catch (const std::exception&) {
    }
  }
  if (GlobalImageFiles == fImageFiles) GlobalImageFiles = nullptr;
  Free(fImageFiles);
  fImageFiles = nullptr;
  ResetTemplateClones();
  LogIf(llClosing, QStringLiteral("FormDestroy - end"));
}

namespace {

// What emptying the lists takes: the information-area template, the caption label's name and the picture cache.
TTileTidy WindowTileTidy(TfVelmora& Form) {
  return Form.Lists().TileTidy();
}

} // namespace

void TfVelmora::TidySubPanels(TControl* Template, TWinControl* ScrollBox, bool Recycle) {
  // An open feature-set list would outlive the tiles it was opened over.
  FeatureSets().CloseNameList();
  ::TidySubPanels(WindowTileTidy(*this), Template, ScrollBox, Recycle);
}

// --- Wiring.

void WireClose(TfVelmora& Form) {
  Form.Named<TAction>(QStringLiteral("aClose"))->OnExecute = [&Form](TObject* Sender) { Form.aCloseExecute(Sender); };
  // A close from outside runs the close action.
  Form.SetMessageHandler(WM_CLOSE, [&Form](TMessage&) { Form.Named<TAction>(QStringLiteral("aClose"))->Execute(); });
  Form.OnCloseQuery = [&Form](TObject* Sender, bool& CanClose) { Form.FormCloseQuery(Sender, CanClose); };
  Form.OnClose = [&Form](TObject* Sender, TCloseAction& Action) { Form.FormClose(Sender, Action); };
  Form.OnDestroy = [&Form](TObject* Sender) { Form.FormDestroy(Sender); };
}
