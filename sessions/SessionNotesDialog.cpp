/*
 * Builds the frameless notes form in code: a read-only editor for provided notes, an editor for
 * the user's notes, a custom title edit, buttons bound to actions and a resize grip, all placed by
 * Layout. Two text baselines drive it: undoTitle and undoNotes, which Undo restores and against
 * which edits are judged, and storedTitle and storedNotes, set by MarkStored and compared by
 * hasUnstoredChanges. Modal use ends when OK or Cancel sets the modal result. Modeless use swaps
 * OK for Close, hides Cancel and applies edits by a timer three seconds after the last change.
 * Each store path turns the fields into liveNotes and liveTitle, which Answer reports.
 */
#include "sessions/SessionNotesDialog.h"

#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/dialogs/DialogParts.h"

namespace {
// Margin between parts, the grip's side, and how far the grip and buttons sit above the bottom
// margin, in pixels.
constexpr int kMargin = 8, kGrip = 16, kGripLift = 4;
constexpr unsigned kAutoSaveMs = 3000;
} // namespace

TfSessionNotes::TfSessionNotes(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(QStringLiteral("fSessionNotes"));
  SetCaption(QStringLiteral("Velmora Session Notes"));
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetPosition(TPosition::poOwnerFormCenter);
  SetClientWidth(640);
  SetClientHeight(380);

  pMain = MakeDialogControl<TPanel>(this, this, "pMain");
  pMain->SetAlign(TAlign::alClient);
  pMain->SetBevelOuter(TPanelBevel::bvRaised);
  pMain->SetShowCaption(false);

  // Labels are 18 pixels high and not auto-sized; the bold title label switches auto-size back on.
  auto label = [this](const char* name, const QString& caption) {
    auto* l = MakeDialogControl<TLabel>(this, pMain, name);
    l->SetAutoSize(false);
    l->SetCaption(caption);
    l->SetHeight(18);
    return l;
  };
  lTitle = label("lTitle", QStringLiteral("Velmora Session Notes: "));
  lTitle->Font()->SetStyle(fsBold);
  lTitle->SetAutoSize(true);
  lNoteTitle = label("lNoteTitle", QString());
  lNoteTitle->SetEllipsisPosition(TEllipsisPosition::epEndEllipsis);
  lDefaultNotesHeading = label("lDefaultNotesHeading", QStringLiteral("Velmora-provided notes"));
  lReplacementNotesHeading = label("lReplacementNotesHeading", QStringLiteral("Your replacement notes"));

  reDefaultNotes = MakeDialogControl<TRichEdit>(this, pMain, "reDefaultNotes");
  reDefaultNotes->SetReadOnly(true);
  reDefaultNotes->SetHint(QStringLiteral("Velmora default notes for this item"));
  reSessionNotes = MakeDialogControl<TRichEdit>(this, pMain, "reSessionNotes");
  reSessionNotes->SetHint(QStringLiteral("Use your own notes for this item"));
  reSessionNotes->SetWantTabs(true);
  reHidden = MakeDialogControl<TRichEdit>(this, pMain, "reHidden");
  reHidden->SetVisible(false);
  eCustomTitle = MakeDialogControl<TEdit>(this, pMain, "eCustomTitle");
  eCustomTitle->SetHint(QStringLiteral("Set your own title to be used for this item in reports"));
  eCustomTitle->SetTextHint(QStringLiteral("Your Title (will replace Velmora title)"));
  eCustomTitle->SetHeight(22);

  auto button = [this](const char* name, const QString& caption) {
    auto* b = MakeDialogControl<TButton>(this, pMain, name);
    b->SetCaption(caption);
    b->SetBounds(0, 0, 96, 25);
    return b;
  };
  bOK = button("bOK", QStringLiteral("&OK"));
  bCancel = button("bCancel", QStringLiteral("&Cancel"));
  bUndo = button("bUndo", QStringLiteral("&Undo"));
  bDuplicate = button("bDuplicate", QStringLiteral("&Duplicate \u2192"));
  bDuplicate->SetWidth(120);

  sibSizeCorner = MakeDialogControl<TPanel>(this, pMain, "sibSizeCorner");
  sibSizeCorner->SetBevelOuter(TPanelBevel::bvNone);
  sibSizeCorner->SetShowCaption(false);
  sibSizeCorner->SetCursor(crSizeNWSE);
  sibSizeCorner->SetBounds(0, 0, kGrip, kGrip);
  // The grip records the press point in its own coordinates; moves resize by the offset from it,
  // and the release lays the parts out again.
  sibSizeCorner->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    fGripping = true;
    fGripFrom = {X, Y};
  };
  sibSizeCorner->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
    if (fGripping) GripDrag(X, Y);
  };
  sibSizeCorner->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
    fGripping = false;
    Layout();
  };

  tAutoSave = new TTimer(this);
  tAutoSave->SetName(QStringLiteral("tAutoSave"));
  tAutoSave->SetEnabled(false);
  tAutoSave->SetInterval(kAutoSaveMs);
  // One-shot: it stops itself before applying, and FieldChange starts it again on the next edit.
  tAutoSave->OnTimer = [this](TObject*) {
    tAutoSave->SetEnabled(false);
    StoreChanges(sncApply);
  };

  alNotes = new TActionList(this);
  alNotes->SetName(QStringLiteral("alNotes"));
  auto action = [this](const char* name, const QString& caption, const char* shortCut, std::function<void()> run) {
    TAction* a = MakeDialogAction(this, alNotes, name, caption, std::move(run));
    if (shortCut) a->SetShortCut(TextToShortCut(QString::fromLatin1(shortCut)));
    return a;
  };
  aOK = action("aOK", QStringLiteral("&OK"), nullptr, [this] { StoreChanges(sncOK); });
  // Shown modally when the program ends: what was typed goes into the session as with OK.
  OnProgramEnd = [this](TObject*) { StoreChanges(sncOK); };
  aApply = action("aApply", QStringLiteral("&Apply"), nullptr, [this] { StoreChanges(sncApply); });
  aCancel = action("aCancel", QStringLiteral("Ca&ncel"), nullptr, [this] { Finish(callback(this, sncCancel)); });
  aClose = action("aClose", QStringLiteral("C&lose"), nullptr, [this] { aCloseExecute(); });
  aUndo = action("aUndo", QStringLiteral("&Undo"), "Ctrl+Z", [this] { aUndoExecute(); });
  // Copies the provided notes over the user's; FieldChange is called directly so Undo and the
  // timer follow.
  aDuplicate = action("aDuplicate", QStringLiteral("&Duplicate >"), nullptr, [this] {
    reSessionNotes->SetRtf(DefaultNotes);
    FieldChange();
  });
  aDuplicate->SetHint(QStringLiteral("Copy the provided notes"));
  // The editor's own commands act on the editor the menu belongs to, else on the focused one.
  auto editorAction = [this, &action](const char* name, const QString& caption, const char* shortCut,
                                      std::function<void(TRichEdit*)> run) {
    // The popup's component picks the editor; thisRE falls back to the focused control and throws
    // when neither is an editor.
    return action(name, caption, shortCut, [this, run = std::move(run)] { run(thisRE(pmNotes->PopupComponent())); });
  };
  acUndo = editorAction("acUndo", QStringLiteral("&Undo"), nullptr, [](TRichEdit* re) { re->Undo(); });
  acCut = editorAction("acCut", QStringLiteral("Cu&t"), "Ctrl+X", [](TRichEdit* re) { re->CutToClipboard(); });
  acCopy = editorAction("acCopy", QStringLiteral("&Copy"), "Ctrl+C", [](TRichEdit* re) { re->CopyToClipboard(); });
  acCopy->SecondaryShortCuts() << QStringLiteral("Ctrl+Ins");
  acPaste =
      editorAction("acPaste", QStringLiteral("Pa&ste"), "Ctrl+V", [](TRichEdit* re) { re->PasteFromClipboard(); });
  acPaste->SecondaryShortCuts() << QStringLiteral("Shift+Ins");
  acDelete = editorAction("acDelete", QStringLiteral("&Delete"), nullptr, [](TRichEdit* re) { re->ClearSelection(); });
  acSelectAll =
      editorAction("acSelectAll", QStringLiteral("Select All"), "Ctrl+A", [](TRichEdit* re) { re->SelectAll(); });

  pmNotes = new TPopupMenu(this);
  pmNotes->SetName(QStringLiteral("pmNotes"));
  // The same menu serves both editors; pmNotesPopup enables its items for whichever opened it.
  for (TAction* a : {acUndo, acCut, acCopy, acPaste, acDelete, acSelectAll}) {
    auto* item = new TMenuItem(this);
    item->SetAction(a);
    pmNotes->Items()->Add(item);
  }
  pmNotes->OnPopup = [this](TObject*) { pmNotesPopup(); };
  reSessionNotes->SetPopupMenu(pmNotes);
  reDefaultNotes->SetPopupMenu(pmNotes);

  bUndo->SetAction(aUndo);
  bDuplicate->SetAction(aDuplicate);
  // Set again because SetAction gave the button the action's caption with its plain arrow.
  bDuplicate->SetCaption(QStringLiteral("&Duplicate \u2192"));
  reSessionNotes->OnChange = [this](TObject*) { FieldChange(); };
  eCustomTitle->OnChange = [this](TObject*) { FieldChange(); };

  // The dialog has no frame: its panel and labels move it.
  for (TControl* part :
       std::initializer_list<TControl*>{pMain, lTitle, lNoteTitle, lDefaultNotesHeading, lReplacementNotesHeading})
    fDrag.Attach(part);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  pMain->OnResize = [this](TObject*) { Layout(); };
  Loaded();
}

QString TfSessionNotes::Xlate(const QString& text) const {
  return Xlator ? Xlator->Xlate(text) : text;
}

TSessionNotesAnswer TfSessionNotes::Answer() const {
  return {subjectXML, liveNotes, liveTitle, DefaultTitle, hasChanged()};
}

void TfSessionNotes::FormShow(TObject*) {
  // A modeless dialog with a config store returns to its saved place; otherwise it is centred on
  // an owner that is a control.
  if (Modeless && rc)
    rc->RestoreLocation(this, false);
  else if (Owner())
    if (auto* owner = dynamic_cast<TControl*>(Owner()))
      SetBounds(owner->Left() + (owner->Width() - Width()) / 2, owner->Top() + (owner->Height() - Height()) / 2,
                Width(), Height());
  quiesceChanges = false;
  ReShow();
  // Enabled again because a modeless Cancel disables every action in Finish.
  for (int i = 0; i < alNotes->ActionCount(); ++i)
    alNotes->Actions(i)->SetEnabled(true);
  FieldChange();
}

void TfSessionNotes::FormHide(TObject*) {
  tAutoSave->SetEnabled(false);
  if (Modeless && rc) rc->SaveLocation(this);
}

void TfSessionNotes::ReShow() {
  for (TAction* a : {aOK, aClose, aCancel}) {
    // Every shortcut is cleared first, so switching between modal and modeless never leaves
    // Ctrl+Enter on both OK and Close.
    a->SetShortCut(scNone);
    a->SecondaryShortCuts().clear();
  }
  TAction* okAction = Modeless ? aClose : aOK;
  bOK->SetAction(okAction);
  // Hidden when modeless; its action would show it again.
  bCancel->SetAction(Modeless ? nullptr : aCancel);
  bCancel->SetVisible(!Modeless);
  okAction->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Enter")));
  aCancel->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+N")));
  aCancel->SecondaryShortCuts() << QStringLiteral("Esc");
  bCancel->SetCancel(true);
  bOK->SetDefault(true);
  // Loads the baseline into the fields, then records it as stored, so a fresh show has nothing
  // unstored.
  aUndoExecute();
  MarkStored();
  if (reSessionNotes->Showing()) reSessionNotes->SetFocus();
}

void TfSessionNotes::aUndoExecute() {
  // While set, the editors' change events do nothing, so loading text neither enables Undo nor
  // starts the timer.
  quiesceChanges = true;
  lNoteTitle->SetCaption(DefaultTitle);
  eCustomTitle->SetText(undoTitle);
  reSessionNotes->SetRtf(undoNotes);
  // Later comparisons see the notes as the editor writes them.
  undoNotes = reSessionNotes->Rtf();
  const bool provided = !DefaultNotes.isEmpty();
  // Without provided notes the provided editor, its heading and the custom title edit are hidden,
  // and Layout gives the user's editor the full width.
  for (TControl* c : std::initializer_list<TControl*>{reDefaultNotes, lDefaultNotesHeading, eCustomTitle})
    c->SetVisible(provided);
  reDefaultNotes->SetRtf(provided ? DefaultNotes : QString());
  Layout();
  if (Xlator) Xlator->Xlate(this, this);
  quiesceChanges = false;
  FieldChange();
}

void TfSessionNotes::FieldChange() {
  if (quiesceChanges) return;
  aUndo->SetEnabled(eCustomTitle->Text() != undoTitle || reSessionNotes->Rtf() != undoNotes);
  if (!Modeless) return;
  // Disabling then enabling restarts the countdown, so the save comes three seconds after the last
  // change; a modal dialog never autosaves.
  tAutoSave->SetEnabled(false);
  tAutoSave->SetEnabled(true);
}

void TfSessionNotes::TakeLiveValues(bool always) {
  const QString notes = reSessionNotes->Rtf();
  // Unchanged notes keep the previous live value unless always is set, as it is for Apply.
  if (always || notes != undoNotes) liveNotes = notes;
  // The hidden editor turns the rich text into plain text, so notes of only spaces and line breaks
  // leave liveNotes empty.
  reHidden->SetRtf(liveNotes);
  if (reHidden->PlainText().trimmed().isEmpty()) liveNotes.clear();
  // A title equal to the default is kept as empty, so only a replacement title is reported.
  liveTitle = eCustomTitle->Text() != DefaultTitle ? eCustomTitle->Text() : QString();
}

void TfSessionNotes::StoreChanges(int code) {
  TakeLiveValues(code == sncApply);
  // Marked stored before the callback, so the callback sees no unstored changes.
  MarkStored();
  Finish(callback(this, code));
}

void TfSessionNotes::aCloseExecute() {
  // What was typed since the last automatic save goes with the close.
  TakeLiveValues(false);
  MarkStored();
  Finish(callback(this, sncClose));
}

void TfSessionNotes::MarkStored() {
  storedTitle = eCustomTitle->Text();
  storedNotes = reSessionNotes->Rtf();
}

bool TfSessionNotes::hasUnstoredChanges() const {
  return eCustomTitle->Text() != storedTitle || reSessionNotes->Rtf() != storedNotes;
}

void TfSessionNotes::ForgetSubject() {
  // Answer then reports a null subject; the fields become the stored baseline and the timer stops,
  // so no autosave follows.
  subjectXML = nullptr;
  tAutoSave->SetEnabled(false);
  MarkStored();
}

void TfSessionNotes::Finish(TModalResult mr) {
  // Modal: the result ends the modal loop. Modeless: only a cancel result disables the actions and
  // closes; any other leaves the dialog open.
  if (!Modeless) {
    SetModalResult(mr);
  } else if (mr == mrCancel) {
    tAutoSave->SetEnabled(false);
    for (int i = 0; i < alNotes->ActionCount(); ++i)
      alNotes->Actions(i)->SetEnabled(false);
    Close();
  }
}

TRichEdit* TfSessionNotes::thisRE(TObject* Sender) {
  if (auto* re = dynamic_cast<TRichEdit*>(Sender)) return re;
  if (auto* re = dynamic_cast<TRichEdit*>(ActiveControl())) return re;
  // The message names the focused control, or nothing when no control has focus.
  throw Exception(QStringLiteral("RE Action on non-RE: ") + (ActiveControl() ? ActiveControl()->Name() : QString()));
}

void TfSessionNotes::pmNotesPopup() {
  TRichEdit* re = thisRE(pmNotes->PopupComponent());
  // The provided editor is read-only: only copy and select all can be enabled there.
  const bool editable = re != reDefaultNotes;
  acUndo->SetEnabled(editable && re->CanUndo());
  acCopy->SetEnabled(re->SelLength() > 0);
  acCut->SetEnabled(acCopy->Enabled() && editable);
  acDelete->SetEnabled(acCut->Enabled());
  acPaste->SetEnabled(editable && !ClipboardText().isEmpty());
}

void TfSessionNotes::GripDrag(int X, int Y) {
  // A maximised form keeps its size; otherwise width and height grow by the drag's offset but stay
  // at least 200 by 160.
  if (WindowState() == TWindowState::wsMaximized) return;
  SetBounds(Left(), Top(), std::max(Width() + X - fGripFrom.x(), 200), std::max(Height() + Y - fGripFrom.y(), 160));
}

void TfSessionNotes::Layout() {
  const int w = pMain->ClientWidth(), h = pMain->ClientHeight();
  const int buttonHeight = bOK->Height();
  // Buttons sit kGripLift above the bottom margin; the editors end half a button's height above
  // them.
  const int buttonsTop = h - kMargin - kGripLift - buttonHeight;
  lTitle->SetBounds(kMargin, kMargin, lTitle->Width(), 18);
  const int fieldsTop = lTitle->Top() + lTitle->Height() + kMargin;
  const int right = w - kMargin;
  bOK->SetBounds(right - kGrip - bOK->Width(), buttonsTop, bOK->Width(), buttonHeight);
  bCancel->SetBounds(bOK->Left() - kMargin - bCancel->Width(), buttonsTop, bCancel->Width(), buttonHeight);
  const bool provided = !DefaultNotes.isEmpty();
  const int editorsBottom = buttonsTop - buttonHeight / 2;
  if (provided) {
    // Two equal columns with a margin at either side and between them: a panel 640 wide gives
    // columns of 308, the right one starting at 324.
    const int column = (w - 3 * kMargin) / 2;
    const int rightLeft = 2 * kMargin + column;
    eCustomTitle->SetBounds(rightLeft, fieldsTop, column, eCustomTitle->Height());
    lNoteTitle->SetBounds(kMargin, fieldsTop + 2, column, 18);
    const int headingsTop = eCustomTitle->Top() + eCustomTitle->Height() + kMargin;
    lDefaultNotesHeading->SetBounds(kMargin, headingsTop, column, 18);
    lReplacementNotesHeading->SetBounds(rightLeft, headingsTop, column, 18);
    const int editorsTop = headingsTop + 20;
    reDefaultNotes->SetBounds(kMargin, editorsTop, column, editorsBottom - editorsTop);
    reSessionNotes->SetBounds(rightLeft, editorsTop, column, editorsBottom - editorsTop);
    bDuplicate->SetBounds(kMargin, buttonsTop, bDuplicate->Width(), buttonHeight);
    bUndo->SetBounds(bDuplicate->Left() + bDuplicate->Width() + kMargin, buttonsTop, bUndo->Width(), buttonHeight);
  } else {
    // Without provided notes the note title sits on the title line after the bold label, and the
    // user's editor spans the width.
    const int titleRight = lTitle->Left() + lTitle->Width() + kMargin;
    lNoteTitle->SetBounds(titleRight, kMargin, std::max(right - titleRight, 0), 18);
    lReplacementNotesHeading->SetBounds(kMargin, fieldsTop, right - kMargin, 18);
    const int editorTop = fieldsTop + 20;
    reSessionNotes->SetBounds(kMargin, editorTop, right - kMargin, editorsBottom - editorTop);
    bUndo->SetBounds(kMargin, buttonsTop, bUndo->Width(), buttonHeight);
  }
  bDuplicate->SetVisible(provided);
  sibSizeCorner->SetBounds(w - kGrip - 2, h - kGrip - kGripLift, kGrip, kGrip);
}

void TfSessionNotes::ProcessStrings(const std::function<QString(const QString&)>& processor) {
  // Only hands the thisRE exception prefix to processor; the returned text is not used.
  processor(QStringLiteral("RE Action on non-RE: "));
}
