// The usage counters of the main window: one collector for the whole program, counting every action run
// and every box shown, reloaded from the statistics file once the content is loaded and saved on closing;
// sent to the statistics server on request, the server's reply kept in the hidden options.
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateReply.h"
#include "online/UsageDataForm.h"
#include "online/UsageStats.h"
#include "online/UsageStatsFile.h"
#include "platform/rtl/TextFiles.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/Startup.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kStatsAddress = QStringLiteral("https://stats.velmora.example/stats/");
const QString kInstallationIdValue = QStringLiteral("InstallationID");

// The installation's identity for the statistics server: random, made once and kept in the user's settings.
QString InstallationId(TRegConfig& rc) {
  static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
  QString id = rc.GetString(kInstallationIdValue);
  if (!form.match(id).hasMatch()) {
    id = QUuid::createUuid().toString(QUuid::Id128);
    rc.SetString(kInstallationIdValue, id);
  }
  return id;
}

} // namespace

void TfVelmora::TrackControlEvent(TObject* Sender) {
  if (auto* box = dynamic_cast<TCheckBox*>(Sender))
    scsMain->TrackCheckBox(box);
  else if (auto* group = dynamic_cast<TRadioGroup*>(Sender))
    scsMain->TrackRadioGroup(group);
  else if (auto* control = dynamic_cast<TControl*>(Sender))
    scsMain->TrackControl(control, false);
}

void TfVelmora::TrackUpDownEvent(TObject* Sender, TUDBtnType Button) {
  if (auto* upDown = dynamic_cast<TUpDown*>(Sender)) scsMain->TrackUpDown(upDown, Button);
}

void TfVelmora::TrackMessageBox(const QString& title, const QString&) {
  // A box counts by its title only: its body may hold paths and names, which are not the counters' business.
  // It counts through the accessor, so that a box shown after the window is gone counts nothing.
  UsageStats().TrackString(QStringLiteral("MessageBox:") + title, false);
}

void TfVelmora::ReloadStats() {
  ReloadStatsFile(*scsMain, Paths().statsFilename);
}

void TfVelmora::SaveStats() {
  // The counters of a start beside the writer are not its to store.
  if (!WritesUserFiles) return;
  try {
    SaveStatsFile(*scsMain, Paths().statsFilename);
  } catch (const std::exception& e) {
    // The counters are not worth a refused close.
    LogIf(llClosing, QStringLiteral("Stats:Not saved: ") + QString::fromUtf8(e.what()));
  }
}

void TfVelmora::PrepareStatsUpload() {
  scsMain->URL = scsURL;
  scsMain->Params = CheckQuery({{QStringLiteral("vr"), GetProgramVersion(QStringLiteral("111"))},
                                {QStringLiteral("id"), InstallationId(*rcMain)}});
  scsMain->Debug = debugMode > 0;
  scsMain->DebugLogFile = ExpandEnvironmentText(Paths().appDataPath) + QStringLiteral("/VelmoraStats.log");
}

void TfVelmora::aViewUsageDataExecute(TObject*) {
  auto* viewer = new TfUsageData(this);
  viewer->bcs = scsMain;
  viewer->rc = rcMain;
  viewer->Xlator = xlMain;
  try {
    viewer->ShowModal();
  } catch (...) {
    Free(viewer);
    throw;
  }
  Free(viewer);
}

void TfVelmora::aSendUsageDataExecute(TObject*) {
  scsMain->OnComplete = [this] { ReceiveHTTPUpdateResponse(); };
  scsMain->Update();
}

void TfVelmora::ReceiveHTTPUpdateResponse() {
  // The reply's lines joined by CR LF, whatever line ends the server used, or without a reply why the upload
  // failed; shown, never stored.
  const QString reply = scsMain->Reply();
  odMain->SetStringValue(QStringLiteral("HiddenResponse"),
                         reply.isEmpty() ? scsMain->Status() : SplitLines(reply).join(QStringLiteral("\r\n")));
  odMain->SetValueChanged(QStringLiteral("HiddenResponse"), false);
}

void TfVelmora::aClearUsageDataExecute(TObject*) {
  scsMain->purge(false);
  odMain->SetStringValue(QStringLiteral("HiddenResponse"), QString());
  odMain->SetValueChanged(QStringLiteral("HiddenResponse"), false);
}

void WireStats(TfVelmora& Form) {
  Form.scsMain = new TSarnCollectStats(&Form);
  Form.scsMain->SetName(QStringLiteral("scsMain"));
  SetUsageStats(Form.scsMain);
  Form.scsURL = kStatsAddress;
  // Every action run is counted; the action still runs.
  Form.alMain->OnExecute = [&Form](TBasicAction* Action, bool&) {
    if (auto* action = dynamic_cast<TAction*>(Action)) Form.scsMain->TrackAction(action, false);
  };
  Form.hooks.SetTracking = [&Form](bool on) { Form.scsMain->SetTracking(on); };
  Form.hooks.TrackOption = [&Form](const QString& command, const QString& value) {
    const QString text = value.isEmpty() ? command : command + QStringLiteral(":") + value;
    Form.scsMain->TrackString(QStringLiteral("Option[") + text + QStringLiteral("]"), false);
  };
  Form.Named<TAction>(QStringLiteral("aViewUsageData"))->OnExecute = [&Form](TObject* Sender) {
    Form.aViewUsageDataExecute(Sender);
  };
  Form.Named<TAction>(QStringLiteral("aSendUsageData"))->OnExecute = [&Form](TObject* Sender) {
    Form.aSendUsageDataExecute(Sender);
  };
  Form.Named<TAction>(QStringLiteral("aClearUsageData"))->OnExecute = [&Form](TObject* Sender) {
    Form.aClearUsageDataExecute(Sender);
  };
}
