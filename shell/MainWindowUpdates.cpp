// The main window's update handling: it makes the update client on first need, checks for updates on a timer,
// carries the check on to the download through the client's notifications, shows the number of updates on the
// update badge and opens the update dialog, also for the initial download of the first start.
#include "shell/MainWindowUpdates.h"

#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "online/UpdateClient.h"
#include "online/UpdateDialog.h"
#include "online/UsageStats.h"
#include "platform/rtl/FileUtils.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "shell/ShellPaths.h"
#include "shell/Startup.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

// The update server's request address, unless the command line names another.
const QString kUpdateAddress = QStringLiteral("https://updates.velmora.example/update/check");

bool IsServerError(TUpdateState state) {
  return state == usServerError || state == usServerErrorRetry;
}

} // namespace

void TWindowUpdateTimer::Arm(int intervalMs) {
  fTimer->SetEnabled(false);
  fTimer->SetInterval(unsigned(intervalMs));
  fTimer->SetEnabled(true);
}

void TfVelmora::InitializeUpdateManager() {
  if (updateManager) return;
  LogIf(llUpdates, QStringLiteral("InitializingUpdateManager"));
  updateManager = new TUpdate(this);
  updateManager->SetName(QStringLiteral("updateManager"));
  const TShellPaths& paths = Paths();
  QString folder = paths.downloadFolder;
  if (folder.isEmpty() || !ForceDirectories(folder)) {
    folder = Content().ExpandPath(
        MakeAbsolutePath(paths.tempPath, ChangeFileExt(paths.rootName, QString()) + QStringLiteral("updates")));
    ForceDirectories(folder);
  }
  updateManager->fDownloadFolder = folder;
  updateManager->fDataFolder = paths.DataFolder();
  updateManager->ProductData.SetValues(QStringLiteral("HTTPRequest"), HTTPRequest);
  updateManager->ProductData.SetValues(QStringLiteral("pn"), CurrentProduct);
  updateManager->fExpandPath = [this](const QString& path) { return Content().ExpandPath(path); };
  updateManager->fDebug = debugMode > 0;
  updateManager->fXlator = xlMain;
  fUpdates->notifyToken = updateManager->NotifyRequest([this](TUpdateNotify n) { UpdateNotify(n); });
}

void TfVelmora::FreeUpdateManager() {
  if (!updateManager) return;
  updateManager->NotifyRemove(fUpdates->notifyToken);
  Free(std::exchange(updateManager, nullptr));
}

void TfVelmora::InitializeUpdateForm(const QString& mode) {
  InitializeUpdateManager();
  const bool initial = mode == QStringLiteral("I");
  // Without an owner the initial download's window has a taskbar button of its own.
  auto* dialog = new TfUpdate(initial ? nullptr : this);
  TModalResult result = mrNone;
  try {
    dialog->Xlator = xlMain;
    dialog->uc = updateManager;
    dialog->fAllowRestart = allowRestart;
    dialog->MessageBox = ShellMessageBox;
    dialog->SetLeft((Screen()->Width() - dialog->Width()) / 2);
    dialog->SetTop((Screen()->Height() - dialog->Height()) / 2);
    dialog->mode = mode;
    rcMain->RestoreLocation(dialog, false);
    fUpdates->dialog = dialog;
    result = dialog->ShowModal();
    fUpdates->dialog = nullptr;
    rcMain->SaveLocation(dialog);
  } catch (...) {
    fUpdates->dialog = nullptr;
    Free(dialog);
    throw;
  }
  const TUpdateState state = updateManager->us;
  if (initial && (state == usClose || IsServerError(state) || state == usElevationRequired || result == mrCancel)) {
    Free(dialog);
    FreeUpdateManager();
    // The window is still being made: closing it ends the start.
    StartupAborted = true;
    return;
  }
  if (Application()->Terminated()) {
    Free(dialog);
    return;
  }
  if (result == mrAbort) PostUnique(WM_CLOSE);
  Free(dialog);
  if (initial) updateManager->freeList();
  LogIf(llUpdates, QStringLiteral("InitializeUpdateForm ends"));
}

void TfVelmora::UpdateNotify(TUpdateNotify n) {
  TUpdate& u = *updateManager;
  switch (n) {
  case unListChanged: {
    int waiting = 0;
    {
      std::lock_guard lock(u.ListMonitor());
      waiting = u.auTotalCount - u.auInstalledCount;
    }
    PostMessage(Handle(), WM_UpdateCount, 0, waiting);
    PostUnique(WM_RefreshUpdateCount);
    break;
  }
  case unCheckedLocal:
    if (odMain->GetBooleanValue(QStringLiteral("CheckUpdates"))) u.CheckUpdates(true, false);
    break;
  case unCheckedOnline:
    if (odMain->GetBooleanValue(QStringLiteral("DownloadUpdates"))) u.DownloadUpdates(false, QStringLiteral("U"));
    break;
  case unUpdatesDownloaded:
    if (InstallsUpdatesAt(odMain->GetStringValue(QStringLiteral("InstallUpdates")), TInstallMoment::imDownloaded) &&
        u.InstallUpdates(upAlways, allowRestart, nullptr))
      PostUnique(WM_CLOSE);
    break;
  case unInitialFilesCheckedOnline:
    u.DownloadUpdates(false, QStringLiteral("I"));
    break;
  case unStateChanged: {
    const TUpdateState state = u.us;
    fUpdates->schedule.StateChanged(state);
    const TThreadTask task = u.getTask();
    if (tCheckUpdate->Enabled() || !IsServerError(state) ||
        (task != ttCheckInitialFiles && task != ttDownloadInitialFiles) || fUpdates->initialFailed)
      break;
    fUpdates->initialFailed = true;
    ShellMessageBox(
        Xlate(QStringLiteral("The server cannot be contacted. Please check you are on the internet and try again.")),
        Xlate(QStringLiteral("Server cannot be contacted")), mbOK);
    if (fUpdates->dialog) fUpdates->dialog->SetModalResult(mrCancel);
    break;
  }
  default:
    break;
  }
}

void TfVelmora::WMCheckUpdates(TMessage&) {
  Debug(QStringLiteral("FormCreate:CheckUpdates"));
  InitializeUpdateManager();
  updateManager->CheckUpdates(false, false);
}

void TfVelmora::WMUpdateCount(TMessage& Message) {
  if (Message.WParam != 0) return;
  auto* label = Named<TSarnLabel>(QStringLiteral("lUpdateCount"));
  auto* image = Named<TControl>(QStringLiteral("sUpdateCount"));
  const bool shown = Message.LParam > 0;
  label->SetCaption(QString::number(Message.LParam));
  label->SetVisible(shown);
  image->SetVisible(shown);
  if (shown) label->SetLeft(image->Left() + (image->Width() - label->Width()) / 2);
}

void TfVelmora::aUpdatesExecute(TObject*) {
  const bool wasEnabled = tCheckUpdate->Enabled();
  tCheckUpdate->SetEnabled(false);
  InitializeUpdateManager();
  InitializeUpdateForm(QStringLiteral("U"));
  tCheckUpdate->SetEnabled(wasEnabled);
}

void TfVelmora::UpdatesCloseQuery() {
  if (!updateManager) return;
  LogIf(llClosing, QStringLiteral("UpdateManager:Closing"));
  tCheckUpdate->SetEnabled(false);
  updateManager->NotifyRemove(fUpdates->notifyToken);
  // Unless the client started the updater itself (and so this close).
  if (InstallsUpdatesAt(odMain->GetStringValue(QStringLiteral("InstallUpdates")), TInstallMoment::imClosing) &&
      !updateManager->fCloseRequested)
    updateManager->InstallUpdates(upIfUpdates, false, nullptr);
  Application()->ProcessMessages();
}

// --- Wiring.

void WireUpdates(TfVelmora& Form) {
  Form.HTTPRequest = kUpdateAddress;
  auto* play = Form.Named<TSarnImageButton>(QStringLiteral("sibPlay"));
  TUpdateSchedule::THost host;
  host.Playing = [play] { return play->ButtonState() == TSarnImageButtonState::sibsDown; };
  host.SendUsage = [&Form] { return Form.odMain->GetBooleanValue(QStringLiteral("SendUsage")); };
  host.UsageAge = [&Form] { return double(Form.scsMain->currentAge()); };
  host.UploadUsage = [&Form] { Form.scsMain->Update(); };
  host.CheckUpdates = [&Form] { PostMessage(Form.Handle(), WM_CheckUpdates, 0, 0); };
  Form.fUpdates = std::make_unique<TShellUpdates>(Form.tCheckUpdate, std::move(host));
  Form.tCheckUpdate->OnTimer = [&Form](TObject*) { Form.fUpdates->schedule.Tick(); };
  Form.SetMessageHandler(WM_CheckUpdates, &TfVelmora::WMCheckUpdates);
  Form.SetMessageHandler(WM_UpdateCount, &TfVelmora::WMUpdateCount);
  Form.Named<TAction>(QStringLiteral("aUpdates"))->OnExecute = [&Form](TObject* Sender) {
    Form.aUpdatesExecute(Sender);
  };
  Form.Named<TControl>(QStringLiteral("lUpdateCount"))->OnClick = [&Form](TObject* Sender) {
    Form.aUpdatesExecute(Sender);
  };
  Form.Named<TControl>(QStringLiteral("sUpdateCount"))->OnMouseUp = [&Form](TObject* Sender, TMouseButton, TShiftState,
                                                                            int, int) { Form.aUpdatesExecute(Sender); };
}
