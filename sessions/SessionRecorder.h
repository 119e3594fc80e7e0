// The session log's feature object: recording what the viewer shows into RECORDING, the start and end markers,
// the Record action's state, the rows the log page selects, the hand editing of the markers and the session
// files. It reaches the program through its services and ISessionsHost, and the log's screens through
// ISessionScreens.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "content/ProgramServices.h"
#include "sessions/SessionRows.h"
#include "sessions/SessionScreens.h"
#include "sessions/SessionsHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TXMLElement;

// Which of the marker actions (remove, insert, mark start, mark end) the selected row allows.
struct TSessionMarkerActions {
  bool remove = false, insert = false, start = false, end = false;
  bool operator==(const TSessionMarkerActions&) const = default;
};

class TSessionRecorder {
public:
  TSessionRecorder(IProgramServices& program, ISessionsHost& host, ISessionScreens& screens);
  ~TSessionRecorder();
  TSessionRecorder(const TSessionRecorder&) = delete;
  TSessionRecorder& operator=(const TSessionRecorder&) = delete;

  // --- Recording (SessionRecorder.cpp).
  // The viewer shows an item: it is logged unless it is the log's last child again or auto-play runs; an
  // animation that has not played waits (RecordUnplayed off) until FramePlayed.
  void ItemShown(const TXMLElement* item);
  // The viewer's play position moved: a waiting animation is logged with the time it was shown. True when
  // it was.
  bool FramePlayed(int playPosition);
  // Adds a start marker (before element when it is a child, else at the end) and asks its title; false and no
  // marker when the user declined.
  bool StartSessionMarker(TXMLElement* element, bool beforeExisting);
  // Adds an end marker just after element, or (without one) appends the open session's tentative end marker.
  void EndSessionMarker(TXMLElement* element);
  // The end marker of the open session before it is in the log: it holds the conclusion typed while recording.
  TXMLElement* GetTentativeEndSession();
  // Takes SAVED off the start marker of the session that holds xmlS.
  void MarkSessionUnSaved(TXMLElement* xmlS);
  // The Record action's check mark from the log's last marker; the selection kept within the rows; the marker
  // actions the selected row allows (nothing with no row selected).
  std::optional<TSessionMarkerActions> CheckSessionRecordState();
  // The Record action was checked or unchecked: a session starts or ends.
  void aSessionRecordExecute();
  // A close that was refused after closing had ended the session: the end marker goes back to waiting.
  void ReopenAfterRefusedClose(int childrenBeforeClose);
  // The command line's session title, handed over once to the next session started.
  void SetOverrideSessionName(const QString& name) { fOverrideSessionName = name; }

  // The session log: the content's RECORDING element, or an empty one that keeps nothing before the user file is
  // loaded.
  TXMLElement* Log();

  // --- Rows.
  // The data rows: one per child, and the tentative end marker while recording. Row n of the page is
  // Rows()[n - 1]; row 0 is the header.
  std::vector<TSessionRow> Rows();
  int RowCount() { return int(Rows().size()) + 1; }
  int SelectedRow() const { return fSelectedRow; }
  void SetSessionSelectedRow(int row);
  TXMLElement* PendingEntry() const { return fPending.get(); }
  // The log child the preview page was last shown at.
  TXMLElement* LastSessionPreview() const { return fLastPreview; }
  void SetLastSessionPreview(TXMLElement* element) { fLastPreview = element; }

  // --- Editing the markers and the log (SessionEditing.cpp).
  void aSessionStartExecute();
  void aSessionEndExecute();
  void aSessionInsertExecute();
  void aSessionDeleteExecute();
  void aSessionLogClearExecute();

  // The date-time format of the log's texts, as the options choose it.
  QString DateTimeFormat() const;

  // --- Session files (SessionFiles.cpp).
  void aSessionLogSaveAsExecute();
  void aSessionlogSaveExecute();
  void aSessionLogOpenExecute();

private:
  TDateTime Now() { return fProgram.Now(); }
  QString Stamp(const TXMLElement* element);
  TXMLElement* SelectedElement();
  // Mark start and mark end, on the log page only: the user file is saved first; on an entry onEntry moves or
  // adds the markers (i its index, p that of the marker before it or -1), on a marker the removal question
  // comes; then the session is marked unsaved and the page rebuilt.
  void MarkSelectedRow(const std::function<void(TXMLElement* entry, int i, int p)>& onEntry);
  // The removal question for a marker row; true when markers were removed.
  bool AskRemoveSession(TXMLElement* marker);
  // Frees a child of the log; whoever holds it hears of it first.
  void DeleteChild(TXMLElement* child);
  // Frees the waiting animation entry, or the tentative end marker, after telling.
  void FreeStandalone(std::unique_ptr<TXMLElement>& standalone);
  void WriteSessionFile(const QString& fileName);

  IProgramServices& fProgram;
  ISessionsHost& fHost;
  ISessionScreens& fScreens;
  std::unique_ptr<TXMLElement> fPending, fTentativeEnd, fNoLog;
  int fPendingPlayPosition = 0;
  int fSelectedRow = 0;
  QString fOverrideSessionName;
  TXMLElementHandle fLastPreview;
};
