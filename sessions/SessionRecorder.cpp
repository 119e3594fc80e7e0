/*
 * Records the items the program shows into the session log and places the session start and end
 * markers there. When the content has no session record, the log is a standalone RECORDING element
 * owned here. A shown movie waits outside the log until a frame plays at another position, unless
 * RecordUnplayed is set. While recording is on, the tentative end marker lives outside the log and
 * appears as the last row; stopping moves that same element in. The selected row is an index where
 * 0 is the header and row n is rows[n-1].
 */
#include "sessions/SessionRecorder.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionTimeStamps.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/HiddenEntries.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <utility>

namespace {
// The same item as the one logged last: the element names, the Name and the FILENAME agree.
bool SameItem(const TXMLElement* a, const TXMLElement* b) {
  return SameText(a->Name(), b->Name()) && SameText(a->GetAttributeEx(cv::Name), b->GetAttributeEx(cv::Name)) &&
         SameText(a->GetAttributeEx(cv::FILENAME), b->GetAttributeEx(cv::FILENAME));
}

class TTraceScope {
public:
  // Tracing marks both entry and exit, the exit on every return path, since the destructor runs
  // there.
  explicit TTraceScope(const QString& name) : fName(name) { TraceScope(true, fName); }
  ~TTraceScope() { TraceScope(false, fName); }

private:
  QString fName;
};
} // namespace

TSessionRecorder::TSessionRecorder(IProgramServices& program, ISessionsHost& host, ISessionScreens& screens)
    : fProgram(program), fHost(host), fScreens(screens), fLastPreview(program.Content().Removals()) {}

TXMLElement* TSessionRecorder::Log() {
  if (TXMLElement* log = fProgram.Content().SessionRecordXML) return log;
  // Made once on first need and reused while the content has no session record.
  if (!fNoLog) fNoLog = std::make_unique<TXMLElement>(nullptr, QStringLiteral("RECORDING"));
  return fNoLog.get();
}

TSessionRecorder::~TSessionRecorder() = default;

QString TSessionRecorder::DateTimeFormat() const {
  return getDateTimeFormat(fProgram.Options(), dtfsBoth);
}

QString TSessionRecorder::Stamp(const TXMLElement* element) {
  return FormatXMLTimeStamp(element, DateTimeFormat(), Now());
}

void TSessionRecorder::ItemShown(const TXMLElement* item) {
  // A movie still waiting for a played frame is dropped, and its going is announced, so at most
  // one movie waits at a time.
  FreeStandalone(fPending);
  if (fHost.AutoPlaying() || !item) return;
  TXMLElement* log = Log();
  const int count = log->ElementCount();
  // Showing the item logged last again adds nothing.
  if (count > 0 && SameItem(log->GetElement(count - 1), item)) return;
  std::unique_ptr<TXMLElement> entry(item->Clone());
  SetMarkerTimeStamp(entry.get(), DateTimeFormat(), nullptr, Now());
  if (SameText(entry->GetAttribute(cv::Hidden), cv::Y)) MaskHiddenSessionEntry(entry.get());
  // The play position at showing is kept so that FramePlayed can tell that playing really moved
  // on.
  if (!fProgram.Options().GetBooleanValue(QStringLiteral("RecordUnplayed")) && SameText(entry->Name(), cv::MOVIE)) {
    fPending = std::move(entry);
    fPendingPlayPosition = fHost.PlayPosition();
    return;
  }
  log->AddElement(entry.release());
  SetSessionSelectedRow(log->ElementCount());
  fProgram.Content().UserDataChanged();
}

bool TSessionRecorder::FramePlayed(int playPosition) {
  // Nothing is logged when nothing waits or the position has not moved; when RecordUnplayed was
  // set meanwhile, the movie keeps waiting.
  if (!fPending || playPosition == fPendingPlayPosition ||
      fProgram.Options().GetBooleanValue(QStringLiteral("RecordUnplayed")))
    return false;
  Log()->AddElement(fPending.release());
  SetSessionSelectedRow(Log()->ElementCount());
  fProgram.Content().UserDataChanged();
  return true;
}

bool TSessionRecorder::StartSessionMarker(TXMLElement* element, bool beforeExisting) {
  TXMLElement* log = Log();
  TXMLElement* marker = log->NewElement(cv::SESSIONMARKER);
  const int at = element ? log->IndexOfElement(element) : -1;
  // The new marker is added last, then moved to the element's index so that it comes before the
  // element; EndSessionMarker moves to at + 1, after it.
  if (at >= 0) log->Move(log->ElementCount() - 1, at);
  marker->SetAttribute(cv::MARKTYPE, cv::START);
  SetMarkerTimeStamp(marker, DateTimeFormat(), element, Now());
  // The override name serves one start only: exchange empties it.
  const QString overrideName = std::exchange(fOverrideSessionName, QString());
  if (!overrideName.isEmpty()) {
    marker->SetAttribute(cv::TITLE, overrideName);
    SetMarkerTimeStamp(marker, DateTimeFormat(), nullptr, Now());
    fProgram.Content().UserDataChanged();
    return true;
  }
  const bool startingUp = fProgram.StartingUp();
  const TSessionNameMode mode = startingUp ? snmQuestion : beforeExisting ? snmCancel : snmNewStop;
  if (fScreens.EditSessionTitle(marker, false, startingUp, mode)) {
    fProgram.Content().UserDataChanged();
    return true;
  }
  // When the title is refused, the marker goes through the removals and the record button is
  // unchecked.
  DeleteChild(marker);
  fScreens.SetRecordChecked(false);
  return false;
}

void TSessionRecorder::EndSessionMarker(TXMLElement* element) {
  TXMLElement* log = Log();
  TXMLElement* marker;
  // Stopping uses the tentative end marker itself, so the element the open session showed as its
  // end becomes the logged one.
  if (!element && fTentativeEnd) {
    marker = fTentativeEnd.release();
    log->AddElement(marker);
  } else {
    marker = log->NewElement(cv::SESSIONMARKER);
  }
  const int at = element ? log->IndexOfElement(element) : -1;
  if (at >= 0) log->Move(log->ElementCount() - 1, at + 1);
  marker->SetAttribute(cv::MARKTYPE, cv::END);
  SetMarkerTimeStamp(marker, DateTimeFormat(), element, Now());
  fProgram.Content().UserDataChanged();
}

TXMLElement* TSessionRecorder::GetTentativeEndSession() {
  if (!fTentativeEnd) {
    fTentativeEnd = std::make_unique<TXMLElement>(nullptr, cv::SESSIONMARKER);
    fTentativeEnd->SetAttribute(cv::MARKTYPE, cv::END);
  }
  return fTentativeEnd.get();
}

void TSessionRecorder::MarkSessionUnSaved(TXMLElement* xmlS) {
  TXMLElement* log = Log();
  // Walks back from xmlS to the nearest marker; SAVED is cleared only when that marker is a start,
  // and an end met first stops with no change.
  for (int i = log->IndexOfElement(xmlS); i >= 0; --i) {
    TXMLElement* child = log->GetElement(i);
    if (!IsSessionMarker(child)) continue;
    if (SameText(child->GetAttribute(cv::MARKTYPE), cv::START)) child->clearAttribute(cv::SAVED);
    return;
  }
}

std::optional<TSessionMarkerActions> TSessionRecorder::CheckSessionRecordState() {
  TXMLElement* log = Log();
  const TXMLElement* lastMarker = nullptr;
  for (int i = log->ElementCount() - 1; i >= 0 && !lastMarker; --i)
    if (log->GetElement(i)->Name() == cv::SESSIONMARKER) lastMarker = log->GetElement(i);
  // Recording counts as on exactly when the last marker in the log is a start.
  fScreens.SetRecordChecked(lastMarker && lastMarker->GetAttribute(cv::MARKTYPE) == cv::START);
  const std::vector<TSessionRow> rows = Rows();
  if (fSelectedRow >= int(rows.size()) + 1) fSelectedRow = log->ElementCount();
  if (fSelectedRow < 0) return std::nullopt;
  // The header row carries no element: no marker action applies to it.
  if (fSelectedRow == 0) return TSessionMarkerActions{};
  const TSessionRowKind kind = rows[fSelectedRow - 1].kind;
  const bool between = kind == srkOutside || kind == srkInside;
  return TSessionMarkerActions{kind != srkOutside, kind == srkOutside, between, between};
}

void TSessionRecorder::aSessionRecordExecute() {
  const TTraceScope trace(QStringLiteral("aSessionRecordExecute"));
  if (fScreens.RecordChecked()) {
    StartSessionMarker(nullptr, false);
    // The start marker is now the last child, so the current item no longer matches it in
    // ItemShown's repeat check.
    fHost.ShowItemAgain();
  } else {
    EndSessionMarker(nullptr);
  }
  TXMLElement* log = Log();
  SetSessionSelectedRow(log->ElementCount());
  if (fScreens.LogPageShowing()) fScreens.RefreshSessionLog();
  TXMLElement* last = log->GetElement(log->ElementCount() - 1);
  // When the preview is hidden, the newest child is only kept as the place its next rebuild starts
  // from.
  if (fScreens.PreviewShowing())
    fScreens.RefreshSessionPreview(last);
  else if (last)
    fLastPreview = last;
}

void TSessionRecorder::ReopenAfterRefusedClose(int childrenBeforeClose) {
  TXMLElement* log = Log();
  // Only a close that added exactly one child, an end marker, is undone; anything else leaves the
  // log as it is.
  if (log->ElementCount() != childrenBeforeClose + 1) return;
  TXMLElement* end = log->GetElement(childrenBeforeClose);
  if (!IsSessionMarker(end) || end->GetAttribute(cv::MARKTYPE) != cv::END) return;
  // The end marker leaves the log, so the preview no longer points at it.
  if (fLastPreview.get() == end) fLastPreview = nullptr;
  log->RemoveElement(end);
  // Any earlier tentative end is announced as going and freed; the removed marker takes its place.
  FreeStandalone(fTentativeEnd);
  fTentativeEnd.reset(end);
  // The close wrote the session as ended: it is open again.
  fProgram.Content().UserDataChanged();
}

std::vector<TSessionRow> TSessionRecorder::Rows() {
  // The tentative end becomes a row only while recording is checked.
  return SessionRows(Log(), fScreens.RecordChecked() ? GetTentativeEndSession() : nullptr);
}

void TSessionRecorder::SetSessionSelectedRow(int row) {
  fSelectedRow = row;
  fScreens.SessionRowSelected(row);
}

TXMLElement* TSessionRecorder::SelectedElement() {
  if (fSelectedRow < 1) return nullptr;
  const std::vector<TSessionRow> rows = Rows();
  // The header row (0) and rows past the end give no element.
  return fSelectedRow <= int(rows.size()) ? rows[fSelectedRow - 1].element : nullptr;
}

void TSessionRecorder::DeleteChild(TXMLElement* child) {
  fProgram.Content().Removals().Delete(child);
}

void TSessionRecorder::FreeStandalone(std::unique_ptr<TXMLElement>& standalone) {
  if (!standalone) return;
  // The going is announced before the element is freed, so holders that forget going elements drop
  // their pointers first.
  fProgram.Content().Removals().Tell(TXMLGoing(standalone.get()));
  standalone.reset();
}
