// The session log's view: the window side of the recorder and the log page.
#include "sessions/SessionsView.h"

#include "content/ContentStore.h"
#include "content/RefreshItems.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "uikit/options/OptionFollower.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "sessions/SessionReportView.h"
#include "sessions/SessionUi.h"

#include <utility>

// The controls and actions are found by name on the form. Members are built in declaration order,
// so the pages and the recorder, declared after these pointers, get them already set.
TSessionsView::TSessionsView(TForm& Form, IProgramServices& program, ISessionsHost& host)
    : fForm(Form), fProgram(program), fHost(host),
      aSessionRecord(Form.Named<TAction>(QStringLiteral("aSessionRecord"))),
      aSessionNotes(Form.Named<TAction>(QStringLiteral("aSessionNotes"))),
      aSessionLogClear(Form.Named<TAction>(QStringLiteral("aSessionLogClear"))),
      spSessionLog(Form.Named<TControl>(QStringLiteral("spSessionLog"))),
      spSessionPreview(Form.Named<TControl>(QStringLiteral("spSessionPreview"))),
      dgSessionLog(Form.Named<TControl>(QStringLiteral("dgSessionLog"))),
      sbSessionPreview(Form.Named<TControl>(QStringLiteral("sbSessionPreview"))) {
  // The log's grid: white, in bold 14-pixel Tahoma.
  auto* grid = Form.Named<TDrawGrid>(QStringLiteral("dgSessionLog"));
  grid->SetColor(clWhite);
  grid->Font()->SetName(QStringLiteral("Tahoma"));
  grid->Font()->SetHeight(-14);
  grid->Font()->SetStyle(fsBold);
  TAction* remove = Form.Named<TAction>(QStringLiteral("aSessionDelete"));
  TAction* insert = Form.Named<TAction>(QStringLiteral("aSessionInsert"));
  TAction* start = Form.Named<TAction>(QStringLiteral("aSessionStart"));
  TAction* end = Form.Named<TAction>(QStringLiteral("aSessionEnd"));
  // The grid gets the recorder, the checkbox label's font, the scroll-data label and
  // fLongestFormattedDate. The lambda copies the four action pointers and, each time the grid
  // reports which marker commands apply, enables or disables each one.
  fGrid = std::make_unique<TSessionLogGrid>(grid, fRecorder, fProgram, *this,
                                            Form.Named<TControl>(QStringLiteral("lCheckBox"))->Font(),
                                            Form.Named<TLabel>(QStringLiteral("lScrollData")), fLongestFormattedDate,
                                            [=](const TSessionMarkerActions& enabled) {
                                              remove->SetEnabled(enabled.remove);
                                              insert->SetEnabled(enabled.insert);
                                              start->SetEnabled(enabled.start);
                                              end->SetEnabled(enabled.end);
                                            });
  // Made last, after the grid, with the whole view passed in.
  fUi = std::make_unique<TSessionUi>(*this);
}

TSessionsView::~TSessionsView() = default;

// --- What the main window calls.

void TSessionsView::PagesResized() {
  // The scroll range is updated first, then the columns are laid out.
  fGrid->UpdateScrollInfo(false);
  fGrid->LayoutColumns();
}

bool TSessionsView::PagesVisible() const {
  // True when either page is visible, not only the log's.
  return spSessionLog->Visible() || spSessionPreview->Visible();
}

bool TSessionsView::LogPageVisible() const {
  return spSessionLog->Visible();
}

void TSessionsView::EnableNotes(bool enabled) {
  aSessionNotes->SetEnabled(enabled);
}

void TSessionsView::ClearLogCommand() {
  aSessionLogClear->Execute();
}

bool TSessionsView::PreviewBoxVisible() const {
  // Unlike the pages' own Visible checks, this asks whether the box and every panel around it are
  // visible.
  return IsControlShowing(sbSessionPreview);
}

void TSessionsView::HideTemplates() {
  for (const char* name : {"pSessionTitle", "pSessionNote"})
    fForm.Named<TControl>(QString::fromLatin1(name))->Hide();
}

void TSessionsView::HideScrollData() {
  fForm.Named<TControl>(QStringLiteral("lScrollData"))->SendToBack();
}

void TSessionsView::SetSelectedRow(int row) {
  fGrid->SetSessionSelectedRow(row);
}

void TSessionsView::ReadSettings() {
  TRegConfig& rc = fProgram.Settings();
  SetSessionFilename(rc.GetString(QStringLiteral("SessionFilename")));
  SetLastSessionFolder(rc.GetString(QStringLiteral("SessionFolder")));
  // A command-line setting wins over the stored one. SetChecked alone starts nothing, so a checked
  // action also runs its handler. For example, stored on but command line off leaves it unchecked,
  // and the handler is not run.
  aSessionRecord->SetChecked(fOverrideRecording.value_or(rc.GetTruth(QStringLiteral("SessionRecording"))));
  if (aSessionRecord->Checked() && aSessionRecord->OnExecute) aSessionRecord->OnExecute(aSessionRecord);
  TXMLElement* log = fProgram.Content().SessionRecordXML;
  // Rows are 1-based, so the element count selects the last row; with no log, 0 selects none.
  SetSelectedRow(log ? log->ElementCount() : 0);
}

void TSessionsView::WriteSettings() {
  TRegConfig& rc = fProgram.Settings();
  // Empty values are not written, so the stored ones stay.
  if (!fSessionFilename.isEmpty()) rc.SetString(QStringLiteral("SessionFilename"), fSessionFilename);
  if (!fLastSessionFolder.isEmpty()) rc.SetString(QStringLiteral("SessionFolder"), fLastSessionFolder);
  rc.SetTruth(QStringLiteral("SessionRecording"), aSessionRecord->Checked());
}

bool TSessionsView::EndRecordingForClose() {
  // Returns false and changes nothing when no recording is on. Otherwise the action is unchecked
  // and its handler runs, which ends the recording.
  if (!aSessionRecord->Checked()) return false;
  aSessionRecord->SetChecked(false);
  if (aSessionRecord->OnExecute) aSessionRecord->OnExecute(aSessionRecord);
  return true;
}

void TSessionsView::ResumeRecordingAfterClose() {
  // Only the check mark is set and the handler is not run, so no new start marker is added.
  aSessionRecord->SetChecked(true);
}

void TSessionsView::ResetDateWidth() {
  // 0 makes the widest date be measured again.
  fLongestFormattedDate = 0;
}

void TSessionsView::ApplyDateFormats() {
  ResetDateWidth();
  // A hidden log is not redrawn now.
  if (LogPageVisible()) RefreshSessionLog();
}

void TSessionsView::FreeNotesWindow() {
  fUi->FreeNotesWindow();
}

void TSessionsView::ApplyPendingNotes() {
  fUi->ApplyPendingNotes();
}

void TSessionsView::FramePlayed(int playPosition) {
  // Only when the recorder reports a change from the frame and the notes dialog is showing does
  // the dialog move on to the new entry.
  if (fRecorder.FramePlayed(playPosition) && fUi->NotesShowing()) fUi->aSessionNotesExecute();
}

void TSessionsView::ShowReportConfig() {
  ShowSessionReportConfig(*this);
}

void TSessionsView::WMRefreshSessionPreview(TMessage&) {
  fUi->WMRefreshSessionPreview();
}

QString TSessionsView::TakeOverrideReportFolder() {
  // Returns the folder and leaves it empty, so a second call gets an empty string.
  return std::exchange(fOverrideReportFolder, QString());
}

// --- ISessionScreens.

// Whether the dialog is forced onto the screen makes no difference: it is always placed on it.
bool TSessionsView::EditSessionTitle(TXMLElement* marker, bool dialogAnyway, bool, TSessionNameMode mode) {
  return fUi->EditSessionTitle(marker, dialogAnyway, mode);
}

void TSessionsView::EditSessionNotes(TXMLElement* element, bool onlyIfVisible) {
  fUi->EditSessionNotes(element, onlyIfVisible);
}

void TSessionsView::CloseNotesDialog() {
  // Same as FreeNotesWindow.
  fUi->FreeNotesWindow();
}

bool TSessionsView::RecordChecked() const {
  return aSessionRecord->Checked();
}

void TSessionsView::SetRecordChecked(bool checked) {
  aSessionRecord->SetChecked(checked);
}

bool TSessionsView::LogPageShowing() const {
  return spSessionLog->Showing();
}

void TSessionsView::RefreshSessionLog() {
  fGrid->RefreshSessionLog();
  // The page title is set each time the log is refreshed.
  fProgram.SetPageTitle(riSessionLog, QStringLiteral("Session Recording Event Log"), false);
}

void TSessionsView::SessionRowSelected(int row) {
  // Redrawn so that the new selection shows.
  dgSessionLog->Invalidate();
  // A showing notes dialog follows the selection.
  const std::vector<TSessionRow> rows = fRecorder.Rows();
  // Rows are 1-based: row 3 opens rows[2]. Row 0 or a row past the end leaves the dialog alone.
  // The true argument means the dialog is only updated if it is already visible.
  if (row >= 1 && row <= int(rows.size())) fUi->EditSessionNotes(rows[row - 1].element, true);
}

bool TSessionsView::PreviewShowing() const {
  return spSessionPreview->Showing();
}

void TSessionsView::RefreshSessionPreview(TXMLElement* at) {
  fUi->RefreshSessionPreview(at, false);
}

QString TSessionsView::SessionFilename() const {
  return fSessionFilename;
}

void TSessionsView::SetSessionFilename(const QString& fileName) {
  fSessionFilename = fileName;
}

std::optional<QString> TSessionsView::ChooseSessionFile(bool save, const QString& fileName) {
  const bool newStyle = fProgram.NewFileDialogs();
  // One of four dialogs, chosen by save or open and by whether new-style dialogs are wanted. For
  // example, saving with new-style dialogs uses fsdSession.
  const char* name = save ? (newStyle ? "fsdSession" : "sdSession") : (newStyle ? "fodSession" : "odSession");
  auto* dialog = fForm.Named<TOpenDialog>(QString::fromLatin1(name));
  dialog->SetFileName(fileName);
  // A cancelled dialog gives nullopt; otherwise the chosen name is returned.
  if (!dialog->Execute()) return std::nullopt;
  return dialog->FileName();
}
