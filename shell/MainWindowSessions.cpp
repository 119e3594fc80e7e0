// The session log on the main window: the host over the window that the recorder and the log page use, the
// wiring of the session actions, the log page's grid and bar, and the hooks other parts of the window call.
#include "shell/MainWindowSessions.h"

#include "foundation/xml/XMLModel.h"
#include "content/HiddenEntries.h"
#include "online/UsageStats.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grids.h"
#include "sessions/SessionDateFormat.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowSearch.h"
#include "shell/MainWindowSessionUi.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <utility>

TSessionFeature::TSessionFeature(TfVelmora& form) : fForm(form) {
  // The log's grid: white, in bold 14-pixel Tahoma.
  auto* grid = form.Named<TDrawGrid>(QStringLiteral("dgSessionLog"));
  grid->SetColor(clWhite);
  grid->Font()->SetName(QStringLiteral("Tahoma"));
  grid->Font()->SetHeight(-14);
  grid->Font()->SetStyle(fsBold);
  fGrid = std::make_unique<TSessionLogGrid>(
      grid, fRecorder, *this, form.Named<TControl>(QStringLiteral("lCheckBox"))->Font(),
      form.Named<TLabel>(QStringLiteral("lScrollData")), form.longestFormattedDate,
      [&form](const TSessionMarkerActions& enabled) {
        form.Named<TAction>(QStringLiteral("aSessionDelete"))->SetEnabled(enabled.remove);
        form.Named<TAction>(QStringLiteral("aSessionInsert"))->SetEnabled(enabled.insert);
        form.Named<TAction>(QStringLiteral("aSessionStart"))->SetEnabled(enabled.start);
        form.Named<TAction>(QStringLiteral("aSessionEnd"))->SetEnabled(enabled.end);
      });
}

TSessionFeature::~TSessionFeature() = default;

TXMLElement* TSessionFeature::SessionLog() {
  if (TXMLElement* log = fForm.Content().SessionRecordXML) return log;
  if (!fNoLog) fNoLog = std::make_unique<TXMLElement>(nullptr, QStringLiteral("RECORDING"));
  return fNoLog.get();
}

TXMLRemovals& TSessionFeature::Removals() {
  return fForm.Content().Removals();
}

TOptionValues& TSessionFeature::Options() {
  return *fForm.odMain;
}

QString TSessionFeature::Xlate(const QString& text) const {
  return fForm.Xlate(text);
}

int TSessionFeature::ShowMessageBox(const QString& body, const QString& title, int flags) {
  return ShellMessageBox(body, title, flags | mbPlainBody);
}

TDateTime TSessionFeature::Now() {
  return ::Now();
}

QString TSessionFeature::DateTimeFormat() {
  return getDateTimeFormat(*fForm.odMain, dtfsBoth);
}

// Whether the dialog is forced onto the screen makes no difference: it is always placed on it.
bool TSessionFeature::EditSessionTitle(TXMLElement* marker, bool dialogAnyway, bool, TSessionNameMode mode) {
  return fForm.SessionUi().EditSessionTitle(marker, dialogAnyway, mode);
}

void TSessionFeature::EditSessionNotes(TXMLElement* element, bool onlyIfVisible) {
  fForm.SessionUi().EditSessionNotes(element, onlyIfVisible);
}

void TSessionFeature::CloseNotesDialog() {
  TMainWindowHooks::Run(fForm.hooks.FreeNotesWindow);
}

QString TSessionFeature::ItemDisplayName(TXMLElement* item) {
  return fForm.Content().IndirectAttributeFromXMLdefault(item, QStringLiteral("DISPLAYNAME"));
}

void TSessionFeature::MaskHiddenEntry(TXMLElement* entry) {
  MaskHiddenSessionEntry(entry);
}

void TSessionFeature::CountUsage(const QString& what) {
  UsageStats().TrackString(what, false);
}

bool TSessionFeature::SaveXML(bool prompt) {
  return fForm.Content().SaveXML(prompt);
}

bool TSessionFeature::Debugging() const {
  return fForm.debugMode >= 1;
}

bool TSessionFeature::StartingUp() const {
  return !fForm.showComplete;
}

QString TSessionFeature::TakeOverrideSessionName() {
  return std::exchange(fForm.OverrideSessionName, QString());
}

bool TSessionFeature::RecordChecked() const {
  return fForm.Named<TAction>(QStringLiteral("aSessionRecord"))->Checked();
}

void TSessionFeature::SetRecordChecked(bool checked) {
  fForm.Named<TAction>(QStringLiteral("aSessionRecord"))->SetChecked(checked);
}

bool TSessionFeature::AutoPlaying() const {
  return fForm.AutoPlaying();
}

int TSessionFeature::PlayPosition() const {
  return fForm.Named<TSarnTracker>(QStringLiteral("stPlayTracker"))->Position();
}

void TSessionFeature::ShowCurrentItemAgain() {
  if (fForm.spMovies->Showing()) fForm.SetMovie(fForm.lastDisplayedMovieXML, false, true, true);
}

bool TSessionFeature::LogPageShowing() const {
  return fForm.Named<TControl>(QStringLiteral("spSessionLog"))->Showing();
}

void TSessionFeature::RefreshSessionLog() {
  fGrid->RefreshSessionLog();
  if (fForm.currentPage == riSessionLog)
    fForm.Search().resetTitleCaption(tmDefault, QStringLiteral("Session Recording Event Log"));
}

void TSessionFeature::SessionRowSelected(int row) {
  fForm.Named<TControl>(QStringLiteral("dgSessionLog"))->Invalidate();
  // A showing notes dialog follows the selection.
  const std::vector<TSessionRow> rows = fRecorder.Rows();
  if (row >= 1 && row <= int(rows.size())) fForm.SessionUi().EditSessionNotes(rows[row - 1].element, true);
}

bool TSessionFeature::PreviewShowing() const {
  return fForm.Named<TControl>(QStringLiteral("spSessionPreview"))->Showing();
}

void TSessionFeature::RefreshSessionPreview(TXMLElement* at) {
  fForm.SessionUi().RefreshSessionPreview(at, false);
}

QString TSessionFeature::SessionFilename() const {
  return fForm.sessionFilename;
}

void TSessionFeature::SetSessionFilename(const QString& fileName) {
  fForm.sessionFilename = fileName;
}

std::optional<QString> TSessionFeature::ChooseSessionFile(bool save, const QString& fileName) {
  const char* name =
      save ? (fForm.newFileDialogs ? "fsdSession" : "sdSession") : (fForm.newFileDialogs ? "fodSession" : "odSession");
  auto* dialog = fForm.Named<TOpenDialog>(QString::fromLatin1(name));
  dialog->SetFileName(fileName);
  if (!dialog->Execute()) return std::nullopt;
  return dialog->FileName();
}

// --- Wiring.

void WireSessions(TfVelmora& Form) {
  Form.fSessions = std::make_unique<TSessionFeature>(Form);
  TSessionFeature& s = *Form.fSessions;
  TSessionRecorder& r = s.Recorder();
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

  Form.hooks.SetSelectedSessionRow = [&s](int row) { s.Grid().SetSessionSelectedRow(row); };
  Form.hooks.RedrawSessionLog = [&s] { s.RefreshSessionLog(); };
  // The page is rebuilt whenever it is shown; a resize re-lays the columns and the scroll bar.
  Form.hooks.RefreshSessionLog = [&s](bool) { s.RefreshSessionLog(); };
  Form.hooks.SessionLogResize = [&s] {
    s.Grid().UpdateScrollInfo(false);
    s.Grid().LayoutColumns();
  };
}
