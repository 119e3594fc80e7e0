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
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionTimeStamps.h"
#include "sessions/SessionTitleDialog.h"
#include "sessions/SessionsView.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/options/OptionValues.h"

#include <memory>

namespace {
const QString kNotePanel = QStringLiteral("pSessionNote");
constexpr int kNotesBorder = 4;

bool IsItem(const TXMLElement* element) {
  return SameText(element->Name(), cv::MOVIE) || SameText(element->Name(), cv::Image);
}

bool IsMarkerOf(const TXMLElement* element, const QString& type) {
  return IsSessionMarker(element) && SameText(element->GetAttribute(cv::MARKTYPE), type);
}

// An element's own notes: its NOTES child, else its NOTES attribute (not those of the elements around it).
QString OwnNotes(const TXMLElement* element) {
  if (const TXMLElement* child = element->GetFirstElementByName(cv::NOTES); child && !child->Value().isEmpty())
    return child->Value();
  return element->GetAttribute(cv::NOTES);
}

// The panel a control of the preview lies on: the scroll box's child that holds it.
TWinControl* PanelOf(TObject* Sender, TWinControl* box) {
  for (auto* c = dynamic_cast<TControl*>(Sender); c; c = c->Parent())
    if (c->Parent() == box) return dynamic_cast<TWinControl*>(c);
  return nullptr;
}
} // namespace

TSessionUi::TSessionUi(TSessionsView& view)
    : fView(view), fForm(view.Form()), sbSessionPreview(fForm.Named<TScrollBox>(QStringLiteral("sbSessionPreview"))),
      pSessionTitle(fForm.Named<TWinControl>(QStringLiteral("pSessionTitle"))),
      pSessionNote(fForm.Named<TWinControl>(kNotePanel)),
      lSessionTitle(fForm.Named<TLabel>(QStringLiteral("lSessionTitle"))),
      lSessionTime(fForm.Named<TLabel>(QStringLiteral("lSessionTime"))),
      bEditSessionTitle(fForm.Named<TControl>(QStringLiteral("bEditSessionTitle"))),
      fForgetGoing(view.Content().Removals(), [this](const TXMLGoing& going) { Forget(going); }) {}

void TSessionUi::Forget(const TXMLGoing& going) {
  if (formSessionNotes && going.Takes(formSessionNotes->subjectXML)) formSessionNotes->ForgetSubject();
  fQueue.Forget(going);
  // The title panel and every item panel with its notes box.
  ForgetGoingTags(sbSessionPreview, going);
}

// --- The title dialog.

std::optional<TSessionTitleValues> TSessionUi::ShowTitleDialog(const TSessionTitleValues& values,
                                                               TSessionNameMode mode) {
  const std::unique_ptr<TfSessionTitle, void (*)(TfSessionTitle*)> dialog(new TfSessionTitle(&fForm),
                                                                          [](TfSessionTitle* d) { Free(d); });
  dialog->Xlator = &fView.Translator();
  dialog->SessionNameMode = mode;
  dialog->DateTimeFormat = fView.DateTimeFormat();
  dialog->DateTimeFormatCallback = [this](TDateTimeFormatStyle dtfs) {
    return getDateTimeFormat(fView.Options(), dtfs);
  };
  dialog->Title = values.title;
  dialog->SessionTime = values.time;
  if (dialog->ShowModal() != mrOk) return std::nullopt;
  return TSessionTitleValues{dialog->Title, dialog->SessionTime};
}

bool TSessionUi::EditSessionTitle(TXMLElement* xmlS, bool dialogAnyway, TSessionNameMode mode) {
  const bool accepted = ::EditSessionTitle(
      fView, fView, xmlS, dialogAnyway, mode,
      [this](const TSessionTitleValues& values, TSessionNameMode asked) { return ShowTitleDialog(values, asked); });
  if (pSessionTitle->Showing() && pSessionTitle->Tag() == reinterpret_cast<intptr_t>(xmlS))
    UpdateSessionPreviewTitle(xmlS);
  return accepted;
}

// --- The notes dialog.

TXMLElement* TSessionUi::UserNotesEntry(TXMLElement* item, bool create) {
  TContentStore& content = fView.Host().Content();
  return content.userNotesXML ? content.XMLFromParallel(content.userNotesXML, item, create, 0) : nullptr;
}

void TSessionUi::EditSessionNotes(TXMLElement* xmlS, bool onlyIfVisible) {
  if (!xmlS) return;
  if (!onlyIfVisible && !formSessionNotes) {
    formSessionNotes = new TfSessionNotes(&fForm);
    formSessionNotes->Xlator = &fView.Translator();
    formSessionNotes->Modeless = fView.Options().GetBooleanValue(QStringLiteral("ModelessSessionNotes"));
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
    formSessionNotes->rc = &fView.Registry();
  }
  TfSessionNotes* dialog = formSessionNotes;
  if (!dialog || !(dialog->Showing() || !onlyIfVisible)) return;
  if (dialog->Showing() && dialog->hasUnstoredChanges()) dialog->aApply->Execute();
  TContentStore& content = fView.Host().Content();
  dialog->subjectXML = xmlS;
  TXMLElement* source = content.IndirectXMLFromXML(xmlS);
  dialog->DefaultNotes = source ? content.NotesFromXML(xmlS, cv::NOTES, false) : QString();
  if (IsItem(xmlS)) {
    const TXMLElement* entry = UserNotesEntry(xmlS, false);
    dialog->SetNotes(entry ? OwnNotes(entry) : QString());
  } else {
    dialog->SetNotes(OwnNotes(xmlS));
  }
  // The provided title is the content's own, never the user's replacement.
  const TContentTranslator* xl = content.Host().Translator();
  TXMLElement* provider = source ? source : xmlS;
  dialog->DefaultTitle = content.Realize(cv::TITLE, provider, xl);
  if (dialog->DefaultTitle.isEmpty()) dialog->DefaultTitle = content.Realize(cv::DISPLAYNAME, provider, xl);
  QString title = xmlS->GetAttribute(cv::TITLE);
  if (title.isEmpty()) title = content.IndirectAttributeFromXMLdefault(xmlS, cv::DISPLAYNAME);
  dialog->SetTitle(title);
  if (IsSessionMarker(xmlS))
    dialog->DefaultTitle = xmlS->GetAttribute(cv::MARKTYPE) + QStringLiteral(" ") + xmlS->GetAttribute(cv::DATES);
  if (dialog->Modeless) {
    if (!dialog->Showing())
      dialog->Show();
    else if (!fView.Host().InState(TProgramState::UpdatesLocked))
      dialog->ReShow();
  } else if (dialog->Showing()) {
    dialog->BringWindowToFront();
  } else {
    dialog->ShowModal();
  }
}

TModalResult TSessionUi::SessionNotesResult(TForm* aForm, TModalResult mr) {
  auto* dialog = dynamic_cast<TfSessionNotes*>(aForm);
  if (!dialog) return mrNone;
  const TSessionNotesFollowUp followUp = ::SessionNotesResult(
      dialog->Answer(), mr, [this](TXMLElement* item, bool create) { return UserNotesEntry(item, create); },
      fView.Content().Removals());
  if (followUp.refreshPreview && fView.PreviewShowing())
    RefreshSessionPreview(fView.Recorder().LastSessionPreview(), followUp.onlyVisiblePart);
  if (followUp.saveUserFile) fView.Content().SaveXML(false);
  return followUp.answer;
}

void TSessionUi::aSessionNotesExecute() {
  TSessionRecorder& recorder = fView.Recorder();
  TXMLElement* element = fView.Content().Current().Shown();
  if (fView.LogPageShowing()) {
    const std::vector<TSessionRow> rows = recorder.Rows();
    const int row = recorder.SelectedRow();
    if (row >= 1 && row <= int(rows.size())) element = rows[row - 1].element;
  }
  EditSessionNotes(element, false);
}

void TSessionUi::FreeNotesWindow() {
  if (!formSessionNotes) return;
  TfSessionNotes* dialog = std::exchange(formSessionNotes, nullptr);
  if (dialog->Showing() && dialog->hasUnstoredChanges()) dialog->StoreChanges(sncModeChanged);
  Free(dialog);
}

bool TSessionUi::NotesShowing() const {
  return formSessionNotes && formSessionNotes->Showing();
}

void TSessionUi::ApplyPendingNotes() {
  if (formSessionNotes && formSessionNotes->tAutoSave->Enabled())
    formSessionNotes->tAutoSave->OnTimer(formSessionNotes->tAutoSave);
}

// --- The preview page.

void TSessionUi::RefreshSessionPreview(TXMLElement* location, bool onlyVisiblePart) {
  fQueue.Request(location, onlyVisiblePart);
  fView.Host().PostUnique(WM_RefreshSessionPreview);
}

void TSessionUi::WMRefreshSessionPreview() {
  const std::optional<TSessionPreviewQueue::TRequest> request = fQueue.Take();
  if (!request) return;
  RefreshSessionPreviewNow(request->location, request->onlyVisiblePart);
  fQueue.Settle();
}

void TSessionUi::UpdateSessionPreviewTitle(TXMLElement* xmlS) {
  lSessionTitle->SetCaption(xmlS->GetAttribute(cv::TITLE));
  pSessionTitle->SetTag(reinterpret_cast<intptr_t>(xmlS));
  lSessionTime->SetCaption(FormatXMLTimeStamp(xmlS, fView.DateTimeFormat(), Now()));
}

void TSessionUi::RefreshSessionPreviewNow(TXMLElement* location, bool onlyVisiblePart) {
  ISessionsHost& host = fView.Host();
  TSessionRecorder& recorder = fView.Recorder();
  TXMLElement* log = fView.Recorder().Log();
  TXMLElement* tentativeEnd = fView.RecordChecked() ? recorder.GetTentativeEndSession() : nullptr;
  // A location that left the log while the request waited asks for the last session.
  if (location && location != tentativeEnd && log->IndexOfElement(location) < 0) location = nullptr;
  host.DeferAreaUpdates(true);
  const TSessionPreviewWalk walk = SessionPreviewWalk(log, location, tentativeEnd);

  const QString caption = host.Xlate(QStringLiteral("Review/Edit Session Notes [%s]"));
  QString title;
  if (walk.start && !walk.start->GetAttribute(cv::TITLE).isEmpty())
    title = Format(caption, {walk.start->GetAttribute(cv::TITLE)});
  else if (log->ElementCount() > 0)
    title = caption.left(caption.indexOf(u'[')).trimmed();
  else
    title = Format(caption, {host.Xlate(QStringLiteral("untitled"))});
  host.SetPageTitle(riSessionPreview, title, true);

  if (location && location != recorder.LastSessionPreview())
    recorder.SetSessionSelectedRow(walk.start ? log->IndexOfElement(walk.start) + 1 : 0);
  recorder.SetLastSessionPreview(location);

  const QSize picture = host.ThumbnailSize().value_or(QSize(80, 60));
  pSessionTitle->SetVisible(!walk.children.empty() && IsMarkerOf(walk.children.front(), cv::START));
  int position = 2;
  for (TXMLElement* child : walk.children) {
    while (!FillPreviewPanel(child, position, onlyVisiblePart, picture)) {
    }
    ++position;
    if (TImageCache* cache = host.ImageCache()) cache->StopWaiting();
  }
  for (int i = sbSessionPreview->ControlCount() - 1; i >= position; --i)
    Free(sbSessionPreview->Controls(i));
  sbSessionPreviewResize(false);
  host.DeferAreaUpdates(false);
}

bool TSessionUi::FillPreviewPanel(TXMLElement* child, int position, bool onlyVisiblePart, QSize pictureSize) {
  const QString name = kNotePanel + QStringLiteral("_") + QString::number(position);
  if (position == sbSessionPreview->ControlCount()) {
    auto* copy = dynamic_cast<TWinControl*>(CloneComponent(pSessionNote, name, QString(), sbSessionPreview));
    if (!copy) throw Exception(QStringLiteral("The preview panel could not be copied"));
    copy->SetVisible(true);
    copy->OnResize = [this](TObject* Sender) { pSessionNoteResize(static_cast<TWinControl*>(Sender)); };
    SubControl<TControl>(copy, "bEditNote")->OnClick = [this](TObject* Sender) { bEditNoteClick(Sender); };
    SubControl<TControl>(copy, "reDefaultNotes")->OnClick = [this](TObject* Sender) { bEditNoteClick(Sender); };
  }
  auto* panel = dynamic_cast<TWinControl*>(sbSessionPreview->Controls(position));
  if (!panel || panel->Name() != name) {
    Free(sbSessionPreview->Controls(position));
    return false;
  }
  const int top = panel->Top(), bottom = top + panel->Height();
  if (onlyVisiblePart && (bottom <= 0 || top >= sbSessionPreview->ClientHeight())) return true;

  TContentStore& content = fView.Host().Content();
  auto* image = SubControl<TImage>(panel, "iSessionNote");
  auto* label = SubControl<TLabel>(panel, "lSessionNoteName");
  auto* notes = SubControl<TRichEdit>(panel, "reDefaultNotes");
  image->SetBounds(image->Left(), image->Top(), pictureSize.width(), pictureSize.height());
  QString file = OwnAttributeFromXML(content, child, cv::THUMBNAIL);
  if (file.isEmpty()) file = content.IndirectAttributeFromXMLdefault(child, cv::FILENAME);
  image->SetVisible(!file.isEmpty());
  TImageCache* cache = fView.Host().ImageCache();
  if (!file.isEmpty() && cache) {
    const QString path = content.ExpandPath(
        TSarnImageFiles::IsRooted(file) ? file : IncludeTrailingPathDelimiter(content.basePath) + file);
    const int large = fView.Options().GetIntgerValue(QStringLiteral("IconSizeLarge"));
    const QSize thumbnail(large * 4 / 3, large);
    if (fView.Options().GetBooleanValue(QStringLiteral("ImageNoWait")))
      cache->GetThumbnailNoWait(path, thumbnail, image->Picture());
    else if (TPicture* picture = cache->GetThumbnail(path, thumbnail))
      image->Picture()->Assign(picture);
  }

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
  if (IsMarkerOf(child, cv::END) || IsMarkerOf(child, cv::START)) {
    const bool end = IsMarkerOf(child, cv::END);
    const TXMLElement* config = content.SessionConfigXML;
    caption = config
                  ? config->GetAttributeEx(end ? QStringLiteral("CFG_CONCLUSION") : QStringLiteral("CFG_INTRODUCTION"))
                  : QString();
    if (caption.isEmpty()) caption = fView.Xlate(end ? QStringLiteral("Conclusion") : QStringLiteral("Introduction"));
    if (!end) UpdateSessionPreviewTitle(child);
  } else {
    caption = content.IndirectAttributeFromXMLdefault(child, cv::DISPLAYNAME);
    if (caption.isEmpty()) caption = content.IndirectAttributeFromXMLdefault(child, QStringLiteral("SHORTDISPLAYNAME"));
    if (caption.isEmpty()) caption = ChangeFileExt(ExtractFileName(child->GetAttribute(cv::FILENAME)), QString());
  }
  caption.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  caption.replace(u'\n', u' ').replace(u'\r', u' ');
  label->SetCaption(caption);

  const QString text = content.NotesFromXML(child, cv::NOTES);
  if (text.isEmpty())
    notes->SetText(QStringLiteral(" "));
  else
    notes->SetRtf(text);

  panel->SetWidth(sbSessionPreview->ClientWidth());
  pSessionNoteResize(panel);
  const int notesHeight = notes->ContentHeight(notes->ClientWidth());
  const std::optional<int> pictureHeight = image->Visible() ? std::optional<int>(image->Height()) : std::nullopt;
  panel->SetHeight(PreviewPanelHeight(notesHeight, pictureHeight, kNotesBorder, panel->Height(), notes->Height()));
  pSessionNoteResize(panel);
  notes->SetTag(reinterpret_cast<intptr_t>(child));
  return true;
}

void TSessionUi::pSessionNoteResize(TWinControl* panel) {
  auto* image = SubControl<TControl>(panel, "iSessionNote");
  auto* notes = SubControl<TControl>(panel, "reDefaultNotes");
  auto* button = SubControl<TControl>(panel, "bEditNote");
  if (!image || !notes || !button) return;
  const int left = 2 * image->Left() + image->Width();
  const int width = std::max(panel->ClientWidth() - image->Width() - 3 * image->Left(), 0);
  notes->SetBounds(left, notes->Top(), width, std::max(panel->ClientHeight() - image->Left() - notes->Top(), 0));
  // In the name's row, above the notes' right end.
  button->SetBounds(notes->Left() + notes->Width() - button->Width(), std::max(notes->Top() - button->Height() - 2, 0),
                    button->Width(), button->Height());
}

void TSessionUi::pSessionTitleResize() {
  if (sbSessionPreview->ControlCount() <= 2) return;
  auto* first = dynamic_cast<TWinControl*>(sbSessionPreview->Controls(2));
  if (!first) return;
  pSessionNoteResize(first);
  if (TControl* edit = SubControl<TControl>(first, "bEditNote"))
    bEditSessionTitle->SetBounds(edit->Left(), bEditSessionTitle->Top(), bEditSessionTitle->Width(),
                                 bEditSessionTitle->Height());
}

void TSessionUi::sbSessionPreviewResize(bool realResize) {
  const int width = sbSessionPreview->ClientWidth();
  for (int i = 0; i < sbSessionPreview->ControlCount(); ++i)
    if (TControl* c = sbSessionPreview->Controls(i); c->Visible()) c->SetWidth(width);
  pSessionTitleResize();
  if (realResize && width != fLastPreviewWidth && fView.PreviewShowing()) RefreshSessionPreview(nullptr, false);
  fLastPreviewWidth = width;
}

void TSessionUi::bEditNoteClick(TObject* Sender) {
  TWinControl* panel = PanelOf(Sender, sbSessionPreview);
  if (!panel) return;
  auto* notes = SubControl<TControl>(panel, "reDefaultNotes");
  if (!notes || notes->Tag() <= 100) return;
  fView.CountUsage(QStringLiteral("Session Preview: Edit Notes"));
  EditSessionNotes(reinterpret_cast<TXMLElement*>(notes->Tag()), false);
  sbSessionPreview->ScrollInView(panel);
}

void TSessionUi::bEditSessionTitleClick(TObject* Sender) {
  if (!PanelOf(Sender, sbSessionPreview) || pSessionTitle->Tag() <= 100) return;
  fView.CountUsage(QStringLiteral("Session Preview: Edit Title"));
  EditSessionTitle(reinterpret_cast<TXMLElement*>(pSessionTitle->Tag()), true, snmRename);
}
