// The session dialogs and the preview page on the main window.
#include "shell/MainWindowSessionUi.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/lists/ControlLookup.h"
#include "online/UsageStats.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RichEdit.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionTimeStamps.h"
#include "sessions/SessionTitleDialog.h"
#include "content/ContentVocabulary.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowSessions.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "uikit/options/OptionValues.h"

#include <memory>

namespace {
// Name of the template panel, looked up in the constructor; its copies in the scroll box are named
// from it plus "_" and their position, e.g. "pSessionNote_3" for position 3.
const QString kNotePanel = QStringLiteral("pSessionNote");
// Border passed to PreviewPanelHeight when a panel's height is worked out from its notes and
// picture.
constexpr int kNotesBorder = 4;

// Items are MOVIE or Image elements, with names compared by SameText; EditSessionNotes reads their
// notes from the user notes entry instead of the element itself.
bool IsItem(const TXMLElement* element) {
  return SameText(element->Name(), cv::MOVIE) || SameText(element->Name(), cv::Image);
}

// True only for a session marker whose MARKTYPE matches type case-insensitively, e.g. START or
// END.
bool IsMarkerOf(const TXMLElement* element, const QString& type) {
  return IsSessionMarker(element) && SameText(element->GetAttribute(cv::MARKTYPE), type);
}

// An element's own notes: its NOTES child, else its NOTES attribute (not those of the elements around it).
QString OwnNotes(const TXMLElement* element) {
  // A NOTES child with an empty value does not count, so the NOTES attribute is used then.
  if (const TXMLElement* child = element->GetFirstElementByName(cv::NOTES); child && !child->Value().isEmpty())
    return child->Value();
  return element->GetAttribute(cv::NOTES);
}

// The panel a control of the preview lies on: the scroll box's child that holds it.
TWinControl* PanelOf(TObject* Sender, TWinControl* box) {
  // Climbs the parent chain from Sender to the control whose parent is box, e.g. from an edit
  // button to its copied panel; nullptr when Sender is not a control, lies outside box, or that
  // child is not a TWinControl.
  for (auto* c = dynamic_cast<TControl*>(Sender); c; c = c->Parent())
    if (c->Parent() == box) return dynamic_cast<TWinControl*>(c);
  return nullptr;
}
} // namespace

// The listener calls Forget for each element the content reports as going, so the dialog, the
// queue and the preview's tags drop pointers to it.
TSessionUi::TSessionUi(TfVelmora& form)
    : fForm(form), fForgetGoing(form.Content().Removals(), [this](const TXMLGoing& going) { Forget(going); }) {
  sbSessionPreview = form.Named<TScrollBox>(QStringLiteral("sbSessionPreview"));
  pSessionTitle = form.Named<TWinControl>(QStringLiteral("pSessionTitle"));
  pSessionNote = form.Named<TWinControl>(kNotePanel);
}

void TSessionUi::Forget(const TXMLGoing& going) {
  // The notes dialog lets go of its subject only when the going element takes it.
  if (formSessionNotes && going.Takes(formSessionNotes->subjectXML)) formSessionNotes->ForgetSubject();
  fQueue.Forget(going);
  // The title panel and every item panel with its notes box.
  ForgetGoingTags(sbSessionPreview, going);
}

// --- The title dialog.

std::optional<TSessionTitleValues> TSessionUi::ShowTitleDialog(const TSessionTitleValues& values,
                                                               TSessionNameMode mode) {
  // The Free deleter releases the dialog on both return paths, cancelled or accepted.
  const std::unique_ptr<TfSessionTitle, void (*)(TfSessionTitle*)> dialog(new TfSessionTitle(&fForm),
                                                                          [](TfSessionTitle* d) { Free(d); });
  dialog->Xlator = fForm.xlMain;
  dialog->SessionNameMode = mode;
  dialog->DateTimeFormat = getDateTimeFormat(fForm.Sessions().Options(), dtfsBoth);
  // Lets the dialog ask for the format of another style, read from the current options each time.
  dialog->DateTimeFormatCallback = [this](TDateTimeFormatStyle dtfs) {
    return getDateTimeFormat(fForm.Sessions().Options(), dtfs);
  };
  dialog->Title = values.title;
  dialog->SessionTime = values.time;
  // Any result other than mrOk leaves the values unchanged and yields nullopt.
  if (dialog->ShowModal() != mrOk) return std::nullopt;
  return TSessionTitleValues{dialog->Title, dialog->SessionTime};
}

bool TSessionUi::EditSessionTitle(TXMLElement* xmlS, bool dialogAnyway, TSessionNameMode mode) {
  const bool accepted = ::EditSessionTitle(
      fForm.Sessions(), xmlS, dialogAnyway, mode,
      [this](const TSessionTitleValues& values, TSessionNameMode asked) { return ShowTitleDialog(values, asked); });
  // The title panel's Tag holds the marker it shows, so its labels are refreshed only when this
  // very marker is on screen.
  if (pSessionTitle->Showing() && pSessionTitle->Tag() == reinterpret_cast<intptr_t>(xmlS))
    UpdateSessionPreviewTitle(xmlS);
  return accepted;
}

// --- The notes dialog.

TXMLElement* TSessionUi::UserNotesEntry(TXMLElement* item, bool create) {
  TContentStore& content = fForm.Content();
  // Without a user notes tree there is no entry; otherwise the entry parallel to item is looked
  // up, and made when create is true.
  return content.userNotesXML ? content.XMLFromParallel(content.userNotesXML, item, create, 0) : nullptr;
}

void TSessionUi::EditSessionNotes(TXMLElement* xmlS, bool onlyIfVisible) {
  if (!xmlS) return;
  // The dialog is made lazily, and never by a call with onlyIfVisible, so such a call does nothing
  // until the dialog exists.
  if (!onlyIfVisible && !formSessionNotes) {
    formSessionNotes = new TfSessionNotes(&fForm);
    formSessionNotes->Xlator = fForm.xlMain;
    formSessionNotes->Modeless = fForm.Sessions().Options().GetBooleanValue(QStringLiteral("ModelessSessionNotes"));
    formSessionNotes->callback = [this](TForm* aForm, TModalResult mr) { return SessionNotesResult(aForm, mr); };
    formSessionNotes->OnMouseWheelDown = [this](TObject*, TShiftState, QPoint, bool& Handled) {
      fForm.ScrollOneLine(sbSessionPreview, true, Handled);
    };
    formSessionNotes->OnMouseWheelUp = [this](TObject*, TShiftState, QPoint, bool& Handled) {
      fForm.ScrollOneLine(sbSessionPreview, false, Handled);
    };
    formSessionNotes->rc = fForm.rcMain;
  }
  TfSessionNotes* dialog = formSessionNotes;
  // With onlyIfVisible the dialog must already be showing; without it, a hidden dialog is filled
  // and shown.
  if (!dialog || !(dialog->Showing() || !onlyIfVisible)) return;
  // Pending edits are applied while subjectXML still names the element they were typed for.
  if (dialog->Showing() && dialog->hasUnstoredChanges()) dialog->aApply->Execute();
  TContentStore& content = fForm.Content();
  dialog->subjectXML = xmlS;
  TXMLElement* source = content.IndirectXMLFromXML(xmlS);
  // Default notes are offered only when the element has an indirect source.
  dialog->DefaultNotes = source ? content.NotesFromXML(xmlS, cv::NOTES, false) : QString();
  if (IsItem(xmlS)) {
    const TXMLElement* entry = UserNotesEntry(xmlS, false);
    dialog->SetNotes(entry ? OwnNotes(entry) : QString());
  } else {
    dialog->SetNotes(OwnNotes(xmlS));
  }
  // The provided title is the content's own, never the user's replacement.
  const TContentTranslator* xl = content.Host().Translator();
  // The provided title comes from the source if there is one, else the element itself: TITLE
  // first, then DISPLAYNAME.
  TXMLElement* provider = source ? source : xmlS;
  dialog->DefaultTitle = content.Realize(cv::TITLE, provider, xl);
  if (dialog->DefaultTitle.isEmpty()) dialog->DefaultTitle = content.Realize(cv::DISPLAYNAME, provider, xl);
  QString title = xmlS->GetAttribute(cv::TITLE);
  // The editable title is the element's own TITLE, else its display name.
  if (title.isEmpty()) title = content.IndirectAttributeFromXMLdefault(xmlS, cv::DISPLAYNAME);
  dialog->SetTitle(title);
  // For a marker the provided title is its type and dates, e.g. its MARKTYPE, a space, then its
  // DATES.
  if (IsSessionMarker(xmlS))
    dialog->DefaultTitle = xmlS->GetAttribute(cv::MARKTYPE) + QStringLiteral(" ") + xmlS->GetAttribute(cv::DATES);
  // A modeless dialog is shown, or reshown unless updates are locked; a modal one already showing
  // is only brought to the front.
  if (dialog->Modeless) {
    if (!dialog->Showing())
      dialog->Show();
    else if (!fForm.UpdatesLocked())
      dialog->ReShow();
  } else if (dialog->Showing()) {
    dialog->BringWindowToFront();
  } else {
    dialog->ShowModal();
  }
}

TModalResult TSessionUi::SessionNotesResult(TForm* aForm, TModalResult mr) {
  auto* dialog = dynamic_cast<TfSessionNotes*>(aForm);
  // Answers mrNone for any form that is not the notes dialog.
  if (!dialog) return mrNone;
  const TSessionNotesFollowUp followUp = ::SessionNotesResult(
      dialog->Answer(), mr, [this](TXMLElement* item, bool create) { return UserNotesEntry(item, create); },
      fForm.Content().Removals());
  // The follow-up rebuilds the preview at its last location only while the preview is showing.
  if (followUp.refreshPreview && fForm.Sessions().PreviewShowing())
    RefreshSessionPreview(fForm.Sessions().Recorder().LastSessionPreview(), followUp.onlyVisiblePart);
  if (followUp.saveUserFile) fForm.Content().SaveXML(false);
  return followUp.answer;
}

void TSessionUi::aSessionNotesExecute() {
  TSessionRecorder& recorder = fForm.Sessions().Recorder();
  TXMLElement* element = fForm.lastDisplayedMovieXML;
  // On the log page the selected row, counted from 1, picks rows[row - 1]; a row outside 1..size
  // keeps the last displayed movie.
  if (fForm.Sessions().LogPageShowing()) {
    const std::vector<TSessionRow> rows = recorder.Rows();
    const int row = recorder.SelectedRow();
    if (row >= 1 && row <= int(rows.size())) element = rows[row - 1].element;
  }
  EditSessionNotes(element, false);
}

void TSessionUi::FreeNotesWindow() {
  if (!formSessionNotes) return;
  // The member is cleared before the dialog stores its changes and is freed, so calls made
  // meanwhile find no dialog.
  TfSessionNotes* dialog = std::exchange(formSessionNotes, nullptr);
  if (dialog->Showing() && dialog->hasUnstoredChanges()) dialog->StoreChanges(sncModeChanged);
  Free(dialog);
}

void TSessionUi::ApplyPendingNotes() {
  // Runs the auto-save timer's handler at once while it is enabled, so pending notes are stored
  // without waiting for it.
  if (formSessionNotes && formSessionNotes->tAutoSave->Enabled())
    formSessionNotes->tAutoSave->OnTimer(formSessionNotes->tAutoSave);
}

// --- The preview page.

void TSessionUi::RefreshSessionPreview(TXMLElement* location, bool onlyVisiblePart) {
  // Only records the request and posts a message; the rebuild itself runs in
  // WMRefreshSessionPreview.
  fQueue.Request(location, onlyVisiblePart);
  fForm.PostUnique(WM_RefreshSessionPreview, 0, 0);
}

void TSessionUi::WMRefreshSessionPreview() {
  // With no request waiting, the message does nothing; Settle follows only a rebuild.
  const std::optional<TSessionPreviewQueue::TRequest> request = fQueue.Take();
  if (!request) return;
  RefreshSessionPreviewNow(request->location, request->onlyVisiblePart);
  fQueue.Settle();
}

void TSessionUi::UpdateSessionPreviewTitle(TXMLElement* xmlS) {
  fForm.Named<TLabel>(QStringLiteral("lSessionTitle"))->SetCaption(xmlS->GetAttribute(cv::TITLE));
  // The element pointer kept in Tag is what EditSessionTitle and bEditSessionTitleClick compare
  // and read back.
  pSessionTitle->SetTag(reinterpret_cast<intptr_t>(xmlS));
  fForm.Named<TLabel>(QStringLiteral("lSessionTime"))
      ->SetCaption(FormatXMLTimeStamp(xmlS, fForm.Sessions().DateTimeFormat(), Now()));
}

void TSessionUi::RefreshSessionPreviewNow(TXMLElement* location, bool onlyVisiblePart) {
  TSessionFeature& sessions = fForm.Sessions();
  TSessionRecorder& recorder = sessions.Recorder();
  TXMLElement* log = sessions.SessionLog();
  // The tentative end marker takes part only while recording is checked.
  TXMLElement* tentativeEnd = sessions.RecordChecked() ? recorder.GetTentativeEndSession() : nullptr;
  // A location that left the log while the request waited asks for the last session.
  if (location && location != tentativeEnd && log->IndexOfElement(location) < 0) location = nullptr;
  // Paired with DeferUpdateEnd at the end so the panels are rebuilt without intermediate repaints.
  fForm.DeferUpdate(fForm.pArea);
  const TSessionPreviewWalk walk = SessionPreviewWalk(log, location, tentativeEnd);

  const QString caption = fForm.Xlate(QStringLiteral("Review/Edit Session Notes [%s]"));
  // With a titled start the title fills the brackets; with none but a non-empty log the text
  // before '[' is kept, trimmed; an empty log gets the translated "untitled".
  if (walk.start && !walk.start->GetAttribute(cv::TITLE).isEmpty())
    fForm.PageTitles[riSessionPreview] = Format(caption, {walk.start->GetAttribute(cv::TITLE)});
  else if (log->ElementCount() > 0)
    fForm.PageTitles[riSessionPreview] = caption.left(caption.indexOf(u'[')).trimmed();
  else
    fForm.PageTitles[riSessionPreview] = Format(caption, {fForm.Xlate(QStringLiteral("untitled"))});
  // The window title is reset only while the preview is the current page.
  if (fForm.currentPage == riSessionPreview) TMainWindowHooks::Run(fForm.hooks.resetTitleCaption, int(tmDefault));

  // The selected row changes only when the location does: the 1-based index of the walk's start,
  // or 0 without one.
  if (location && location != recorder.LastSessionPreview())
    recorder.SetSessionSelectedRow(walk.start ? log->IndexOfElement(walk.start) + 1 : 0);
  recorder.SetLastSessionPreview(location);

  // Without a thumbnail size from the drag template, pictures are 80 by 60.
  const QSize picture =
      fForm.GetThumbnailXY(fForm.Named<TWinControl>(QStringLiteral("spDragTemplate")), fForm.lastThumbnailSize)
          .value_or(QSize(80, 60));
  // The title panel is shown only when the walk begins with a START marker.
  pSessionTitle->SetVisible(!walk.children.empty() && IsMarkerOf(walk.children.front(), cv::START));
  // Copied panels start at index 2 of the scroll box; the first two controls are never filled or
  // freed here.
  int position = 2;
  for (TXMLElement* child : walk.children) {
    // FillPreviewPanel answers false after freeing a control at this index that is not this
    // position's panel, and the loop tries the position again.
    while (!FillPreviewPanel(child, position, onlyVisiblePart, picture)) {
    }
    ++position;
    if (fForm.anImageCache) fForm.anImageCache->StopWaiting();
  }
  // Controls past the last filled position are freed from the end downwards.
  for (int i = sbSessionPreview->ControlCount() - 1; i >= position; --i)
    Free(sbSessionPreview->Controls(i));
  // Widths are brought in line without asking for another refresh.
  sbSessionPreviewResize(false);
  fForm.DeferUpdateEnd(fForm.pArea);
}

bool TSessionUi::FillPreviewPanel(TXMLElement* child, int position, bool onlyVisiblePart, QSize pictureSize) {
  const QString name = kNotePanel + QStringLiteral("_") + QString::number(position);
  // At the end of the scroll box a new copy of the template is added and its resize and edit
  // handlers are wired.
  if (position == sbSessionPreview->ControlCount()) {
    auto* copy = dynamic_cast<TWinControl*>(CloneComponent(pSessionNote, name, QString(), sbSessionPreview));
    if (!copy) throw Exception(QStringLiteral("The preview panel could not be copied"));
    copy->SetVisible(true);
    copy->OnResize = [this](TObject* Sender) { pSessionNoteResize(static_cast<TWinControl*>(Sender)); };
    SubControl<TControl>(copy, "bEditNote")->OnClick = [this](TObject* Sender) { bEditNoteClick(Sender); };
    SubControl<TControl>(copy, "reDefaultNotes")->OnClick = [this](TObject* Sender) { bEditNoteClick(Sender); };
  }
  auto* panel = dynamic_cast<TWinControl*>(sbSessionPreview->Controls(position));
  // A control at this index that is not the expected panel is freed and the call answers false.
  if (!panel || panel->Name() != name) {
    Free(sbSessionPreview->Controls(position));
    return false;
  }
  const int top = panel->Top(), bottom = top + panel->Height();
  // When only the visible part is wanted, a panel wholly above or below the client area keeps its
  // old contents, e.g. top 500 with client height 400.
  if (onlyVisiblePart && (bottom <= 0 || top >= sbSessionPreview->ClientHeight())) return true;

  TContentStore& content = fForm.Content();
  auto* image = SubControl<TImage>(panel, "iSessionNote");
  auto* label = SubControl<TLabel>(panel, "lSessionNoteName");
  auto* notes = SubControl<TRichEdit>(panel, "reDefaultNotes");
  image->SetBounds(image->Left(), image->Top(), pictureSize.width(), pictureSize.height());
  // THUMBNAIL is preferred to FILENAME; with neither, the picture is hidden.
  QString file = content.IndirectAttributeFromXMLdefault(child, QStringLiteral("THUMBNAIL"));
  if (file.isEmpty()) file = content.IndirectAttributeFromXMLdefault(child, cv::FILENAME);
  image->SetVisible(!file.isEmpty());
  if (!file.isEmpty() && fForm.anImageCache) {
    const QString path = content.ExpandPath(
        TSarnImageFiles::IsRooted(file) ? file : IncludeTrailingPathDelimiter(content.basePath) + file);
    const int large = fForm.Sessions().Options().GetIntgerValue(QStringLiteral("IconSizeLarge"));
    // The thumbnail is 4:3 from the large icon size, e.g. 96 gives 128 by 96.
    const QSize thumbnail(large * 4 / 3, large);
    // With ImageNoWait the picture is filled without waiting; otherwise it is assigned only if the
    // cache returns one.
    if (fForm.Sessions().Options().GetBooleanValue(QStringLiteral("ImageNoWait")))
      fForm.anImageCache->GetThumbnailNoWait(path, thumbnail, image->Picture());
    else if (TPicture* picture = fForm.anImageCache->GetThumbnail(path, thumbnail))
      image->Picture()->Assign(picture);
  }

  // The first panel sits below the title panel, shifted by the scroll position, e.g. scroll 30 and
  // title height 50 give top 20; later panels stack under the previous one.
  if (position == 2)
    panel->SetBounds(0,
                     pSessionTitle->Visible() ? -sbSessionPreview->VertScrollPosition() + pSessionTitle->Height() : 0,
                     panel->Width(), panel->Height());
  else {
    const TControl* previous = sbSessionPreview->Controls(position - 1);
    panel->SetBounds(0, previous->Top() + previous->Height(), panel->Width(), panel->Height());
  }
  if (position == 2 && pSessionTitle->Visible())
    pSessionTitle->SetBounds(0, -sbSessionPreview->VertScrollPosition(), pSessionTitle->Width(),
                             pSessionTitle->Height());
  panel->SetTag(reinterpret_cast<intptr_t>(child));

  QString caption;
  // Start and end markers are captioned from the session config's introduction or conclusion, else
  // by the translated default; a start marker also fills the title panel.
  if (IsMarkerOf(child, cv::END) || IsMarkerOf(child, cv::START)) {
    const bool end = IsMarkerOf(child, cv::END);
    const TXMLElement* config = content.SessionConfigXML;
    caption = config
                  ? config->GetAttributeEx(end ? QStringLiteral("CFG_CONCLUSION") : QStringLiteral("CFG_INTRODUCTION"))
                  : QString();
    if (caption.isEmpty()) caption = fForm.Xlate(end ? QStringLiteral("Conclusion") : QStringLiteral("Introduction"));
    if (!end) UpdateSessionPreviewTitle(child);
  } else {
    // Falls back from display name to short display name to the file name without its extension.
    caption = content.IndirectAttributeFromXMLdefault(child, cv::DISPLAYNAME);
    if (caption.isEmpty()) caption = content.IndirectAttributeFromXMLdefault(child, QStringLiteral("SHORTDISPLAYNAME"));
    if (caption.isEmpty()) caption = ChangeFileExt(ExtractFileName(child->GetAttribute(cv::FILENAME)), QString());
  }
  // "\r\n" is replaced before the single characters so a Windows line break becomes one space, not
  // two.
  caption.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  caption.replace(u'\n', u' ').replace(u'\r', u' ');
  label->SetCaption(caption);

  const QString text = content.NotesFromXML(child, cv::NOTES);
  // Empty notes are shown as a single space.
  if (text.isEmpty())
    notes->SetText(QStringLiteral(" "));
  else
    notes->SetRtf(text);

  // The width is set and the panel laid out before measuring, because the notes' content height
  // depends on their width; after the height changes, the layout is redone.
  panel->SetWidth(sbSessionPreview->ClientWidth());
  pSessionNoteResize(panel);
  const int notesHeight = notes->ContentHeight(notes->ClientWidth());
  const std::optional<int> pictureHeight = image->Visible() ? std::optional<int>(image->Height()) : std::nullopt;
  panel->SetHeight(PreviewPanelHeight(notesHeight, pictureHeight, kNotesBorder, panel->Height(), notes->Height()));
  pSessionNoteResize(panel);
  // The notes' Tag is the element bEditNoteClick opens.
  notes->SetTag(reinterpret_cast<intptr_t>(child));
  return true;
}

void TSessionUi::pSessionNoteResize(TWinControl* panel) {
  auto* image = SubControl<TControl>(panel, "iSessionNote");
  auto* notes = SubControl<TControl>(panel, "reDefaultNotes");
  auto* button = SubControl<TControl>(panel, "bEditNote");
  if (!image || !notes || !button) return;
  // The image's Left serves as the margin: with client width 400, margin 4 and image width 80, the
  // notes start at 88 and are 308 wide; widths and heights are clamped at 0.
  const int left = 2 * image->Left() + image->Width();
  const int width = std::max(panel->ClientWidth() - image->Width() - 3 * image->Left(), 0);
  notes->SetBounds(left, notes->Top(), width, std::max(panel->ClientHeight() - image->Left() - notes->Top(), 0));
  // In the name's row, above the notes' right end.
  button->SetBounds(notes->Left() + notes->Width() - button->Width(), std::max(notes->Top() - button->Height() - 2, 0),
                    button->Width(), button->Height());
}

void TSessionUi::pSessionTitleResize() {
  if (sbSessionPreview->ControlCount() <= 2) return;
  // The first copied panel is at index 2; the title's edit button is lined up with that panel's
  // edit button.
  auto* first = dynamic_cast<TWinControl*>(sbSessionPreview->Controls(2));
  if (!first) return;
  pSessionNoteResize(first);
  auto* button = fForm.Named<TControl>(QStringLiteral("bEditSessionTitle"));
  if (TControl* edit = SubControl<TControl>(first, "bEditNote"))
    button->SetBounds(edit->Left(), button->Top(), button->Width(), button->Height());
}

void TSessionUi::sbSessionPreviewResize(bool realResize) {
  const int width = sbSessionPreview->ClientWidth();
  for (int i = 0; i < sbSessionPreview->ControlCount(); ++i)
    if (TControl* c = sbSessionPreview->Controls(i); c->Visible()) c->SetWidth(width);
  pSessionTitleResize();
  // A real resize rebuilds the preview only when the width changed and the preview is showing; the
  // width is remembered either way.
  if (realResize && width != fLastPreviewWidth && fForm.Sessions().PreviewShowing())
    RefreshSessionPreview(nullptr, false);
  fLastPreviewWidth = width;
}

void TSessionUi::bEditNoteClick(TObject* Sender) {
  TWinControl* panel = PanelOf(Sender, sbSessionPreview);
  if (!panel) return;
  auto* notes = SubControl<TControl>(panel, "reDefaultNotes");
  // Only a tag above 100 is taken as an element to edit.
  if (!notes || notes->Tag() <= 100) return;
  UsageStats().TrackString(QStringLiteral("Session Preview: Edit Notes"), false);
  EditSessionNotes(reinterpret_cast<TXMLElement*>(notes->Tag()), false);
  sbSessionPreview->ScrollInView(panel);
}

void TSessionUi::bEditSessionTitleClick(TObject* Sender) {
  // The click must come from inside the preview, and the title panel's Tag must be above 100; the
  // dialog is then shown in rename mode.
  if (!PanelOf(Sender, sbSessionPreview) || pSessionTitle->Tag() <= 100) return;
  UsageStats().TrackString(QStringLiteral("Session Preview: Edit Title"), false);
  EditSessionTitle(reinterpret_cast<TXMLElement*>(pSessionTitle->Tag()), true, snmRename);
}

// --- Wiring.

void WireSessionUi(TfVelmora& Form) {
  // Every handler below captures ui by reference, so they rely on Form.fSessionUi staying alive.
  Form.fSessionUi = std::make_unique<TSessionUi>(Form);
  TSessionUi& ui = *Form.fSessionUi;
  Form.Named<TAction>(QStringLiteral("aSessionNotes"))->OnExecute = [&ui](TObject*) { ui.aSessionNotesExecute(); };
  Form.hooks.FreeNotesWindow = [&ui] { ui.FreeNotesWindow(); };
  Form.hooks.ApplyPendingNotes = [&ui] { ui.ApplyPendingNotes(); };
  // The page shown: rebuilt where it was last shown.
  Form.hooks.SessionPreviewShown = [&ui, &Form](bool) {
    ui.RefreshSessionPreview(Form.Sessions().Recorder().LastSessionPreview(), false);
  };
  // The posted refresh requests arrive here and are turned into the rebuild.
  Form.SetMessageHandler(WM_RefreshSessionPreview, [&ui](TMessage&) { ui.WMRefreshSessionPreview(); });
  auto* box = Form.Named<TScrollBox>(QStringLiteral("sbSessionPreview"));
  box->OnResize = [&ui](TObject*) { ui.sbSessionPreviewResize(true); };
  for (const auto& [name, caption] :
       {std::pair{"bEditSessionTitle", "Edit title"}, std::pair{"bEditNote", "Edit note"}}) {
    auto* button = Form.Named<TButton>(QString::fromLatin1(name));
    button->SetCaption(QString::fromLatin1(caption));
    button->SetHint(QStringLiteral("Enter or edit your own notes"));
  }
  // The button's click and double-clicks on the title panel and its labels share one handler.
  auto editTitle = [&ui](TObject* Sender) { ui.bEditSessionTitleClick(Sender); };
  Form.Named<TControl>(QStringLiteral("bEditSessionTitle"))->OnClick = editTitle;
  for (const char* name : {"pSessionTitle", "lSessionTitle", "lSessionTime"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnDblClick = editTitle;
  // Resizing the title panel relays widths without asking for a rebuild.
  Form.Named<TControl>(QStringLiteral("pSessionTitle"))->OnResize = [&ui](TObject*) {
    ui.sbSessionPreviewResize(false);
  };
}
