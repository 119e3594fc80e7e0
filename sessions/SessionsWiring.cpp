// The wiring of the session log's view: its actions, the log's keys, the preview page's controls and the report.
#include "content/ContentStore.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "sessions/SessionReportMail.h"
#include "sessions/SessionReportView.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"
#include "uikit/controls/SarnScrollBox.h"
#include "uikit/controls/WheelLines.h"
#include "uikit/options/OptionFollower.h"

#include <functional>
#include <utility>

std::unique_ptr<TSessionsView> WireSessions(TForm& Form, IProgramServices& program, ISessionsHost& host) {
  TReportMailFolders::RemoveStale();
  auto view = std::make_unique<TSessionsView>(Form, program, host);
  TSessionsView& s = *view;
  TSessionRecorder& r = s.Recorder();
  TSessionUi& ui = s.Ui();
  auto bind = [&Form](const char* action, std::function<void()> run) {
    Form.Named<TAction>(QString::fromLatin1(action))->OnExecute = [run = std::move(run)](TObject*) { run(); };
  };
  bind("aSessionRecord", [&r] { r.aSessionRecordExecute(); });
  bind("aSessionStart", [&r] { r.aSessionStartExecute(); });
  bind("aSessionEnd", [&r] { r.aSessionEndExecute(); });
  bind("aSessionInsert", [&r] { r.aSessionInsertExecute(); });
  bind("aSessionDelete", [&r] { r.aSessionDeleteExecute(); });
  bind("aSessionLogClear", [&r] { r.aSessionLogClearExecute(); });
  bind("aSessionLogSaveAs", [&r] { r.aSessionLogSaveAsExecute(); });
  bind("aSessionlogSave", [&r] { r.aSessionlogSaveExecute(); });
  bind("aSessionLogOpen", [&r] { r.aSessionLogOpenExecute(); });
  for (const char* down : {"aKeyDown", "aSessionDown"})
    bind(down, [&s] { s.Grid().aKeyDown(); });
  for (const char* up : {"aKeyUp", "aSessionUp"})
    bind(up, [&s] { s.Grid().aKeyUp(); });
  bind("aSessionNotes", [&ui] { ui.aSessionNotesExecute(); });
  bind("aSessionReport", [&s] { ShowSessionReport(s); });

  // While the window is destroyed the panels realign over parts already gone: nothing is laid out then.
  for (const char* panel : {"spSessionLog", "spSessionPreview"})
    Form.Named<TControl>(QString::fromLatin1(panel))->OnResize = [&Form, &s](TObject*) {
      if (!Form.IsDestroying()) s.PagesResized();
    };
  auto* preview = Form.Named<TSarnScrollBox>(QStringLiteral("sbSessionPreview"));
  preview->OnResize = [&ui](TObject*) { ui.sbSessionPreviewResize(true); };
  preview->OnVScroll = [&ui](TObject*) { ui.sbSessionPreviewScroll(); };
  // The preview and the notes' template scroll a line a wheel notch.
  ScrollOneLineANotch(preview);
  ScrollOneLineANotch(Form.Named<TControl>(QStringLiteral("reDefaultNotes")));
  for (const auto& [name, caption] :
       {std::pair{"bEditSessionTitle", "Edit title"}, std::pair{"bEditNote", "Edit note"}}) {
    auto* button = Form.Named<TButton>(QString::fromLatin1(name));
    button->SetCaption(QString::fromLatin1(caption));
    button->SetHint(QStringLiteral("Enter or edit your own notes"));
  }
  auto editTitle = [&ui](TObject* Sender) { ui.bEditSessionTitleClick(Sender); };
  Form.Named<TControl>(QStringLiteral("bEditSessionTitle"))->OnClick = editTitle;
  for (const char* name : {"pSessionTitle", "lSessionTitle", "lSessionTime"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnDblClick = editTitle;
  Form.Named<TControl>(QStringLiteral("pSessionTitle"))->OnResize = [&ui](TObject*) {
    ui.sbSessionPreviewResize(false);
  };

  // The log's dates follow their formats (measured at start once the locale's formats are known); a change of
  // mode or modeless makes the notes dialog anew at its next use.
  s.fDateFormatsOption =
      std::make_unique<TOptionFollower>(program.Options(),
                                        QStringList{QStringLiteral("DateFormat"), QStringLiteral("TimeFormat"),
                                                    QStringLiteral("DateFormatMode"), QStringLiteral("TimeFormatMode")},
                                        [&s] { s.ApplyDateFormats(); });
  s.fNotesWindowOption = std::make_unique<TOptionFollower>(
      program.Options(), QStringList{QStringLiteral("ModelessSessionNotes")}, [&s] { s.FreeNotesWindow(); });

  // An item loaded and shown goes into the session log.
  s.fFollowItem.emplace(program.Content().Current().Changed(), [&r](const TItemChange& change) {
    if (change.show && change.show->switchTo) r.ItemShown(change.show->item);
  });
  return view;
}
