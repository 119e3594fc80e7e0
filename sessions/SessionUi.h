// The session dialogs and the preview page: the title dialog, the notes dialog and its results, and the preview
// page's panels.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "platform/ui/Forms.h"
#include "sessions/SessionHost.h"
#include "sessions/SessionPreview.h"
#include "sessions/SessionTitle.h"

class TfSessionNotes;
class TLabel;
class TScrollBox;
class TSessionsView;
class TWinControl;
class TXMLElement;

class TSessionUi {
public:
  explicit TSessionUi(TSessionsView& view);

  // Shows the title dialog for a start marker (see EditSessionTitle of sessions/SessionTitle.h).
  bool EditSessionTitle(TXMLElement* xmlS, bool dialogAnyway, TSessionNameMode mode);
  // Points the notes dialog at a log child (making it unless onlyIfVisible) and shows it.
  void EditSessionNotes(TXMLElement* xmlS, bool onlyIfVisible);
  // The notes dialog's callback.
  TModalResult SessionNotesResult(TForm* aForm, TModalResult mr);
  // Ctrl+N: the log's selected row when the log shows, else the item last shown.
  void aSessionNotesExecute();
  // The notes dialog goes; the next use makes it again.
  void FreeNotesWindow();
  // A change waiting for the automatic save is stored now.
  void ApplyPendingNotes();
  TfSessionNotes* NotesDialog() const { return formSessionNotes; }
  bool NotesShowing() const;

  // Schedules a rebuild of the preview page; bursts of requests rebuild once.
  void RefreshSessionPreview(TXMLElement* location, bool onlyVisiblePart);
  void RefreshSessionPreviewNow(TXMLElement* location, bool onlyVisiblePart);
  void UpdateSessionPreviewTitle(TXMLElement* xmlS);
  void WMRefreshSessionPreview();
  void sbSessionPreviewResize(bool realResize);

  // A double click on the title panel or its labels, or "Edit title": the session is renamed.
  void bEditSessionTitleClick(TObject* Sender);

private:
  // Gives a child a panel at position; false when the control there was not the child's panel and was freed.
  bool FillPreviewPanel(TXMLElement* child, int position, bool onlyVisiblePart, QSize pictureSize);
  void pSessionNoteResize(TWinControl* panel);
  void pSessionTitleResize();
  void bEditNoteClick(TObject* Sender);
  TXMLElement* UserNotesEntry(TXMLElement* item, bool create);
  std::optional<TSessionTitleValues> ShowTitleDialog(const TSessionTitleValues& values, TSessionNameMode mode);
  // A log child that goes leaves the notes dialog, the waiting refresh and the preview's panels.
  void Forget(const TXMLGoing& going);

  TSessionsView& fView;
  TForm& fForm;
  TScrollBox* sbSessionPreview;
  TWinControl *pSessionTitle, *pSessionNote;
  TLabel *lSessionTitle, *lSessionTime;
  TControl* bEditSessionTitle;
  TfSessionNotes* formSessionNotes = nullptr;
  TSessionPreviewQueue fQueue;
  int fLastPreviewWidth = -1;
  TXMLRemovals::TListener fForgetGoing;
};
