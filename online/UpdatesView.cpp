// The main window's update handling: it makes the update client on first need, checks for updates on a timer,
// carries the check on to the download through the client's notifications, shows the number of updates on the
// update badge and opens the update dialog, also for the initial download of the first start.
#include "online/UpdatesView.h"

#include "content/RefreshItems.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "online/OnlineHost.h"
#include "online/UpdateDialog.h"
#include "online/UsageStats.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageBox.h"
#include "uikit/controls/ControlRows.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

bool IsServerError(TUpdateState state) {
  return state == usServerError || state == usServerErrorRetry;
}

// The hooks capture references, so Form, program and host must outlive the view. The check is
// posted as WM_CheckUpdates and runs from the message loop, not inside the tick.
TUpdateSchedule::THost ScheduleHost(TForm& Form, IProgramServices& program, IOnlineHost& host) {
  TUpdateSchedule::THost schedule;
  schedule.Playing = [&host] { return host.MoviePlaying(); };
  schedule.SendUsage = [&program] { return program.Options().GetBooleanValue(QStringLiteral("SendUsage")); };
  schedule.UsageAge = [] { return double(UsageStats().currentAge()); };
  schedule.UploadUsage = [] { UsageStats().Update(); };
  schedule.CheckUpdates = [&Form] { PostMessage(Form.Handle(), WM_CheckUpdates, 0, 0); };
  return schedule;
}

} // namespace

void TWindowUpdateTimer::Arm(int intervalMs) {
  // Disabling before setting the interval makes the countdown start over from now, even when the
  // interval is unchanged.
  fTimer->SetEnabled(false);
  fTimer->SetInterval(unsigned(intervalMs));
  fTimer->SetEnabled(true);
}

// fTimerPort is built from tCheckUpdate and fSchedule from fTimerPort; this relies on the members
// being declared in that order.
TUpdatesView::TUpdatesView(TForm& Form, IProgramServices& program, IOnlineHost& host)
    : Form(Form), fProgram(program), tCheckUpdate(Form.Named<TTimer>(QStringLiteral("tCheckUpdate"))),
      lUpdateCount(Form.Named<TSarnLabel>(QStringLiteral("lUpdateCount"))),
      sUpdateCount(Form.Named<TControl>(QStringLiteral("sUpdateCount"))), fTimerPort(tCheckUpdate),
      fSchedule(fTimerPort, ScheduleHost(Form, program, host)) {}

void TUpdatesView::InitializeUpdateManager() {
  // The client is made once; later calls reuse it.
  if (updateManager) return;
  LogIf(llUpdates, QStringLiteral("InitializingUpdateManager"));
  updateManager = new TUpdate(&Form);
  updateManager->SetName(QStringLiteral("updateManager"));
  const TContentStore& run = fProgram.Content();
  QString folder = run.downloadFolder;
  // The installation's cache, when this user may not write it, is the installation's own: the user's downloads
  // go to the user's cache, and from there to the updater.
  if (folder.isEmpty() || !ForceDirectories(folder) || IsAccessDenied(folder, false)) {
    folder = run.spareDownloadFolder;
    ForceDirectories(folder);
  }
  updateManager->fDownloadFolder = folder;
  updateManager->fDataFolder = run.basePath;
  updateManager->ProductData.SetValues(QStringLiteral("HTTPRequest"), HTTPRequest);
  updateManager->ProductData.SetValues(QStringLiteral("pn"), run.product);
  updateManager->fDebug = fProgram.DebugLevel() > 0;
  updateManager->fXlator = fProgram.Translator();
  // The token is kept so FreeUpdateManager and UpdatesCloseQuery can unsubscribe.
  fNotifyToken = updateManager->NotifyRequest([this](TUpdateNotify n) { UpdateNotify(n); });
}

void TUpdatesView::FreeUpdateManager() {
  if (!updateManager) return;
  updateManager->NotifyRemove(fNotifyToken);
  // The pointer is nulled before Free, so Manager() never returns the freed client.
  Free(std::exchange(updateManager, nullptr));
}

bool TUpdatesView::InitializeUpdateForm(const QString& mode) {
  InitializeUpdateManager();
  const bool initial = mode == QStringLiteral("I");
  // Without an owner the initial download's window has a taskbar button of its own.
  auto* dialog = new TfUpdate(initial ? nullptr : &Form);
  TModalResult result = mrNone;
  try {
    dialog->Xlator = fProgram.Translator();
    dialog->uc = updateManager;
    dialog->fAllowRestart = fProgram.Content().allowRestart;
    dialog->MessageBox = [this](const QString& body, const QString& title, int flags) {
      return fProgram.ShowMessageBox({.body = body, .title = title, .flags = flags});
    };
    dialog->SetLeft((Screen()->Width() - dialog->Width()) / 2);
    // Centred first; a stored location restored next takes precedence.
    dialog->SetTop((Screen()->Height() - dialog->Height()) / 2);
    dialog->mode = mode;
    fProgram.Settings().RestoreLocation(dialog, false);
    // Set only while the dialog is modal, so UpdateNotify can cancel it then.
    fDialog = dialog;
    result = dialog->ShowModal();
    fDialog = nullptr;
    fProgram.Settings().SaveLocation(dialog);
  } catch (...) {
    fDialog = nullptr;
    Free(dialog);
    throw;
  }
  const TUpdateState state = updateManager->us;
  // A failed or cancelled initial download frees the client too, so a later attempt starts with a
  // fresh one.
  if (initial && (state == usClose || IsServerError(state) || state == usElevationRequired || result == mrCancel)) {
    Free(dialog);
    FreeUpdateManager();
    return false;
  }
  // While the application is terminating, no close is posted and the list is not freed.
  if (Application()->Terminated()) {
    Free(dialog);
    return true;
  }
  // PostMessageUnique keeps a repeated abort from queueing a second close.
  if (result == mrAbort) PostMessageUnique(Form.Handle(), WM_CLOSE, 0, 0);
  Free(dialog);
  if (initial) updateManager->freeList();
  LogIf(llUpdates, QStringLiteral("InitializeUpdateForm ends"));
  return true;
}

void TUpdatesView::UpdateNotify(TUpdateNotify n) {
  TUpdate& u = *updateManager;
  TSarnOptionsDlg& options = fProgram.Options();
  // The notifications carry the work on: the local check leads to the online check (CheckUpdates),
  // the online check to the download (DownloadUpdates), and the download to the updater
  // (InstallUpdates "Download").
  switch (n) {
  case unListChanged: {
    int waiting = 0;
    {
      std::lock_guard lock(u.ListMonitor());
      // Read under the list's lock. Example: 5 updates with 2 installed puts 3 on the badge.
      waiting = u.auTotalCount - u.auInstalledCount;
    }
    PostMessage(Form.Handle(), WM_UpdateCount, 0, waiting);
    PostMessageUnique(Form.Handle(), WM_RefreshUpdateCount, 0, 0); // the lists' change badges
    break;
  }
  case unCheckedLocal:
    if (options.GetBooleanValue(QStringLiteral("CheckUpdates"))) u.CheckUpdates(true, false);
    break;
  case unCheckedOnline:
    if (options.GetBooleanValue(QStringLiteral("DownloadUpdates"))) u.DownloadUpdates(false, QStringLiteral("U"));
    break;
  case unUpdatesDownloaded:
    if (InstallsUpdatesAt(options.GetStringValue(QStringLiteral("InstallUpdates")), TInstallMoment::imDownloaded) &&
        u.InstallUpdates(upAlways, fProgram.Content().allowRestart, nullptr))
      PostMessageUnique(Form.Handle(), WM_CLOSE, 0, 0);
    break;
  case unInitialFilesCheckedOnline:
    u.DownloadUpdates(false, QStringLiteral("I"));
    break;
  case unStateChanged: {
    const TUpdateState state = u.us;
    // The schedule hears every state change first, so a server error can bring the next tick to an
    // hour.
    fSchedule.StateChanged(state);
    const TThreadTask task = u.getTask();
    // The message appears once, and only when the automatic timer is off, the state is a server
    // error and the worker is on an initial-files task.
    if (tCheckUpdate->Enabled() || !IsServerError(state) ||
        (task != ttCheckInitialFiles && task != ttDownloadInitialFiles) || fInitialFailed)
      break;
    fInitialFailed = true;
    TXlate* xl = fProgram.Translator();
    // Without a translator the English text is shown as is.
    const auto text = [xl](const QString& s) { return xl ? xl->Xlate(s) : s; };
    fProgram.ShowMessageBox(
        {.body = text(
             QStringLiteral("The server cannot be contacted. Please check you are on the internet and try again.")),
         .title = text(QStringLiteral("Server cannot be contacted")),
         .flags = MB_OK});
    // Cancelling the open dialog makes InitializeUpdateForm return false, ending the start.
    if (fDialog) fDialog->SetModalResult(mrCancel);
    break;
  }
  default:
    break;
  }
}

void TUpdatesView::WMCheckUpdates(TMessage&) {
  fProgram.Debug(QStringLiteral("FormCreate:CheckUpdates"));
  InitializeUpdateManager();
  updateManager->CheckUpdates(false, false);
}

void TUpdatesView::HideCount() {
  lUpdateCount->Hide();
  sUpdateCount->Hide();
}

void TUpdatesView::PlaceCount(const TControl* button) {
  AlignTo({sUpdateCount, lUpdateCount}, button);
}

void TUpdatesView::ExcludeLiveCaptions(TXlate& translator) {
  translator.ExcludeCaption(lUpdateCount);
}

void TUpdatesView::WMUpdateCount(TMessage& Message) {
  // A nonzero WParam is not a badge count and is ignored; a count of 0 or less hides the badge.
  if (Message.WParam != 0) return;
  const bool shown = Message.LParam > 0;
  lUpdateCount->SetCaption(QString::number(Message.LParam));
  lUpdateCount->SetVisible(shown);
  sUpdateCount->SetVisible(shown);
  // Centres the number on the badge: left 100 and width 20 with a label 8 wide give 106.
  if (shown) lUpdateCount->SetLeft(sUpdateCount->Left() + (sUpdateCount->Width() - lUpdateCount->Width()) / 2);
}

void TUpdatesView::aUpdatesExecute(TObject*) {
  // The automatic timer pauses while the modal dialog is open and returns to its earlier state
  // afterwards.
  const bool wasEnabled = tCheckUpdate->Enabled();
  tCheckUpdate->SetEnabled(false);
  InitializeUpdateManager();
  InitializeUpdateForm(QStringLiteral("U"));
  tCheckUpdate->SetEnabled(wasEnabled);
}

void TUpdatesView::StartAutomaticCheck() {
  // Only enables the timer; with the option off it stays as it was.
  if (fProgram.Options().GetBooleanValue(QStringLiteral("CheckUpdates"))) tCheckUpdate->SetEnabled(true);
}

void TUpdatesView::UpdatesCloseQuery() {
  if (!updateManager) return;
  LogIf(llClosing, QStringLiteral("UpdateManager:Closing"));
  // The timer and notifications stop before the hand-over, so no notification reaches the view
  // while it closes.
  tCheckUpdate->SetEnabled(false);
  updateManager->NotifyRemove(fNotifyToken);
  // Unless the client started the updater itself (and so this close).
  if (InstallsUpdatesAt(fProgram.Options().GetStringValue(QStringLiteral("InstallUpdates")),
                        TInstallMoment::imClosing) &&
      !updateManager->fCloseRequested)
    updateManager->InstallUpdates(upIfUpdates, false, nullptr);
  // Lets queued messages be handled before the close goes on.
  Application()->ProcessMessages();
}

void TUpdatesView::Close() {
  // The timer stops even when no client was ever made.
  tCheckUpdate->SetEnabled(false);
  if (!updateManager) return;
  FreeUpdateManager();
  LogIf(llClosing, QStringLiteral("UpdateManager:Closed"));
}
