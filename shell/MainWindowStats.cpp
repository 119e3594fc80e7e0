// The usage counters of the main window: one collector for the whole program, counting every action run
// and every box shown, reloaded from the statistics file once the content is loaded and saved on closing.
#include "foundation/log/Log.h"
#include "online/UsageStats.h"
#include "online/UsageStatsFile.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"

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
  try {
    SaveStatsFile(*scsMain, Paths().statsFilename);
  } catch (const std::exception& e) {
    // The counters are not worth a refused close.
    LogIf(llClosing, QStringLiteral("Stats:Not saved: ") + QString::fromUtf8(e.what()));
  }
}

void WireStats(TfVelmora& Form) {
  Form.scsMain = new TSarnCollectStats(&Form);
  Form.scsMain->SetName(QStringLiteral("scsMain"));
  SetUsageStats(Form.scsMain);
  // Every action run is counted; the action still runs.
  Form.alMain->OnExecute = [&Form](TBasicAction* Action, bool&) {
    if (auto* action = dynamic_cast<TAction*>(Action)) Form.scsMain->TrackAction(action, false);
  };
  Form.hooks.SetTracking = [&Form](bool on) { Form.scsMain->SetTracking(on); };
  Form.hooks.TrackOption = [&Form](const QString& command, const QString& value) {
    const QString text = value.isEmpty() ? command : command + QStringLiteral(":") + value;
    Form.scsMain->TrackString(QStringLiteral("Option[") + text + QStringLiteral("]"), false);
  };
  Form.Named<TAction>(QStringLiteral("aClearUsageData"))->OnExecute = [&Form](TObject*) { Form.scsMain->purge(false); };
}
