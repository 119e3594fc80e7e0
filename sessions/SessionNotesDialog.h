// The notes dialog: an own title and rich-text notes for one log child, beside the notes the content provides.
// Modal, or a tool window that stays open, follows the log's selection and stores by itself three seconds after
// the last change. It hands its values to the window through callback with a result code (SessionNotesResult).
#pragma once

#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "sessions/SessionNotesResult.h"
#include "uikit/controls/FormDrag.h"

#include <functional>

class TPanel;
class TRegConfig;
class TXlate;
class TXMLElement;

using TMRCallback = std::function<TModalResult(TForm* aForm, TModalResult mr)>;

class TfSessionNotes : public TForm {
public:
  explicit TfSessionNotes(TComponent* AOwner);

  TXlate* Xlator = nullptr;
  TRegConfig* rc = nullptr;
  QString DefaultNotes, DefaultTitle;
  TXMLElement* subjectXML = nullptr;
  bool Modeless = false;
  TMRCallback callback;

  // The values handed to the callback; setting one also makes it the value Undo returns to.
  const QString& Title() const { return liveTitle; }
  void SetTitle(const QString& value) { undoTitle = liveTitle = value; }
  const QString& Notes() const { return liveNotes; }
  void SetNotes(const QString& value) { undoNotes = liveNotes = value; }
  // What SessionNotesResult stores.
  TSessionNotesAnswer Answer() const;

  // Sets the buttons for the mode and loads the values.
  void ReShow();
  // Hands the editor's values over with a result code, as OK (1), Apply (6) or a mode change (5) do.
  void StoreChanges(int code);
  // True while Undo is enabled: the values differ from those at opening.
  bool hasChanged() const { return aUndo->Enabled(); }
  // True while the editor holds values not handed over yet (changed since loading or since the last store).
  bool hasUnstoredChanges() const;
  // The log child edited is about to be freed: nothing is stored for it any more, nor waits to be.
  void ForgetSubject();
  // The rich-text editor the context command acts on: the menu's own, else the focused one.
  TRichEdit* thisRE(TObject* Sender);
  // Hands the texts the code shows to a string processor (collecting them for a language file).
  static void ProcessStrings(const std::function<QString(const QString&)>& processor);

  TPanel* pMain;
  TLabel *lTitle, *lNoteTitle, *lDefaultNotesHeading, *lReplacementNotesHeading;
  TRichEdit *reDefaultNotes, *reSessionNotes, *reHidden;
  TEdit* eCustomTitle;
  TButton *bOK, *bCancel, *bUndo, *bDuplicate;
  TPanel* sibSizeCorner;
  TTimer* tAutoSave;
  TActionList* alNotes;
  TAction *aOK, *aApply, *aCancel, *aClose, *aUndo, *aDuplicate;
  TAction *acUndo, *acCut, *acCopy, *acPaste, *acDelete, *acSelectAll;
  TPopupMenu* pmNotes;

private:
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void aUndoExecute();
  void FieldChange();
  void aCloseExecute();
  // The editor's values become the ones handed over: changed notes (blank ones count as none) and the own
  // title (none when it is the provided one).
  void TakeLiveValues(bool always);
  // A code's answer: the modal result; a modeless dialog goes on Cancel.
  void Finish(TModalResult mr);
  void Layout();
  void pmNotesPopup();
  void GripDrag(int X, int Y);
  QString Xlate(const QString& text) const;

  // The editor's values are handed over (or loaded): they count as stored.
  void MarkStored();

  QString undoTitle, undoNotes, liveTitle, liveNotes;
  QString storedTitle, storedNotes; // the editor's values when they were last loaded or handed over
  bool quiesceChanges = false;
  QPoint fGripFrom;
  bool fGripping = false;
  // The panel and its labels move the frameless dialog.
  TFormDrag fDrag{*this};
};
