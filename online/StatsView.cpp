// The usage counters of the main window: counting controls, boxes and options, the statistics file between runs,
// the upload and its reply, and the window that shows what was counted.
#include "online/StatsView.h"

#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "online/UpdateReply.h"
#include "online/UsageDataForm.h"
#include "online/UsageStats.h"
#include "uikit/options/OptionFollower.h"
#include "online/UsageStatsFile.h"
#include "platform/rtl/TextFiles.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RadioGroup.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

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

TStatsView::TStatsView(TForm& Form, IProgramServices& program)
    : Form(Form), fProgram(program), scsMain(new TSarnCollectStats(&Form)) {
  scsMain->SetName(QStringLiteral("scsMain"));
}

TStatsView::~TStatsView() = default;

void TStatsView::TrackControlEvent(TObject* Sender) {
  if (auto* box = dynamic_cast<TCheckBox*>(Sender))
    scsMain->TrackCheckBox(box);
  else if (auto* group = dynamic_cast<TRadioGroup*>(Sender))
    scsMain->TrackRadioGroup(group);
  else if (auto* control = dynamic_cast<TControl*>(Sender))
    scsMain->TrackControl(control, false);
}

void TStatsView::TrackMessageBox(const QString& title, const QString&) {
  // A box counts by its title only: its body may hold paths and names, which are not the counters' business.
  // It counts through the accessor, so that a box shown after the window is gone counts nothing.
  UsageStats().TrackString(QStringLiteral("MessageBox:") + title, false);
}

void TStatsView::TrackOption(const QString& command, const QString& value) {
  const QString text = value.isEmpty() ? command : command + QStringLiteral(":") + value;
  scsMain->TrackString(QStringLiteral("Option[") + text + QStringLiteral("]"), false);
}

void TStatsView::SetTracking(bool on) {
  scsMain->SetTracking(on);
}

void TStatsView::ReloadStats() {
  ReloadStatsFile(*scsMain, fProgram.Content().statsFilename);
}

void TStatsView::SaveStats() {
  const TContentStore& run = fProgram.Content();
  // The counters of a start beside the writer are not its to store.
  if (!run.writesUserFiles) return;
  try {
    SaveStatsFile(*scsMain, run.statsFilename);
  } catch (const std::exception& e) {
    // The counters are not worth a refused close.
    LogIf(llClosing, QStringLiteral("Stats:Not saved: ") + QString::fromUtf8(e.what()));
  }
}

void TStatsView::PrepareStatsUpload() {
  scsMain->URL = scsURL;
  scsMain->Params = CheckQuery({{QStringLiteral("vr"), GetProgramVersion(QStringLiteral("111"))},
                                {QStringLiteral("id"), InstallationId(fProgram.Settings())}});
  scsMain->Debug = fProgram.DebugLevel() > 0;
  scsMain->DebugLogFile = ExpandEnvironmentText(fProgram.Content().appDataPath) + QStringLiteral("/VelmoraStats.log");
}

void TStatsView::aViewUsageDataExecute(TObject*) {
  auto* viewer = new TfUsageData(&Form);
  viewer->bcs = scsMain;
  viewer->rc = &fProgram.Settings();
  viewer->Xlator = fProgram.Translator();
  try {
    viewer->ShowModal();
  } catch (...) {
    Free(viewer);
    throw;
  }
  Free(viewer);
}

void TStatsView::aSendUsageDataExecute(TObject*) {
  scsMain->OnComplete = [this] { ReceiveHTTPUpdateResponse(); };
  scsMain->Update();
}

void TStatsView::ReceiveHTTPUpdateResponse() {
  // The reply's lines joined by CR LF, whatever line ends the server used, or without a reply why the upload
  // failed; shown, never stored.
  const QString reply = scsMain->Reply();
  TSarnOptionsDlg& options = fProgram.Options();
  options.SetStringValue(QStringLiteral("HiddenResponse"),
                         reply.isEmpty() ? scsMain->Status() : SplitLines(reply).join(QStringLiteral("\r\n")));
  options.SetValueChanged(QStringLiteral("HiddenResponse"), false);
}

void TStatsView::aClearUsageDataExecute(TObject*) {
  scsMain->purge(false);
  TSarnOptionsDlg& options = fProgram.Options();
  options.SetStringValue(QStringLiteral("HiddenResponse"), QString());
  options.SetValueChanged(QStringLiteral("HiddenResponse"), false);
}
