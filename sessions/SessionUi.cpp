// The session dialogs and the preview page.
#include "sessions/SessionUi.h"

#include "content/ContentStore.h"
#include "content/OwnAttribute.h"
#include "content/ContentVocabulary.h"
#include "content/RefreshItems.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SystemMetrics.h"
#include "sessions/PreviewNotes.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionTimeStamps.h"
#include "sessions/SessionTitleDialog.h"
#include "sessions/SessionsView.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/SarnScrollBox.h"
#include "uikit/options/OptionValues.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace {
// Names the template panel that each preview panel is cloned from, and also serves as the prefix
// of the clones' names.
const QString kNotePanel = QStringLiteral("pSessionNote");
constexpr int kNotesBorder = 4;

// Items are the elements whose notes EditSessionNotes reads from the user-notes entry parallel to
// them, rather than from the element itself.
bool IsItem(const TXMLElement* element) {
  return SameText(element->Name(), cv::MOVIE) || SameText(element->Name(), cv::Image);
}

bool IsMarkerOf(const TXMLElement* element, const QString& type) {
  return IsSessionMarker(element) && SameText(element->GetAttribute(cv::MARKTYPE), type);
}

// An element's own notes: its NOTES child, else its NOTES attribute (not those of the elements around it).
QString OwnNotes(const TXMLElement* element) {
  // A NOTES child with an empty value falls through to the attribute.
  if (const TXMLElement* child = element->GetFirstElementByName(cv::NOTES); child && !child->Value().isEmpty())
    return child->Value();
  return element->GetAttribute(cv::NOTES);
}

// The width of a panel's notes box: what the panel leaves beside its picture (whether or not the picture shows).
int NotesBoxWidth(int panelWidth, int pictureLeft, int pictureWidth) {
  // The box gets the panel width less the picture and three margins, each margin being the
  // picture's left offset: before the picture, between picture and notes, and after the notes. For
  // example, 400, 8 and 80 give 296. The result is never negative.
  return std::max(panelWidth - pictureWidth - 3 * pictureLeft, 0);
}

// The panel a control of the preview lies on: the scroll box's child that holds it.
TWinControl* PanelOf(TObject* Sender, TWinControl* box) {
  // Walks up the parents from the sender until one sits directly on the box; a sender outside the
  // box gives null.
  for (auto* c = dynamic_cast<TControl*>(Sender); c; c = c->Parent())
    if (c->Parent() == box) return dynamic_cast<TWinControl*>(c);
  return nullptr;
}
} // namespace

// Looks up the form's preview controls by name once. reNotesTemplate is the template's notes box,
// which measures note heights for the layout. fForgetGoing subscribes to the content's removals,
// so Forget runs for every element that goes.
TSessionUi::TSessionUi(TSessionsView& view)
    : fView(view), fProgram(view.Program()), fForm(view.Form()),
      sbSessionPreview(fForm.Named<TSarnScrollBox>(QStringLiteral("sbSessionPreview"))),
      pSessionTitle(fForm.Named<TWinControl>(QStringLiteral("pSessionTitle"))),
      pSessionNote(fForm.Named<TWinControl>(kNotePanel)),
      reNotesTemplate(SubControl<TRichEdit>(pSessionNote, "reDefaultNotes")),
      lSessionTitle(fForm.Named<TLabel>(QStringLiteral("lSessionTitle"))),
      lSessionTime(fForm.Named<TLabel>(QStringLiteral("lSessionTime"))),
      bEditSessionTitle(fForm.Named<TControl>(QStringLiteral("bEditSessionTitle"))),
      fForgetGoing(fProgram.Content().Removals(), [this](const TXMLGoing& going) { Forget(going); }) {}

// Clears every reference this class holds to an element that is going: the notes dialog's subject,
// a queued preview request, the panel places and the tags on the preview's controls.
void TSessionUi::Forget(const TXMLGoing& going) {
  if (formSessionNotes && going.Takes(formSessionNotes->subjectXML)) formSessionNotes->ForgetSubject();
  fQueue.Forget(going);
  fPlaces.Forget(going);
  // The title panel and every item panel with its notes box.
  ForgetGoingTags(sbSessionPreview, going);
}

// --- The title dialog.

std::optional<TSessionTitleValues> TSessionUi::ShowTitleDialog(const TSessionTitleValues& values,
                                                               TSessionNameMode mode) {
  // Free is the deleter, so the dialog is released on every return, the declined one included.
  const std::unique_ptr<TfSessionTitle, void (*)(TfSessionTitle*)> dialog(new TfSessionTitle(&fForm),
                                                                          [](TfSessionTitle* d) { Free(d); });
  dialog->Xlator = fProgram.Translator();
  dialog->SessionNameMode = mode;
  dialog->DateTimeFormat = getDateTimeFormat(fProgram.Options(), dtfsBoth);
  // The dialog asks the options for its date format when it shows.
  dialog->DateTimeFormatCallback = [this](TDateTimeFormatStyle dtfs) {
    return getDateTimeFormat(fProgram.Options(), dtfs);
  };
  dialog->Title = values.title;
  dialog->SessionTime = values.time;
  // Any result other than mrOk counts as declined.
  if (dialog->ShowModal() != mrOk) return std::nullopt;
  return TSessionTitleValues{dialog->Title, dialog->SessionTime};
}

bool TSessionUi::EditSessionTitle(TXMLElement* xmlS, bool dialogAnyway, TSessionNameMode mode) {
  // The shared title logic gets fView as its screens, so a decline unchecks the Record action
  // through the view.
  const bool accepted = ::EditSessionTitle(
      fProgram, fView, xmlS, dialogAnyway, mode,
      [this](const TSessionTitleValues& values, TSessionNameMode asked) { return ShowTitleDialog(values, asked); });
  // User data is marked changed whether or not the dialog showed or was accepted, because a
  // default title may have been written.
  fProgram.Content().UserDataChanged();
  // The preview's title labels are refreshed only when the title panel shows this marker,
  // recognised by the pointer kept in its tag.
  if (pSessionTitle->Showing() && pSessionTitle->Tag() == reinterpret_cast<intptr_t>(xmlS))
    UpdateSessionPreviewTitle(xmlS);
  return accepted;
}

// --- The notes dialog.

TXMLElement* TSessionUi::UserNotesEntry(TXMLElement* item, bool create) {
  // Without a user-notes document there is no entry, whatever create says.
  TContentStore& content = fProgram.Content();
  return content.userNotesXML ? content.XMLFromParallel(content.userNotesXML, item, create, 0) : nullptr;
}

void TSessionUi::EditSessionNotes(TXMLElement* xmlS, bool onlyIfVisible) {
  if (!xmlS) return;
  // The dialog is made on the first request that is not only following the selection. A following
  // request with no dialog does nothing.
  if (!onlyIfVisible && !formSessionNotes) {
    formSessionNotes = new TfSessionNotes(&fForm);
    formSessionNotes->Xlator = fProgram.Translator();
    formSessionNotes->Modeless = fProgram.Options().GetBooleanValue(QStringLiteral("ModelessSessionNotes"));
    formSessionNotes->callback = [this](TForm* aForm, TModalResult mr) { return SessionNotesResult(aForm, mr); };
    // One wheel notch scrolls the preview one line.
    formSessionNotes->OnMouseWheelDown = [this](TObject*, TShiftState, QPoint, bool& Handled) {
      sbSessionPreview->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
      Handled = true;
    };
    formSessionNotes->OnMouseWheelUp = [this](TObject*, TShiftState, QPoint, bool& Handled) {
      sbSessionPreview->Perform(WM_VSCROLL, SB_LINEUP, 0);
      Handled = true;
    };
    formSessionNotes->rc = &fProgram.Settings();
  }
  TfSessionNotes* dialog = formSessionNotes;
  // Goes on only when the dialog exists and either shows or was asked for directly.
  if (!dialog || !(dialog->Showing() || !onlyIfVisible)) return;
  // Changes typed for the previous subject are applied before the subject switches, so they land
  // on the element they were typed for.
  if (dialog->Showing() && dialog->hasUnstoredChanges()) dialog->aApply->Execute();
  TContentStore& content = fProgram.Content();
  dialog->subjectXML = xmlS;
  TXMLElement* source = content.IndirectXMLFromXML(xmlS);
  // Default notes come from the content's indirect source; an element without one has no defaults.
  dialog->DefaultNotes = source ? content.NotesFromXML(xmlS, cv::NOTES, false) : QString();
  // An item's own notes live in the user-notes entry parallel to it, which is looked up without
  // being made; any other element keeps its notes on itself.
  if (IsItem(xmlS)) {
    const TXMLElement* entry = UserNotesEntry(xmlS, false);
    dialog->SetNotes(entry ? OwnNotes(entry) : QString());
  } else {
    dialog->SetNotes(OwnNotes(xmlS));
  }
  // The provided title is the content's own, never the user's replacement.
  const TContentTranslator* xl = fProgram.LookupTranslator();
  TXMLElement* provider = source ? source : xmlS;
  dialog->DefaultTitle = content.Realize(cv::TITLE, provider, xl);
  if (dialog->DefaultTitle.isEmpty()) dialog->DefaultTitle = content.Realize(cv::DISPLAYNAME, provider, xl);
  QString title = xmlS->GetAttribute(cv::TITLE);
  // The title offered for editing is the element's own TITLE, else its indirect display name.
  if (title.isEmpty()) title = content.IndirectAttributeFromXMLdefault(xmlS, cv::DISPLAYNAME);
  dialog->SetTitle(title);
  // For a marker, the provided title is its mark type and display date, replacing the one realised
  // above.
  if (IsSessionMarker(xmlS))
    dialog->DefaultTitle = xmlS->GetAttribute(cv::MARKTYPE) + QStringLiteral(" ") + xmlS->GetAttribute(cv::DATES);
  // A modeless dialog is shown once, then re-shown for each new subject unless updates are locked.
  if (dialog->Modeless) {
    if (!dialog->Showing())
      dialog->Show();
    else if (!fProgram.UpdatesLocked())
      dialog->ReShow();
    // Asked for by a click or a key on the main window, which took the keyboard: the window comes back in front
    // with it, so that what is typed next lands in the notes. Following the selection leaves the keyboard be.
    if (!onlyIfVisible) dialog->BringWindowToFront();
  } else if (dialog->Showing()) {
    // A modal dialog that is already showing only comes forward; ShowModal is reached only when
    // none shows.
    dialog->BringWindowToFront();
  } else {
    dialog->ShowModal();
  }
}

TModalResult TSessionUi::SessionNotesResult(TForm* aForm, TModalResult mr) {
  // Only the notes dialog is expected here; any other form answers mrNone.
  auto* dialog = dynamic_cast<TfSessionNotes*>(aForm);
  if (!dialog) return mrNone;
  // The shared result logic works out, from the dialog's answer and the modal result, whether to
  // refresh the preview and whether to save, and which modal result to return.
  const TSessionNotesFollowUp followUp = ::SessionNotesResult(
      dialog->Answer(), mr, [this](TXMLElement* item, bool create) { return UserNotesEntry(item, create); },
      fProgram.Content().Removals());
  if (followUp.refreshPreview && fView.PreviewShowing())
    RefreshSessionPreview(fView.Recorder().LastSessionPreview(), followUp.onlyVisiblePart);
  if (followUp.saveUserFile)
    fProgram.Content().SaveXML(false);
  else if (followUp.refreshPreview) // stored while the dialog stays open: saved a moment later
    fProgram.Content().UserDataChanged();
  return followUp.answer;
}

void TSessionUi::aSessionNotesExecute() {
  TSessionRecorder& recorder = fView.Recorder();
  TXMLElement* element = fProgram.Content().Current().Shown();
  if (fView.LogPageShowing()) {
    const std::vector<TSessionRow> rows = recorder.Rows();
    // On the log page the selected row wins over the shown element. Rows are 1-based, and a row of
    // 0 or one out of range keeps the shown element.
    const int row = recorder.SelectedRow();
    if (row >= 1 && row <= int(rows.size())) element = rows[row - 1].element;
  }
  EditSessionNotes(element, false);
}

void TSessionUi::FreeNotesWindow() {
  if (!formSessionNotes) return;
  // The member is cleared first, so anything run while the dialog stores or is freed sees no
  // dialog.
  TfSessionNotes* dialog = std::exchange(formSessionNotes, nullptr);
  if (dialog->Showing() && dialog->hasUnstoredChanges()) dialog->StoreChanges(sncModeChanged);
  Free(dialog);
}

bool TSessionUi::NotesShowing() const {
  return formSessionNotes && formSessionNotes->Showing();
}

void TSessionUi::ApplyPendingNotes() {
  // Runs the auto-save timer's handler at once while the timer is armed.
  if (formSessionNotes && formSessionNotes->tAutoSave->Enabled())
    formSessionNotes->tAutoSave->OnTimer(formSessionNotes->tAutoSave);
}

// --- The preview page.

void TSessionUi::RefreshSessionPreview(TXMLElement* location, bool onlyVisiblePart) {
  // The rebuild happens in the handler of the posted message, WMRefreshSessionPreview, which takes
  // the queued request.
  fQueue.Request(location, onlyVisiblePart);
  fProgram.PostUnique(WM_RefreshSessionPreview);
}

void TSessionUi::WMRefreshSessionPreview() {
  const std::optional<TSessionPreviewQueue::TRequest> request = fQueue.Take();
  // An empty queue makes the message a no-op.
  if (!request) return;
  RefreshSessionPreviewNow(request->location, request->onlyVisiblePart);
  fQueue.Settle();
}

void TSessionUi::UpdateSessionPreviewTitle(TXMLElement* xmlS) {
  lSessionTitle->SetCaption(xmlS->GetAttribute(cv::TITLE));
  // The tag keeps the marker's pointer, so EditSessionTitle and the edit-title button can tell
  // which marker the panel shows.
  pSessionTitle->SetTag(reinterpret_cast<intptr_t>(xmlS));
  lSessionTime->SetCaption(FormatXMLTimeStamp(xmlS, getDateTimeFormat(fProgram.Options(), dtfsBoth), Now()));
}

void TSessionUi::RefreshSessionPreviewNow(TXMLElement* location, bool onlyVisiblePart) {
  TSessionRecorder& recorder = fView.Recorder();
  TXMLElement* log = fView.Recorder().Log();
  // The tentative end marker exists only while Record is checked. It is not in the log, so the
  // membership test below exempts it.
  TXMLElement* tentativeEnd = fView.RecordChecked() ? recorder.GetTentativeEndSession() : nullptr;
  // A location that left the log while the request waited asks for the last session.
  if (location && location != tentativeEnd && log->IndexOfElement(location) < 0) location = nullptr;
  // Updates are deferred over the rebuild and resumed at its end.
  fProgram.DeferUpdates(nullptr, true);
  const TSessionPreviewWalk walk = SessionPreviewWalk(log, location, tentativeEnd);

  const QString caption = fProgram.Xlate(QStringLiteral("Review/Edit Session Notes [%s]"));
  QString title;
  // With no session title but a non-empty log, the caption is cut before its bracket: "Review/Edit
  // Session Notes [%s]" gives "Review/Edit Session Notes". An empty log puts "untitled" in the
  // brackets.
  if (walk.start && !walk.start->GetAttribute(cv::TITLE).isEmpty())
    title = Format(caption, {walk.start->GetAttribute(cv::TITLE)});
  else if (log->ElementCount() > 0)
    title = caption.left(caption.indexOf(u'[')).trimmed();
  else
    title = Format(caption, {fProgram.Xlate(QStringLiteral("untitled"))});
  fProgram.SetPageTitle(riSessionPreview, title, true);

  // The log's selection follows the preview only for a new location. It becomes the row of the
  // session's start (rows are 1-based), or 0 when there is no start.
  if (location && location != recorder.LastSessionPreview())
    recorder.SetSessionSelectedRow(walk.start ? log->IndexOfElement(walk.start) + 1 : 0);
  recorder.SetLastSessionPreview(location);

  // The size falls back to 80 x 60 when the program sets no thumbnail size.
  fPictureSize = fProgram.ThumbnailSize().value_or(QSize(80, 60));
  // The title panel shows only when the walk begins at a start marker, and then it takes the top
  // of the page.
  const bool titled = !walk.children.empty() && IsMarkerOf(walk.children.front(), cv::START);
  pSessionTitle->SetVisible(titled);
  if (titled) pSessionTitle->SetBounds(0, 0, pSessionTitle->Width(), pSessionTitle->Height());
  // Every child's place, its notes measured as its panel's notes box would lay them out. Panels that reach below
  // the page leave the vertical bar its room, so they are measured at the box's whole width only until they do,
  // then again beside the bar (where notes may take more lines, never fewer).
  const TControl* image = SubControl<TControl>(pSessionNote, "iSessionNote");
  const int besidesNotes = image->Left() + reNotesTemplate->Top();
  TContentStore& content = fProgram.Content();
  const auto placeChildren = [&](int panelWidth, int pageHeight) {
    TPreviewNotesHeights notesHeights(*reNotesTemplate,
                                      NotesBoxWidth(panelWidth, image->Left(), fPictureSize.width()));
    // Places start below the title panel when it shows.
    fPlaces.Clear(titled ? pSessionTitle->Height() : 0);
    for (TXMLElement* child : walk.children) {
      // Once the places pass pageHeight the measure stops early with false, so the caller measures
      // again at the narrower width.
      if (fPlaces.Bottom() > pageHeight) return false;
      // Each start marker reached refreshes the title labels.
      if (IsMarkerOf(child, cv::START)) UpdateSessionPreviewTitle(child);
      const std::optional<int> pictureHeight =
          PictureFile(child).isEmpty() ? std::nullopt : std::optional<int>(fPictureSize.height());
      fPlaces.Add(child, PreviewPanelHeight(notesHeights.Height(content.NotesFromXML(child, cv::NOTES)),
                                            pictureHeight, kNotesBorder, besidesNotes));
    }
    return fPlaces.Bottom() <= pageHeight;
  };
  // The first pass measures at the full client width. If the panels overflow, a second pass
  // measures beside the scroll bar with no height limit, so every child gets a place. For example,
  // with no title, panels 60 high on a page 500 high overflow at the 9th and are all measured
  // again.
  if (!placeChildren(sbSessionPreview->ClientWidth(), sbSessionPreview->ClientHeight()))
    placeChildren(sbSessionPreview->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL), INT_MAX);
  // Only panels near the view are made. With onlyVisiblePart only those in view are refilled;
  // otherwise every panel placed now is.
  PanelsNearView(onlyVisiblePart ? TRefill::InView : TRefill::All);
  // The title as wide as the panels before the scrolled area is fitted to them: it may have kept the width of a
  // page it was hidden on.
  sbSessionPreviewResize(false);
  // The scrolled area reaches the last panel (a view it no longer reaches moves up and has its panels).
  sbSessionPreview->Realign();
  fProgram.DeferUpdates(nullptr, false);
}

int TSessionUi::PanelWidth() const {
  // The bar is taken to be present when the places reach below the client height, matching the
  // narrower measure.
  const bool bar = fPlaces.Bottom() > sbSessionPreview->ClientHeight();
  return sbSessionPreview->ClientWidth() - (bar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}

void TSessionUi::PanelsNearView(TRefill refill) {
  // Placing the panels may move the view (the box's scrolled area changes), which asks again: the view it moved
  // to is placed once the panels are in.
  if (fPlacing) return;
  // QScopedValueRollback resets fPlacing even when placing throws.
  const QScopedValueRollback placing(fPlacing, true);
  const int scroll = sbSessionPreview->VertScrollPosition();
  PlacePanelsNear(refill);
  // A second pass with no refill covers the view that the first pass scrolled to.
  if (sbSessionPreview->VertScrollPosition() != scroll) PlacePanelsNear(TRefill::None);
}

void TSessionUi::PlacePanelsNear(TRefill refill) {
  const int viewTop = sbSessionPreview->VertScrollPosition(), viewHeight = sbSessionPreview->ClientHeight();
  // Places first up to but not including last lie near the view, and the last place is always
  // wanted as well.
  const auto [first, last] = fPlaces.Near(viewTop, viewHeight);
  const auto wanted = [&, first = first, last = last](int i) {
    return (i >= first && i < last) || i == fPlaces.Count() - 1;
  };
  TImageCache* cache = fProgram.PictureCache();
  // Panels no longer wanted are freed. The loop advances by erase's return value so the iterator
  // stays valid.
  for (auto it = fPanels.begin(); it != fPanels.end();)
    if (wanted(it->first)) {
      ++it;
    } else {
      // A thumbnail on its way must not land in the picture freed.
      if (cache) cache->ReleasePicture(SubControl<TImage>(it->second, "iSessionNote")->Picture());
      Free(it->second);
      it = fPanels.erase(it);
    }
  const auto place = [&](int i) {
    TXMLElement* child = fPlaces.Child(i);
    if (!child) return; // it went: the rebuild that follows places the session anew
    auto made = fPanels.find(i);
    TWinControl* panel = made == fPanels.end() ? MakePreviewPanel(i) : made->second;
    panel->SetBounds(0, fPlaces.Top(i), PanelWidth(), fPlaces.Height(i));
    // A panel is filled when it is newly made or held another element, and otherwise as refill
    // asks: all of them, or only those in view.
    if (made == fPanels.end() || panel->Tag() != reinterpret_cast<intptr_t>(child) || refill == TRefill::All ||
        (refill == TRefill::InView && fPlaces.InView(i, viewTop, viewHeight)))
      FillPreviewPanel(panel, child);
    pSessionNoteResize(panel);
    if (cache) cache->StopWaiting();
  };
  for (int i = first; i < last; ++i)
    place(i);
  // The last place is made even when it is far from the view, so the scrolled area reaches the
  // end.
  if (last < fPlaces.Count()) place(fPlaces.Count() - 1);
}

TWinControl* TSessionUi::MakePreviewPanel(int index) {
  // Index 0 gives pSessionNote_2.
  const QString name = kNotePanel + QStringLiteral("_") + QString::number(index + 2);
  // The clone goes onto the scroll box; a copy that is not a windowed control throws.
  auto* panel = dynamic_cast<TWinControl*>(CloneComponent(pSessionNote, name, QString(), sbSessionPreview));
  if (!panel) throw Exception(QStringLiteral("The preview panel could not be copied"));
  panel->SetVisible(true);
  panel->OnResize = [this](TObject* Sender) { pSessionNoteResize(static_cast<TWinControl*>(Sender)); };
  SubControl<TControl>(panel, "bEditNote")->OnClick = [this](TObject* Sender) { bEditNoteClick(Sender); };
  SubControl<TControl>(panel, "reDefaultNotes")->OnClick = [this](TObject* Sender) { bEditNoteClick(Sender); };
  // The panel is registered under its place index, which PlacePanelsNear uses to keep or free it.
  fPanels[index] = panel;
  return panel;
}

QString TSessionUi::PictureFile(TXMLElement* child) const {
  TContentStore& content = fProgram.Content();
  // A thumbnail the child carries itself wins over the indirect FILENAME.
  const QString file = OwnAttributeFromXML(content, child, cv::THUMBNAIL);
  return file.isEmpty() ? content.IndirectAttributeFromXMLdefault(child, cv::FILENAME) : file;
}

void TSessionUi::FillPreviewPanel(TWinControl* panel, TXMLElement* child) {
  TContentStore& content = fProgram.Content();
  auto* image = SubControl<TImage>(panel, "iSessionNote");
  auto* label = SubControl<TLabel>(panel, "lSessionNoteName");
  auto* notes = SubControl<TRichEdit>(panel, "reDefaultNotes");
  // The picture box takes the thumbnail size used in measuring, so the drawn layout matches the
  // measured one.
  image->SetBounds(image->Left(), image->Top(), fPictureSize.width(), fPictureSize.height());
  const QString file = PictureFile(child);
  image->SetVisible(!file.isEmpty());
  TImageCache* cache = fProgram.PictureCache();
  if (!file.isEmpty() && cache) {
    // A name that is not rooted is taken under the content's base path before expansion.
    const QString path = content.ExpandPath(
        TSarnImageFiles::IsRooted(file) ? file : IncludeTrailingPathDelimiter(content.basePath) + file);
    const int large = fProgram.Options().GetIntgerValue(QStringLiteral("IconSizeLarge"));
    // Makes a 4:3 thumbnail whose height is the large icon size; for example, 48 gives 64 x 48.
    const QSize thumbnail(large * 4 / 3, large);
    // With ImageNoWait the cache is handed the picture to fill; otherwise the thumbnail returned,
    // if any, is copied into it.
    if (fProgram.Options().GetBooleanValue(QStringLiteral("ImageNoWait")))
      cache->GetThumbnailNoWait(path, thumbnail, image->Picture());
    else if (TPicture* picture = cache->GetThumbnail(path, thumbnail))
      image->Picture()->Assign(picture);
  }
  // The tag records the element shown, which PlacePanelsNear compares to decide whether to refill.
  panel->SetTag(reinterpret_cast<intptr_t>(child));

  QString caption;
  // A marker takes the configured introduction or conclusion caption, else the translated default.
  if (IsMarkerOf(child, cv::END) || IsMarkerOf(child, cv::START)) {
    const bool end = IsMarkerOf(child, cv::END);
    const TXMLElement* config = content.SessionConfigXML;
    caption = config
                  ? config->GetAttributeEx(end ? QStringLiteral("CFG_CONCLUSION") : QStringLiteral("CFG_INTRODUCTION"))
                  : QString();
    if (caption.isEmpty())
      caption = fProgram.Xlate(end ? QStringLiteral("Conclusion") : QStringLiteral("Introduction"));
  } else {
    // Other children fall back from DISPLAYNAME to SHORTDISPLAYNAME to the file name without its
    // extension.
    caption = content.IndirectAttributeFromXMLdefault(child, cv::DISPLAYNAME);
    if (caption.isEmpty()) caption = content.IndirectAttributeFromXMLdefault(child, QStringLiteral("SHORTDISPLAYNAME"));
    if (caption.isEmpty()) caption = ChangeFileExt(ExtractFileName(child->GetAttribute(cv::FILENAME)), QString());
  }
  // Line breaks become spaces, with CR LF replaced first so that a pair gives one space and not
  // two.
  caption.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  caption.replace(u'\n', u' ').replace(u'\r', u' ');
  label->SetCaption(caption);
  ShowPreviewNotes(notes, content.NotesFromXML(child, cv::NOTES));
  // bEditNoteClick reads this tag to find the element to edit.
  notes->SetTag(reinterpret_cast<intptr_t>(child));
}

void TSessionUi::pSessionNoteResize(TWinControl* panel) {
  auto* image = SubControl<TControl>(panel, "iSessionNote");
  auto* notes = SubControl<TControl>(panel, "reDefaultNotes");
  auto* button = SubControl<TControl>(panel, "bEditNote");
  if (!image || !notes || !button) return;
  // The notes start one margin to the right of the picture and end one margin above the bottom,
  // the margin being the picture's left offset.
  const int left = 2 * image->Left() + image->Width();
  const int width = NotesBoxWidth(panel->ClientWidth(), image->Left(), image->Width());
  notes->SetBounds(left, notes->Top(), width, std::max(panel->ClientHeight() - image->Left() - notes->Top(), 0));
  // In the name's row, above the notes' right end.
  button->SetBounds(notes->Left() + notes->Width() - button->Width(), std::max(notes->Top() - button->Height() - 2, 0),
                    button->Width(), button->Height());
}

void TSessionUi::pSessionTitleResize() {
  if (fPanels.empty()) return;
  // The title's edit button is lined up with the edit button of the first panel in fPanels.
  TWinControl* first = fPanels.begin()->second;
  pSessionNoteResize(first);
  if (TControl* edit = SubControl<TControl>(first, "bEditNote"))
    bEditSessionTitle->SetBounds(edit->Left(), bEditSessionTitle->Top(), bEditSessionTitle->Width(),
                                 bEditSessionTitle->Height());
}

void TSessionUi::sbSessionPreviewResize(bool realResize) {
  const int width = PanelWidth();
  // Taken before the title is made as wide: its own resize comes back here and would make the width the last.
  const bool widthChanged = std::exchange(fLastPreviewWidth, width) != width;
  // Every visible control in the box, the title and the panels alike, gets the panel width.
  for (int i = 0; i < sbSessionPreview->ControlCount(); ++i)
    if (TControl* c = sbSessionPreview->Controls(i); c->Visible()) c->SetWidth(width);
  pSessionTitleResize();
  // A real change of width remeasures the whole session, because the notes wrap differently.
  // Otherwise only the panels near the view are placed.
  if (realResize && widthChanged && fView.PreviewShowing())
    RefreshSessionPreview(nullptr, false);
  else if (realResize)
    PanelsNearView(TRefill::None); // as wide as before: the panels near a view that may be higher or lower
}

void TSessionUi::sbSessionPreviewScroll() {
  // Scrolling makes and frees panels for the new view, filling only those that are new or reused.
  PanelsNearView(TRefill::None);
}

void TSessionUi::bEditNoteClick(TObject* Sender) {
  TWinControl* panel = PanelOf(Sender, sbSessionPreview);
  if (!panel) return;
  auto* notes = SubControl<TControl>(panel, "reDefaultNotes");
  if (!notes || notes->Tag() <= 100) return;
  fProgram.CountUse(QStringLiteral("Session Preview: Edit Notes"), nullptr);
  EditSessionNotes(reinterpret_cast<TXMLElement*>(notes->Tag()), false);
  // The panel is scrolled fully into view after the dialog is asked for.
  sbSessionPreview->ScrollInView(panel);
}

void TSessionUi::bEditSessionTitleClick(TObject* Sender) {
  // Acts only for a sender inside the preview. dialogAnyway always shows the dialog, and a decline
  // in rename mode leaves Record checked.
  if (!PanelOf(Sender, sbSessionPreview) || pSessionTitle->Tag() <= 100) return;
  fProgram.CountUse(QStringLiteral("Session Preview: Edit Title"), nullptr);
  EditSessionTitle(reinterpret_cast<TXMLElement*>(pSessionTitle->Tag()), true, snmRename);
}
