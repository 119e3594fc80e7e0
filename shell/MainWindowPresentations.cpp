// The main window's editing of the user's presentations: a caption renamed in place, a presentation duplicated,
// deleted or played from its panel, the switch to the predefined presentations, and the auto-play settings laid
// over a presentation's tiles (how often an animation plays, how many seconds a picture stays).
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "library/LibraryLists.h"
#include "library/PresentationRemoval.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActionSender.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "playback/AutoPlay.h"
#include "library/InfoAreaCommands.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "playback/ViewerView.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnImageButton.h"

#include <QFontMetrics>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

const QString kSettingsSuffix = QStringLiteral("W"); // a tile's auto-play settings: the tile's name and this

// The caption renamed in place and the hook that ends the renaming on a press elsewhere; the press on a picture
// of a tile's auto-play settings.
struct TEditState {
  ~TEditState() { RemoveMessageHook(pressHook); }
  TLabel* caption = nullptr;
  int pressHook = 0;
  bool ending = false;
  QPoint settingsPressAt;
  bool settingsPressed = false;
};
using TState = std::shared_ptr<TEditState>;

// The element of the control, else of its nearest ancestor that holds one.
TXMLElement* ElementAbove(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (TXMLElement* e = ElementOf(c)) return e;
  return nullptr;
}

bool IsPresentation(const TXMLElement* e) {
  return e && (e->Name() == cv::SEQUENCE || e->Name() == cv::PRESENTATION);
}

// The panel of "My Presentations" that holds the control; nothing outside the box.
TDragPanel* SequencePanelOf(TfVelmora& w, TControl* control) {
  auto* box = w.Named<TWinControl>(QStringLiteral("sbSequences"));
  for (TControl* c = control; c; c = c->Parent())
    if (c->Parent() == box) return dynamic_cast<TDragPanel*>(c);
  return nullptr;
}

// "My Presentations" built again, with current (when given) as the current list, scrolled to it.
void RebuildSequences(TfVelmora& w, TXMLElement* current) {
  if (current) {
    w.Content().currentSequenceXML = current;
    w.currentSequenceName = TContentStore::getSequenceName(current);
  }
  w.Lists().forceRefreshSequences = true;
  w.Lists().RefreshSequences(current != nullptr);
}

// --- Renaming in place.

void SetInPlaceAttribute(TfVelmora& w, TLabel* caption, const QString& text) {
  TXMLElement* presentation = nullptr;
  for (TControl* c = caption; c && !presentation; c = c->Parent())
    if (IsPresentation(ElementOf(c))) presentation = ElementOf(c);
  if (!presentation) return;
  const QString name = w.Content().RenamePresentation(presentation, text);
  // The hint keeps the whole caption; the label shows it fitted into the panel's information area.
  caption->SetHint(name);
  caption->SetCaption(name);
  if (auto* info = dynamic_cast<TPanel*>(caption->Parent())) FitInfoArea(info);
  if (presentation == w.Content().currentSequenceXML) {
    w.currentSequenceName = TContentStore::getSequenceName(presentation);
    w.Lists().UpdateSequenceNameLabel();
  }
}

// Ends the renaming: with take the caption gets the text typed (line breaks as blanks). In all cases the editor
// goes back, hidden, and dragging is allowed again.
void EndInPlaceEdit(TfVelmora& w, TEditState& s, bool take) {
  if (s.ending) return; // hiding the editor takes the focus from it, which ends the renaming again
  s.ending = true;
  auto* editor = w.Named<TMemo>(QStringLiteral("mInPlace"));
  RemoveMessageHook(std::exchange(s.pressHook, 0));
  if (TLabel* caption = std::exchange(s.caption, nullptr); caption && take && editor->Visible()) {
    QString text = editor->Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace('\r', ' ').replace('\n', ' ');
    caption->SetCaption(text);
    LogIf(llNameEditing, QStringLiteral("InPlace Edit (off) ") + text);
    SetInPlaceAttribute(w, caption, text);
  }
  editor->Hide();
  editor->SetParent(w.pArea);
  w.DragDrop().DragForbidden = false;
  s.ending = false;
}

// A press or release of a mouse button outside the editor ends the renaming with the text typed.
void WatchPressesElsewhere(TfVelmora& w, TEditState& s) {
  s.pressHook = AddMessageHook([&w, &s](TMsg& msg, bool& handled) {
    if (handled || msg.message < WM_LBUTTONDOWN || msg.message > WM_RBUTTONUP) return;
    auto* editor = w.Named<TMemo>(QStringLiteral("mInPlace"));
    const QPoint at(int16_t(msg.lParam & 0xFFFF), int16_t((msg.lParam >> 16) & 0xFFFF));
    TWinControl* under = FindControl(msg.hwnd);
    const QPoint screen = under ? under->ClientToScreen(at) : Screen()->CursorPos();
    if (!QRect(editor->ClientToScreen(QPoint(0, 0)), editor->BoundsRect().size()).contains(screen))
      EndInPlaceEdit(w, s, true);
  });
}

// A double click on the caption of a panel of "My Presentations" (not on the italic text of the blank one) opens
// the editor over it with the whole caption selected.
void lCaptionDblClick(TfVelmora& w, TEditState& s, TObject* sender) {
  auto* caption = dynamic_cast<TLabel*>(sender);
  if (!caption || (caption->Font()->Style() & fsItalic) || !SequencePanelOf(w, caption) || s.caption) return;
  w.tDragDelay->SetEnabled(false);
  w.DragDrop().DragForbidden = true;
  auto* editor = w.Named<TMemo>(QStringLiteral("mInPlace"));
  const QString text = caption->Hint().isEmpty() ? caption->Caption() : caption->Hint();
  // Over the caption, 2 pixels beyond it, and tall enough for the two lines a caption may take.
  const int height = std::max(caption->Height() + 4, 2 * QFontMetrics(caption->Font()->ToQFont()).height() + 10);
  const int bottom = caption->Top() + caption->Height() + 2;
  editor->SetParent(caption->Parent());
  editor->SetBounds(caption->Left() - 2, std::max(0, bottom - height), caption->Width() + 4, height);
  editor->Font()->Assign(caption->Font());
  editor->Font()->SetColor(caption->Color());
  editor->SetColor(caption->Font()->Color());
  editor->SetText(text);
  s.caption = caption;
  editor->Show();
  editor->BringToFront();
  editor->SetFocus();
  editor->SelectAll();
  WatchPressesElsewhere(w, s);
  LogIf(llNameEditing, QStringLiteral("InPlace Edit (on) ") + text);
}

// --- Duplicating, deleting, playing.

void aDuplicateSequenceExecute(TfVelmora& w, TObject* sender) {
  if (TXMLElement* copy = w.Content().DuplicatePresentation(ElementAbove(ControlFromActionSender(sender))))
    RebuildSequences(w, copy);
}

// The first group of the list page shown (presentations, animations or pictures); nothing when none shows.
TXMLElement* FirstGroupShown(TfVelmora& w) {
  TWinControl* box = w.Lists().sbFromVisible();
  TContentStore& c = w.Content();
  const struct {
    const char* box;
    TXMLElement* groups;
    QString tag;
  } pages[] = {{"sbPresentations", c.PresentationsXML, cv::PRESENTATION},
               {"sbMovies", c.MovieGroupsXML, cv::MOVIEGROUP},
               {"sbPictures", c.ImageGroupsXML, cv::IMAGEGROUP}};
  for (const auto& p : pages)
    if (box && box->Name() == QLatin1String(p.box) && p.groups) return p.groups->GetFirstElementByName(p.tag);
  return nullptr;
}

// Removes and frees the presentation: the current list, item and item shown move on first, and whatever else holds
// it or one of its items hears of it before it goes.
void DeletePresentation(TfVelmora& w, TXMLElement* presentation) {
  TContentStore& store = w.Content();
  const TAfterRemoval after = AfterRemoval(store, presentation, w.lastDisplayedMovieXML, FirstGroupShown(w));
  store.currentSequenceXML = after.list;
  store.currentMovieXML = after.item;
  w.currentSequenceName = TContentStore::getSequenceName(after.list);
  w.currentMovieName = TContentStore::getMovieName(after.item);
  w.lastDisplayedMovieXML = after.shown;
  w.Lists().UpdateSequenceNameLabel();
  store.Removals().Delete(presentation);
  RebuildSequences(w, nullptr);
  if (TViewer* viewer = w.Viewer().Viewer()) viewer->AdjustForMovieSequenceRelationship();
}

void aDeleteGroupExecute(TfVelmora& w, TObject* sender) {
  TControl* control = ControlFromActionSender(sender);
  TXMLElement* group = ElementAbove(control);
  if (group && group->Name() == cv::ALBUM) return w.RemoveAlbum(group, true, control);
  if (!IsPresentation(group)) return;
  const QString question = Format(w.Xlate(QStringLiteral("Are you sure you want to delete Presentation: %s?")),
                                  {w.Content().DisplayNameFromXML(group)});
  if (ShellConfirmBox(question, w.Xlate(QStringLiteral("Delete Presentation")), mbYesNo | mbPlainBody, control) !=
      idYes)
    return;
  if (TDragPanel* panel = SequencePanelOf(w, control)) w.setPlaybackUI(panel, false);
  DeletePresentation(w, group);
}

// Auto-play from the presentation of the panel the command came from (without one, the current list): from the
// current item when it is the current list, else from its first item; the viewer shows the main screen.
void aPlaySequenceExecute(TfVelmora& w, TObject* sender) {
  TContentStore& store = w.Content();
  TDragPanel* panel = SequencePanelOf(w, ControlFromActionSender(sender));
  TXMLElement* list = panel ? ElementOf(panel) : store.currentSequenceXML;
  if (!list || list == store.nilSequenceXML) return;
  TXMLElement* item = list == store.currentSequenceXML ? ItemFromKey(list, w.currentMovieName) : nullptr;
  if (!item && list->ElementCount() > 0) item = list->GetElement(0);
  if (!item) return;
  w.EnableAutoPlay(true);
  w.iMain->SetPicture(nullptr);
  w.SetMovie(item, true, true, false);
  w.Viewer().ShowMainScreen();
}

void sibSwitchSeqPresClick(TfVelmora& w, TObject* sender) {
  TContentStore& store = w.Content();
  store.sequenceIsPresentation = !store.sequenceIsPresentation;
  if (auto* button = dynamic_cast<TSarnImageButton*>(sender))
    button->SetButtonState(store.sequenceIsPresentation ? TSarnImageButtonState::sibsDown
                                                        : TSarnImageButtonState::sibsNormal);
  RebuildSequences(w, nullptr);
}

// --- The auto-play settings on a presentation's tiles.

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

// The settings of one tile, made from the template when the tile has none, showing the item's count.
void ShowSettings(TfVelmora& w, TWinControl* tile) {
  TXMLElement* item = ElementOf(tile);
  TControl* picture = GetSubControlByName(tile, QStringLiteral("iDrop"));
  if (!item || !picture) return;
  const QString name = tile->Name() + kSettingsSuffix;
  auto* settings = dynamic_cast<TWinControl*>(tile->FindChildControl(name));
  if (!settings)
    settings = dynamic_cast<TWinControl*>(
        CloneComponent(w.Named<TControl>(QStringLiteral("pRecordSetting")), name, QString(), tile));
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
  const QString hint = w.Xlate((animation ? loop : clock)->Hint());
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

// The command, from a panel's button: the button toggles and the panel's settings follow it.
void aPlaybackSettingsExecute(TfVelmora& w, TObject* sender) {
  auto* action = dynamic_cast<TAction*>(sender);
  TControl* control = ControlFromActionSender(sender);
  bool on = action && action->Checked();
  if (auto* button = dynamic_cast<TSarnImageButton*>(control)) {
    on = !button->Down();
    button->SetButtonState(on ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  }
  if (TDragPanel* panel = SequencePanelOf(w, control ? control->Parent() : nullptr)) w.setPlaybackUI(panel, on);
}

// A tile of a panel of "My Presentations" whose settings button is down shows its settings.
bool AutoPlaySettingsVisible(TfVelmora& w, TObject* sender) {
  auto* control = dynamic_cast<TControl*>(sender);
  for (TControl* c = control ? control->Parent() : nullptr; c; c = c->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(c->Parent())) {
      if (panel->Parent() != w.Named<TControl>(QStringLiteral("sbSequences")) || !panel->InfoArea()) return false;
      auto* button = dynamic_cast<TSarnImageButton*>(
          GetSubControlByName(panel->InfoArea(), QStringLiteral("sibSetRecordingVisibleSequence")));
      return button && button->Down();
    }
  return false;
}

// A repeat button: the count one up or down within its range, shown and kept as the item's COUNT.
void sibRepeatClick(TfVelmora& w, TObject* sender, int step) {
  auto* button = dynamic_cast<TControl*>(sender);
  TWinControl* settings = button ? button->Parent() : nullptr;
  auto* count = dynamic_cast<TLabel*>(GetSubControlByName(settings, QStringLiteral("lRepeatCount")));
  if (!count) return;
  const int n = StepAutoPlaySetting(int(count->Tag()), step);
  count->SetTag(n);
  count->SetCaption(QString::number(n));
  if (TXMLElement* item = ElementAbove(settings)) item->SetAttribute(cv::COUNT, QString::number(n));
  w.TrackControlEvent(sender);
}

// A click on a setting's picture (not the end of a drag that began there) makes its item current.
void iRSDropClick(TfVelmora& w, TEditState& s, TObject* sender) {
  TraceScope(true, QStringLiteral("iRSDropClick"));
  EndInPlaceEdit(w, s, false);
  const QPoint moved = Screen()->CursorPos() - s.settingsPressAt;
  const bool click = std::exchange(s.settingsPressed, false) && std::abs(moved.x()) <= w.DragDelayDistance &&
                     std::abs(moved.y()) <= w.DragDelayDistance;
  auto* picture = dynamic_cast<TControl*>(sender);
  if (TXMLElement* item = click && picture ? ElementOf(picture->Parent()) : nullptr)
    w.SetMovie(item, false, false, true);
  TraceScope(false, QStringLiteral("iRSDropClick"));
}

// From debug level 1 a double click on a count tries its font out: one point larger each time, and past 18 the
// other weight four points smaller than it was.
void lRepeatCountDblClick(TfVelmora& w, TObject* sender) {
  auto* count = dynamic_cast<TLabel*>(sender);
  if (w.debugMode < 1 || !count) return;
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

} // namespace

void TfVelmora::setPlaybackUI(TWinControl* panel, bool on) {
  auto* dragPanel = dynamic_cast<TDragPanel*>(panel);
  if (!dragPanel) return;
  DeferUpdate(panel);
  for (TWinControl* tile : PanelTiles(dragPanel))
    if (on)
      ShowSettings(*this, tile);
    else
      Free(tile->FindChildControl(tile->Name() + kSettingsSuffix));
  DeferUpdateEnd(panel);
}

void WirePresentations(TfVelmora& Form) {
  const TState state = std::make_shared<TEditState>();
  auto control = [&Form](const char* name) { return Form.Named<TControl>(QString::fromLatin1(name)); };
  auto bind = [&Form](const char* action, std::function<void(TObject*)> run) {
    Form.Named<TAction>(QString::fromLatin1(action))->OnExecute = std::move(run);
  };
  bind("aDuplicateSequence", [&Form](TObject* sender) { aDuplicateSequenceExecute(Form, sender); });
  bind("aDeleteGroup", [&Form](TObject* sender) { aDeleteGroupExecute(Form, sender); });
  bind("aPlaySequence", [&Form](TObject* sender) { aPlaySequenceExecute(Form, sender); });
  bind("aPlaybackSettings", [&Form](TObject* sender) { aPlaybackSettingsExecute(Form, sender); });
  // The buttons of a panel's information area run their command from the panel (its clones keep the handler).
  for (const auto& [button, action] : kInfoAreaCommands) {
    TAction* a = Form.Named<TAction>(QString::fromLatin1(action));
    TControl* b = control(button);
    // A command whose hint depends on the panel's kind (its help keyword) leaves the hint to the list.
    if (a->HelpKeyword().isEmpty()) b->SetHint(a->Hint());
    b->SetShowHint(true);
    b->OnClick = [a](TObject* sender) {
      a->SetActionComponent(dynamic_cast<TComponent*>(sender));
      a->Execute();
      a->SetActionComponent(nullptr);
    };
  }
  control("sibSwitchSeqPres")->OnClick = [&Form](TObject* sender) { sibSwitchSeqPresClick(Form, sender); };

  // Renaming in place.
  control("lCaption")->OnDblClick = [&Form, state](TObject* sender) { lCaptionDblClick(Form, *state, sender); };
  auto* editor = Form.Named<TMemo>(QStringLiteral("mInPlace"));
  editor->SetBorderStyle(TBorderStyle::bsNone);
  editor->SetScrollBars(TScrollStyle::ssNone); // two lines at most, in room for them
  editor->OnKeyDown = [&Form, state](TObject*, TVirtualKey& key, TShiftState) {
    if (key != VK_RETURN && key != VK_TAB && key != VK_ESCAPE) return;
    const bool take = key != VK_ESCAPE;
    key = 0;
    EndInPlaceEdit(Form, *state, take);
  };
  editor->OnExit = [&Form, state](TObject*) { EndInPlaceEdit(Form, *state, true); };
  Form.hooks.EndInPlaceEdit = [&Form, state] { EndInPlaceEdit(Form, *state, false); };

  // The auto-play settings: the template the tiles' settings are cloned from.
  Form.hooks.AutoPlaySettingsVisible = [&Form](TObject* sender) { return AutoPlaySettingsVisible(Form, sender); };
  // They lie over the bottom of a tile's picture, which may be narrow: small parts, the buttons' pictures scaled.
  Form.Named<TWinControl>(QStringLiteral("pRecordSetting"))->SetHeight(22);
  control("iRecordSetting")->Hide();
  control("iRecordLoop")->SetHint(QStringLiteral("Set the auto-play number of times animation should loop"));
  control("iRecordClock")->SetHint(QStringLiteral("Set the auto-play picture display time (in seconds)"));
  for (const char* button : {"sibRepeatUp", "sibRepeatDown"}) {
    auto* b = Form.Named<TSarnImageButton>(QString::fromLatin1(button));
    b->SetStretch(true);
    b->SetBounds(0, 0, 18, 18);
  }
  for (const char* picture : {"iRecordLoop", "iRecordClock"}) {
    control(picture)->SetBounds(0, 0, 18, 18);
    control(picture)->OnMouseDown = [state](TObject* sender, TMouseButton, TShiftState, int X, int Y) {
      state->settingsPressed = true;
      state->settingsPressAt = static_cast<TControl*>(sender)->ClientToScreen(QPoint(X, Y));
    };
    control(picture)->OnClick = [&Form, state](TObject* sender) { iRSDropClick(Form, *state, sender); };
  }
  auto* count = Form.Named<TLabel>(QStringLiteral("lRepeatCount"));
  count->SetAlignment(TAlignment::taCenter);
  count->Font()->SetStyle(fsBold);
  count->OnDblClick = [&Form](TObject* sender) { lRepeatCountDblClick(Form, sender); };
  control("sibRepeatUp")->OnClick = [&Form](TObject* sender) { sibRepeatClick(Form, sender, 1); };
  control("sibRepeatDown")->OnClick = [&Form](TObject* sender) { sibRepeatClick(Form, sender, -1); };
}
