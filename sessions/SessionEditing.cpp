// Hand editing of the session log: moving, adding and removing the markers of the selected row, and clearing.
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "content/ContentStore.h"
#include "sessions/SessionRecorder.h"
#include "sessions/SessionSiblings.h"
#include "content/ContentVocabulary.h"
#include "uikit/dialogs/MessageBox.h"

namespace {
enum : int { kYesNo = 4, kYes = 6 };

// A yes-or-no question whose body is shown as it stands.
TMessageBoxRequest Question(const QString& body, const QString& title) {
  return {.body = body, .title = title, .flags = kYesNo | mbPlainBody};
}

bool IsMarkType(const TXMLElement* marker, const QString& type) {
  return SameText(marker->GetAttribute(cv::MARKTYPE), type);
}
} // namespace

bool TSessionRecorder::AskRemoveSession(TXMLElement* marker) {
  TXMLElement* log = Log();
  const int at = log->IndexOfElement(marker);
  // The open session's end marker is not in the log yet; recording goes on.
  if (at < 0) return false;
  const QString body = Format(fProgram.Xlate(QStringLiteral("Do you want to remove the session: %s?")),
                              {marker->GetAttribute(cv::TITLE)});
  if (fProgram.ShowMessageBox(Question(body, fProgram.Xlate(QStringLiteral("Remove session")))) != kYes) return false;
  int partner;
  if (IsMarkType(marker, cv::START))
    partner = IndexOfNextNamed(log, cv::SESSIONMARKER, at);
  else if (IsMarkType(marker, cv::END))
    partner = IndexOfPreviousNamed(log, cv::SESSIONMARKER, at);
  else
    return false;
  if (partner >= 0) DeleteChild(log->GetElement(partner));
  DeleteChild(marker);
  return true;
}

void TSessionRecorder::MarkSelectedRow(const std::function<void(TXMLElement* entry, int i, int p)>& onEntry) {
  if (!fScreens.LogPageShowing()) return;
  fProgram.Content().SaveXML(false);
  TXMLElement* element = SelectedElement();
  if (!element) return;
  TXMLElement* log = Log();
  bool removed = false;
  if (IsSessionMarker(element)) {
    removed = AskRemoveSession(element);
  } else {
    const int i = log->IndexOfElement(element);
    onEntry(element, i, IndexOfPreviousNamed(log, cv::SESSIONMARKER, i));
  }
  if (!removed) MarkSessionUnSaved(element);
  fProgram.Content().UserDataChanged();
  fScreens.RefreshSessionLog();
}

void TSessionRecorder::aSessionStartExecute() {
  MarkSelectedRow([this](TXMLElement* entry, int i, int p) {
    TXMLElement* log = Log();
    if (p >= 0 && IsMarkType(log->GetElement(p), cv::START))
      log->Move(p, i - 1); // inside a session: its start moves down to the entry
    else if (const int n = IndexOfNextNamed(log, cv::SESSIONMARKER, i); n >= 0)
      log->Move(n, i); // before a session: its start moves up to the entry
    else
      StartSessionMarker(entry, false); // after every session: a new one opens
  });
}

void TSessionRecorder::aSessionEndExecute() {
  MarkSelectedRow([this](TXMLElement* entry, int i, int p) {
    TXMLElement* log = Log();
    if (p < 0) {
      // Before every session: one from the log's first child to the entry.
      if (StartSessionMarker(log->GetElement(0), true)) {
        ++fSelectedRow;
        EndSessionMarker(entry);
      }
    } else if (!IsMarkType(log->GetElement(p), cv::END)) {
      // Inside a session: its end moves up to the entry, or the open session ends there.
      if (const int n = IndexOfNextNamed(log, cv::SESSIONMARKER, i); n >= 0)
        log->Move(n, i + 1);
      else
        EndSessionMarker(entry);
    } else {
      log->Move(p, i); // after a closed session: its end moves down to the entry
    }
  });
}

void TSessionRecorder::aSessionInsertExecute() {
  const std::vector<TSessionRow> rows = Rows();
  if (fSelectedRow >= 1 && fSelectedRow <= int(rows.size()) && rows[fSelectedRow - 1].kind == srkOutside) {
    TXMLElement* entry = rows[fSelectedRow - 1].element;
    if (StartSessionMarker(entry, true)) EndSessionMarker(entry);
  }
  fScreens.RefreshSessionLog();
}

void TSessionRecorder::aSessionDeleteExecute() {
  const std::vector<TSessionRow> rows = Rows();
  if (fSelectedRow >= 1 && fSelectedRow <= int(rows.size())) {
    const TSessionRowKind kind = rows[fSelectedRow - 1].kind;
    if (kind == srkInside) {
      int row = fSelectedRow;
      while (row > 1 && rows[row - 1].kind != srkStart)
        --row;
      SetSessionSelectedRow(row);
    }
    if (kind == srkEnd)
      aSessionEndExecute();
    else if (kind != srkOutside)
      aSessionStartExecute();
  }
  fScreens.RefreshSessionLog();
}

void TSessionRecorder::aSessionLogClearExecute() {
  if (fProgram.ShowMessageBox(
          Question(fProgram.Xlate(QStringLiteral("Are you sure you want to clear the session log?")),
                   fProgram.Xlate(QStringLiteral("Clear session log")))) != kYes)
    return;
  fScreens.CloseNotesDialog();
  fProgram.Content().Removals().Clear(Log());
  if (fScreens.RecordChecked()) StartSessionMarker(nullptr, false);
  if (fScreens.LogPageShowing()) fScreens.RefreshSessionLog();
  if (fScreens.PreviewShowing()) fScreens.RefreshSessionPreview(nullptr);
}
