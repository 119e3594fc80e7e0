// The session dialogs and the preview page: the title dialog, the notes dialog and its results, and the preview
// page's panels.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "platform/ui/Forms.h"
#include "sessions/SessionPreview.h"
#include "sessions/SessionTitle.h"

#include <QSize>

#include <map>

class TfSessionNotes;
class TLabel;
class TRichEdit;
class TSarnScrollBox;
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
  // Places every child of the session and gives those near the view their panels: all of them refilled, or with
  // onlyVisiblePart those out of the view only when they showed another child.
  void RefreshSessionPreviewNow(TXMLElement* location, bool onlyVisiblePart);
  void UpdateSessionPreviewTitle(TXMLElement* xmlS);
  void WMRefreshSessionPreview();
  void sbSessionPreviewResize(bool realResize);
  // The preview scrolled: the panels near its view.
  void sbSessionPreviewScroll();
  // The children the preview places (each its panel once near the view).
  int PreviewEntries() const { return fPlaces.Count(); }

  // A double click on the title panel or its labels, or "Edit title": the session is renamed.
  void bEditSessionTitleClick(TObject* Sender);

private:
  // Which panels showing the child of their place are filled again (a panel made, or showing another child, is
  // filled in any case).
  enum class TRefill { None, InView, All };
  // The places near the view have their panels (the last place too: it sets how far the box scrolls); the panels
  // of the others go.
  void PanelsNearView(TRefill refill);
  void PlacePanelsNear(TRefill refill);
  // The panels' width: the box's, less the vertical bar's room when the panels reach below the page (under the
  // bar they would call for a horizontal bar as well).
  int PanelWidth() const;
  TWinControl* MakePreviewPanel(int index);
  void FillPreviewPanel(TWinControl* panel, TXMLElement* child);
  // The file of a child's picture; empty when it shows none.
  QString PictureFile(TXMLElement* child) const;
  void pSessionNoteResize(TWinControl* panel);
  void pSessionTitleResize();
  void bEditNoteClick(TObject* Sender);
  TXMLElement* UserNotesEntry(TXMLElement* item, bool create);
  std::optional<TSessionTitleValues> ShowTitleDialog(const TSessionTitleValues& values, TSessionNameMode mode);
  // A log child that goes leaves the notes dialog, the waiting refresh and the preview's panels.
  void Forget(const TXMLGoing& going);

  TSessionsView& fView;
  IProgramServices& fProgram;
  TForm& fForm;
  TSarnScrollBox* sbSessionPreview;
  TWinControl *pSessionTitle, *pSessionNote;
  TRichEdit* reNotesTemplate;
  TLabel *lSessionTitle, *lSessionTime;
  TControl* bEditSessionTitle;
  TfSessionNotes* formSessionNotes = nullptr;
  TSessionPreviewQueue fQueue;
  TPreviewPlaces fPlaces;
  // The panels made, by the index of their place.
  std::map<int, TWinControl*> fPanels;
  QSize fPictureSize;
  bool fPlacing = false;
  int fLastPreviewWidth = -1;
  TXMLRemovals::TListener fForgetGoing;
};
