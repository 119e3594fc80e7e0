// The editing of the user's presentations: a caption renamed in place, a presentation duplicated, deleted or
// played from its panel, the switch to the predefined presentations, and the auto-play settings laid over a
// presentation's tiles (how often an animation plays, how many seconds a picture stays).
#include "library/PresentationsView.h"

#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/AlbumsView.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "library/PresentationRemoval.h"
#include "library/LibraryHost.h"
#include "library/search/SearchView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActionSender.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "content/AutoPlay.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionFollower.h"

#include <QFontMetrics>
#include <cstdlib>
#include <utility>

namespace {

const QString kSettingsSuffix = QStringLiteral("W"); // a tile's auto-play settings: the tile's name and this
const char* const kPageBoxes[] = {"sbPresentations", "sbMovies", "sbPictures"};

// The element of the control, else of its nearest ancestor that holds one.
TXMLElement* ElementAbove(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (TXMLElement* e = ElementOf(c)) return e;
  return nullptr;
}

bool IsPresentation(const TXMLElement* e) {
  return e && (e->Name() == cv::SEQUENCE || e->Name() == cv::PRESENTATION);
}

// The settings' parts across the width of the tile's picture: the loop or clock picture, the count, the buttons.
void LayOutSettings(TWinControl* settings) {
  const int w = settings->Width(), h = settings->Height();
  for (const char* part : {"iRecordLoop", "iRecordClock"})
    if (TControl* picture = GetSubControlByName(settings, QString::fromLatin1(part)))
      picture->SetBounds(2, (h - picture->Height()) / 2, picture->Height(), picture->Height());
  int right = w - 2;
  for (const char* part : {"sibRepeatUp", "sibRepeatDown"})
    if (TControl* button = GetSubControlByName(settings, QString::fromLatin1(part))) {
      right -= button->Width();
      button->SetBounds(right, (h - button->Height()) / 2, button->Width(), button->Height());
    }
  if (TControl* count = GetSubControlByName(settings, QStringLiteral("lRepeatCount"))) {
    const int left = h + 2;
    count->SetBounds(left, (h - count->Height()) / 2, std::max(0, right - left), count->Height());
  }
}

} // namespace

// The caption renamed in place and the hook that ends the renaming on a press elsewhere; the press on a picture
// of a tile's auto-play settings.
struct TPresentationsView::TEditState {
  ~TEditState() { RemoveMessageHook(pressHook); }
  TLabel* caption = nullptr;
  int pressHook = 0;
  bool ending = false;
  QPoint settingsPressAt;
  bool settingsPressed = false;
};

TPresentationsView::TPresentationsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library)
    : fForm(Form), fProgram(program), fHost(host), fLibrary(library),
      fSequences(Form.Named<TScrollBox>(QStringLiteral("sbSequences"))), fArea(program.MainArea()),
      fSettingsTemplate(Form.Named<TWinControl>(QStringLiteral("pRecordSetting"))),
      fGroupViewer(Form.Named<TWinControl>(QStringLiteral("spGroupViewer"))),
      fEditor(Form.Named<TMemo>(QStringLiteral("mInPlace"))),
      fSearchBox(Form.Named<TSarnSearch>(QStringLiteral("ssSearch"))),
      fDragDelay(Form.Named<TTimer>(QStringLiteral("tDragDelay"))),
      fPostDrag(Form.Named<TTimer>(QStringLiteral("tPostDrag"))),
      fAutoScroll(Form.Named<TTimer>(QStringLiteral("tAutoScroll"))), fEdit(std::make_unique<TEditState>()) {
  for (size_t i = 0; i < fPageBoxes.size(); ++i)
    fPageBoxes[i] = Form.Named<TWinControl>(QLatin1String(kPageBoxes[i]));
}

TPresentationsView::~TPresentationsView() = default;

void TPresentationsView::ApplyFeatureSetName() {
  if (fProgram.CurrentPage() == riPresentations)
    fHost.RefreshAll(RefreshItemBit(riPresentations), true, fLibrary.Search().Active());
}

// The panel of "My Presentations" that holds the control; nothing outside the box.
TDragPanel* TPresentationsView::SequencePanelOf(TControl* control) const {
  for (TControl* c = control; c; c = c->Parent())
    if (c->Parent() == fSequences) return dynamic_cast<TDragPanel*>(c);
  return nullptr;
}

// "My Presentations" built again, with current (when given, under that name) as the current list, scrolled to it.
void TPresentationsView::RebuildSequences(TXMLElement* current, const QString& name) {
  if (current) fProgram.Content().Current().Select(current, fProgram.Content().Current().Item(), name);
  fLibrary.Lists().RebuildAtNextRefresh(riSequences);
  fLibrary.Lists().RefreshSequences(current != nullptr);
}

// --- Renaming in place.

void TPresentationsView::SetInPlaceAttribute(TLabel* caption, const QString& text) {
  TXMLElement* presentation = nullptr;
  for (TControl* c = caption; c && !presentation; c = c->Parent())
    if (IsPresentation(ElementOf(c))) presentation = ElementOf(c);
  if (!presentation) return;
  TContentStore& store = fProgram.Content();
  const QString name = store.RenamePresentation(presentation, text);
  // The hint keeps the whole caption; the label shows it fitted into the panel's information area.
  caption->SetHint(name);
  caption->SetCaption(name);
  if (auto* info = dynamic_cast<TPanel*>(caption->Parent())) FitInfoArea(info);
  if (presentation == store.Current().List()) {
    store.Current().Select(presentation, store.Current().Item(), TContentStore::getSequenceName(presentation));
    fLibrary.Lists().UpdateSequenceNameLabel();
  }
}

bool TPresentationsView::InPlaceEditing() const {
  return fEditor->Visible();
}

void TPresentationsView::EndInPlaceEdit(bool take) {
  TEditState& s = *fEdit;
  if (s.ending) return; // hiding the editor takes the focus from it, which ends the renaming again
  s.ending = true;
  RemoveMessageHook(std::exchange(s.pressHook, 0));
  if (TLabel* caption = std::exchange(s.caption, nullptr); caption && take && fEditor->Visible()) {
    QString text = fEditor->Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace('\r', ' ').replace('\n', ' ');
    caption->SetCaption(text);
    LogIf(llNameEditing, QStringLiteral("InPlace Edit (off) ") + text);
    SetInPlaceAttribute(caption, text);
  }
  fEditor->Hide();
  fEditor->SetParent(fArea);
  fDragForbidden = false;
  s.ending = false;
}

// A press or release of a mouse button outside the editor ends the renaming with the text typed.
void TPresentationsView::WatchPressesElsewhere() {
  fEdit->pressHook = AddMessageHook([this](TMsg& msg, bool& handled) {
    if (handled || msg.message < WM_LBUTTONDOWN || msg.message > WM_RBUTTONUP) return;
    const QPoint at(int16_t(msg.lParam & 0xFFFF), int16_t((msg.lParam >> 16) & 0xFFFF));
    TWinControl* under = FindControl(msg.hwnd);
    const QPoint screen = under ? under->ClientToScreen(at) : Screen()->CursorPos();
    if (!QRect(fEditor->ClientToScreen(QPoint(0, 0)), fEditor->BoundsRect().size()).contains(screen))
      EndInPlaceEdit(true);
  });
}

// A double click on the caption of a panel of "My Presentations" (not on the italic text of the blank one) opens
// the editor over it with the whole caption selected.
void TPresentationsView::lCaptionDblClick(TObject* sender) {
  auto* caption = dynamic_cast<TLabel*>(sender);
  if (!caption || (caption->Font()->Style() & fsItalic) || !SequencePanelOf(caption) || fEdit->caption) return;
  fDragDelay->SetEnabled(false);
  fDragForbidden = true;
  const QString text = caption->Hint().isEmpty() ? caption->Caption() : caption->Hint();
  // Over the caption, 2 pixels beyond it, and tall enough for the two lines a caption may take.
  const int height = std::max(caption->Height() + 4, 2 * QFontMetrics(caption->Font()->ToQFont()).height() + 10);
  const int bottom = caption->Top() + caption->Height() + 2;
  fEditor->SetParent(caption->Parent());
  fEditor->SetBounds(caption->Left() - 2, std::max(0, bottom - height), caption->Width() + 4, height);
  fEditor->Font()->Assign(caption->Font());
  fEditor->Font()->SetColor(caption->Color());
  fEditor->SetColor(caption->Font()->Color());
  fEditor->SetText(text);
  fEdit->caption = caption;
  fEditor->Show();
  fEditor->BringToFront();
  fEditor->SetFocus();
  fEditor->SelectAll();
  WatchPressesElsewhere();
  LogIf(llNameEditing, QStringLiteral("InPlace Edit (on) ") + text);
}

// --- Duplicating, deleting, playing.

void TPresentationsView::aDuplicateSequenceExecute(TObject* sender) {
  if (TXMLElement* copy = fProgram.Content().DuplicatePresentation(ElementAbove(ControlFromActionSender(sender))))
    RebuildSequences(copy, TContentStore::getSequenceName(copy));
}

// The first group of the list page shown (presentations, animations or pictures); nothing when none shows.
TXMLElement* TPresentationsView::FirstGroupShown() {
  TContentStore& c = fProgram.Content();
  const struct {
    TXMLElement* groups;
    QString tag;
  } pages[] = {
      {c.PresentationsXML, cv::PRESENTATION}, {c.MovieGroupsXML, cv::MOVIEGROUP}, {c.ImageGroupsXML, cv::IMAGEGROUP}};
  for (size_t i = 0; i < fPageBoxes.size(); ++i)
    if (IsControlShowing(fPageBoxes[i]))
      return pages[i].groups ? pages[i].groups->GetFirstElementByName(pages[i].tag) : nullptr;
  return nullptr;
}

// Removes and frees the presentation: the current list, item and item shown move on first, and whatever else holds
// it or one of its items hears of it before it goes.
void TPresentationsView::DeletePresentation(TXMLElement* presentation) {
  TContentStore& store = fProgram.Content();
  TCurrentItem& current = store.Current();
  const TAfterRemoval after = AfterRemoval(store, presentation, current.Shown(), FirstGroupShown());
  current.Select(after.list, after.item, TContentStore::getSequenceName(after.list),
                 TContentStore::getMovieName(after.item));
  current.ShowNext(after.shown);
  fLibrary.Lists().UpdateSequenceNameLabel();
  store.Removals().Delete(presentation);
  RebuildSequences(nullptr, QString());
}

void TPresentationsView::aDeleteGroupExecute(TObject* sender) {
  TControl* control = ControlFromActionSender(sender);
  TXMLElement* group = ElementAbove(control);
  if (group && group->Name() == cv::ALBUM) return fLibrary.Albums().RemoveAlbum(group, true, control);
  if (!IsPresentation(group)) return;
  const QString question = Format(fProgram.Xlate(QStringLiteral("Are you sure you want to delete Presentation: %s?")),
                                  {fProgram.Content().DisplayNameFromXML(group)});
  if (fProgram.ShowMessageBox({.kind = TMessageBoxRequest::Confirm,
                               .body = question,
                               .title = fProgram.Xlate(QStringLiteral("Delete Presentation")),
                               .flags = mbYesNo | mbPlainBody,
                               .from = control}) != idYes)
    return;
  if (TDragPanel* panel = SequencePanelOf(control)) setPlaybackUI(panel, false);
  DeletePresentation(group);
}

// Auto-play from the presentation of the panel the command came from (without one, the current list): from the
// current item when it is the current list, else from its first item; the viewer shows the main screen.
void TPresentationsView::aPlaySequenceExecute(TObject* sender) {
  TContentStore& store = fProgram.Content();
  TDragPanel* panel = SequencePanelOf(ControlFromActionSender(sender));
  TXMLElement* list = panel ? ElementOf(panel) : store.Current().List();
  if (!list || list == store.nilSequenceXML) return;
  TXMLElement* item = list == store.Current().List() ? ItemFromKey(list, store.Current().ItemName()) : nullptr;
  if (!item && list->ElementCount() > 0) item = list->GetElement(0);
  if (!item) return;
  fHost.ShowItem(item, {.rewind = true, .switchTo = true, .autoPlay = true});
}

void TPresentationsView::sibSwitchSeqPresClick(TObject* sender) {
  TContentStore& store = fProgram.Content();
  store.Current().EditPresentations(!store.Current().SequenceIsPresentation());
  if (auto* button = dynamic_cast<TSarnImageButton*>(sender))
    button->SetButtonState(store.Current().SequenceIsPresentation() ? TSarnImageButtonState::sibsDown
                                                                    : TSarnImageButtonState::sibsNormal);
  RebuildSequences(nullptr, QString());
}

// --- The auto-play settings on a presentation's tiles.

// The settings of one tile, made from the template when the tile has none, showing the item's count.
void TPresentationsView::ShowSettings(TWinControl* tile) {
  TXMLElement* item = ElementOf(tile);
  TControl* picture = GetSubControlByName(tile, QStringLiteral("iDrop"));
  if (!item || !picture) return;
  const QString name = tile->Name() + kSettingsSuffix;
  auto* settings = dynamic_cast<TWinControl*>(tile->FindChildControl(name));
  if (!settings) settings = dynamic_cast<TWinControl*>(CloneComponent(fSettingsTemplate, name, QString(), tile));
  if (!settings) return;
  const bool animation = item->Name() == cv::MOVIE;
  auto* count = dynamic_cast<TLabel*>(GetSubControlByName(settings, QStringLiteral("lRepeatCount")));
  TControl* loop = GetSubControlByName(settings, QStringLiteral("iRecordLoop"));
  TControl* clock = GetSubControlByName(settings, QStringLiteral("iRecordClock"));
  if (!count || !loop || !clock) return;
  const int n = AutoPlaySettingCount(item->GetAttribute(cv::COUNT), animation);
  count->SetTag(n);
  count->SetCaption(QString::number(n));
  loop->SetVisible(animation);
  clock->SetVisible(!animation);
  const QString hint = fProgram.Xlate((animation ? loop : clock)->Hint());
  for (TControl* c : {static_cast<TControl*>(settings), static_cast<TControl*>(count),
                      GetSubControlByName(settings, QStringLiteral("sibRepeatUp")),
                      GetSubControlByName(settings, QStringLiteral("sibRepeatDown"))})
    if (c) {
      c->SetHint(hint);
      c->SetShowHint(true);
    }
  settings->SetTag(reinterpret_cast<intptr_t>(item));
  settings->SetBounds(picture->Left(), picture->Top() + picture->Height() - settings->Height(), picture->Width(),
                      settings->Height());
  settings->SetAnchors(akLeft | akRight);
  LayOutSettings(settings);
  settings->Show();
  settings->BringToFront();
  settings->Invalidate();
}

void TPresentationsView::setPlaybackUI(TWinControl* panel, bool on) {
  auto* dragPanel = dynamic_cast<TDragPanel*>(panel);
  if (!dragPanel) return;
  // The settings to free; a panel that has none to take away is left as it is. A rebuilt list asks this of every
  // panel, and a panel held from painting is marked for painting whole, with all its tiles, when let go: thousands
  // of panels marked so made the next paint cost the square of their number.
  QList<TControl*> going;
  for (TWinControl* tile : PanelTiles(dragPanel))
    if (TControl* settings = on ? nullptr : tile->FindChildControl(tile->Name() + kSettingsSuffix)) going << settings;
  if (!on && going.isEmpty()) return;
  fProgram.DeferUpdates(panel, true);
  if (on)
    for (TWinControl* tile : PanelTiles(dragPanel))
      ShowSettings(tile);
  for (TControl* settings : going)
    Free(settings);
  fProgram.DeferUpdates(panel, false);
}

void TPresentationsView::aPlaybackSettingsExecute(TObject* sender) {
  auto* action = dynamic_cast<TAction*>(sender);
  TControl* control = ControlFromActionSender(sender);
  bool on = action && action->Checked();
  if (auto* button = dynamic_cast<TSarnImageButton*>(control)) {
    on = !button->Down();
    button->SetButtonState(on ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  }
  if (TDragPanel* panel = SequencePanelOf(control ? control->Parent() : nullptr)) setPlaybackUI(panel, on);
}

bool TPresentationsView::AutoPlaySettingsVisible(TObject* sender) const {
  auto* control = dynamic_cast<TControl*>(sender);
  for (TControl* c = control ? control->Parent() : nullptr; c; c = c->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(c->Parent())) {
      if (panel->Parent() != fSequences || !panel->InfoArea()) return false;
      auto* button = dynamic_cast<TSarnImageButton*>(
          GetSubControlByName(panel->InfoArea(), QStringLiteral("sibSetRecordingVisibleSequence")));
      return button && button->Down();
    }
  return false;
}

// A repeat button: the count one up or down within its range, shown and kept as the item's COUNT.
void TPresentationsView::sibRepeatClick(TObject* sender, int step) {
  auto* button = dynamic_cast<TControl*>(sender);
  TWinControl* settings = button ? button->Parent() : nullptr;
  auto* count = dynamic_cast<TLabel*>(GetSubControlByName(settings, QStringLiteral("lRepeatCount")));
  if (!count) return;
  const int n = StepAutoPlaySetting(int(count->Tag()), step);
  count->SetTag(n);
  count->SetCaption(QString::number(n));
  if (TXMLElement* item = ElementAbove(settings)) {
    item->SetAttribute(cv::COUNT, QString::number(n));
    fProgram.Content().UserDataChanged();
  }
  fProgram.CountUse(QString(), sender);
}

void TPresentationsView::SettingPressed(TObject* sender, int X, int Y) {
  fEdit->settingsPressed = true;
  fEdit->settingsPressAt = static_cast<TControl*>(sender)->ClientToScreen(QPoint(X, Y));
}

// A click on a setting's picture (not the end of a drag that began there) makes its item current.
void TPresentationsView::iRSDropClick(TObject* sender) {
  TraceScope(true, QStringLiteral("iRSDropClick"));
  EndInPlaceEdit(false);
  const QPoint moved = Screen()->CursorPos() - fEdit->settingsPressAt;
  const bool click = std::exchange(fEdit->settingsPressed, false) && std::abs(moved.x()) <= fDragDelayDistance &&
                     std::abs(moved.y()) <= fDragDelayDistance;
  auto* picture = dynamic_cast<TControl*>(sender);
  if (TXMLElement* item = click && picture ? ElementOf(picture->Parent()) : nullptr)
    fHost.ShowItem(item, {.fade = true});
  TraceScope(false, QStringLiteral("iRSDropClick"));
}

// From debug level 1 a double click on a count tries its font out: one point larger each time, and past 18 the
// other weight four points smaller than it was.
void TPresentationsView::lRepeatCountDblClick(TObject* sender) {
  auto* count = dynamic_cast<TLabel*>(sender);
  if (fProgram.DebugLevel() < 1 || !count) return;
  TFont* font = count->Font();
  const int size = font->Size();
  if (size + 1 > 18) {
    font->SetStyle(font->Style() ^ fsBold);
    font->SetSize(size - 4);
  } else
    font->SetSize(size + 1);
  if (TControl* parent = count->Parent())
    count->SetBounds(count->Left(), (parent->Height() - count->Height()) / 2, count->Width(), count->Height());
}

void TPresentationsView::HideTemplateDropMarkers() {
  auto* info = fForm.Named<TWinControl>(QStringLiteral("pDragPanelInfo"));
  SetDropMarkerA(fForm.Named<TWinControl>(QStringLiteral("spDragTemplate")), false);
  SetDropMarkerA(info, false);
  SetDropMarkerB(info, false);
}

void TPresentationsView::HideEditor() {
  fEditor->Hide();
}

void TPresentationsView::PlayCurrent() {
  fForm.Named<TAction>(QStringLiteral("aPlaySequence"))->Execute();
}

void TPresentationsView::ShowSwitchButton(bool on) {
  fForm.Named<TControl>(QStringLiteral("sibSwitchSeqPres"))->SetVisible(on);
}
