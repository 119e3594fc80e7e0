// Hand editing of the session log: moving, adding and removing the markers of the selected row, and clearing.
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionRecorder.h"
#include "sessions/SessionSiblings.h"
#include "sessions/SessionVocabulary.h"

namespace {
enum : int { kYesNo = 4, kYes = 6 };

bool IsMarkType(const TXMLElement* marker, const QString& type) {
  return SameText(marker->GetAttribute(sv::MARKTYPE), type);
}
} // namespace

bool TSessionRecorder::AskRemoveSession(TXMLElement* marker) {
  TXMLElement* log = Log();
  const int at = log->IndexOfElement(marker);
  // The open session's end marker is not in the log yet; recording goes on.
  if (at < 0) return false;
  const QString body =
      Format(fHost.Xlate(QStringLiteral("Do you want to remove the session: %s?")), {marker->GetAttribute(sv::TITLE)});
  if (fHost.ShowMessageBox(body, fHost.Xlate(QStringLiteral("Remove session")), kYesNo) != kYes) return false;
  int partner;
  if (IsMarkType(marker, sv::START))
    partner = IndexOfNextNamed(log, sv::SESSIONMARKER, at);
  else if (IsMarkType(marker, sv::END))
    partner = IndexOfPreviousNamed(log, sv::SESSIONMARKER, at);
  else
    return false;
  if (partner >= 0) DeleteChild(log->GetElement(partner));
  DeleteChild(marker);
  return true;
}

void TSessionRecorder::aSessionStartExecute() {
  if (!fHost.LogPageShowing()) return;
  fHost.SaveXML(false);
  TXMLElement* element = SelectedElement();
  if (!element) return;
  TXMLElement* log = Log();
  bool removed = false;
  if (!IsSessionMarker(element)) {
    const int i = log->IndexOfElement(element);
    const int p = IndexOfPreviousNamed(log, sv::SESSIONMARKER, i);
    if (p >= 0 && IsMarkType(log->GetElement(p), sv::START)) {
      log->Move(p, i - 1);
    } else if (const int n = IndexOfNextNamed(log, sv::SESSIONMARKER, i); n >= 0) {
      log->Move(n, i);
    } else {
      StartSessionMarker(element, false);
    }
  } else {
    removed = AskRemoveSession(element);
  }
  if (!removed) MarkSessionUnSaved(element);
  fHost.RefreshSessionLog();
}

void TSessionRecorder::aSessionEndExecute() {
  if (!fHost.LogPageShowing()) return;
  fHost.SaveXML(false);
  TXMLElement* element = SelectedElement();
  if (!element) return;
  TXMLElement* log = Log();
  bool removed = false;
  if (!IsSessionMarker(element)) {
    const int i = log->IndexOfElement(element);
    const int p = IndexOfPreviousNamed(log, sv::SESSIONMARKER, i);
    if (p < 0) {
      if (StartSessionMarker(log->GetElement(0), true)) {
        ++fSelectedRow;
        EndSessionMarker(element);
      }
    } else if (!IsMarkType(log->GetElement(p), sv::END)) {
      if (const int n = IndexOfNextNamed(log, sv::SESSIONMARKER, i); n >= 0)
        log->Move(n, i + 1);
      else
        EndSessionMarker(element);
    } else {
      log->Move(p, i);
    }
  } else {
    removed = AskRemoveSession(element);
  }
  if (!removed) MarkSessionUnSaved(element);
  fHost.RefreshSessionLog();
}

void TSessionRecorder::aSessionInsertExecute() {
  const std::vector<TSessionRow> rows = Rows();
  if (fSelectedRow >= 1 && fSelectedRow <= int(rows.size()) && rows[fSelectedRow - 1].kind == srkOutside) {
    TXMLElement* entry = rows[fSelectedRow - 1].element;
    if (StartSessionMarker(entry, true)) EndSessionMarker(entry);
  }
  fHost.RefreshSessionLog();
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
  fHost.RefreshSessionLog();
}

void TSessionRecorder::aSessionLogClearExecute() {
  if (fHost.ShowMessageBox(fHost.Xlate(QStringLiteral("Are you sure you want to clear the session log?")),
                           fHost.Xlate(QStringLiteral("Clear session log")), kYesNo) != kYes)
    return;
  fHost.CloseNotesDialog();
  fLastPreview = nullptr;
  Log()->Clear();
  if (fHost.RecordChecked()) StartSessionMarker(nullptr, false);
  if (fHost.LogPageShowing()) fHost.RefreshSessionLog();
  if (fHost.PreviewShowing()) fHost.RefreshSessionPreview(nullptr);
}
