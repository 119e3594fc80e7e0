// The user's presentations' wiring: their view made, and the handlers of their commands, the panels' buttons, the
// in-place editor, the auto-play settings, exporting and importing, the tiles' and panels' drags, the lists' drops
// and the drag timers set to it.
#include "content/ProgramServices.h"
#include "library/InfoAreaCommands.h"
#include "library/PresentationsView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/options/OptionFollower.h"

#include <memory>

namespace {

// A button that runs the action as its own click, from its panel: its clones keep the handler, where a link to
// the action would show them whenever the action changes.
void RunFromButton(TControl* button, TAction* action) {
  button->OnClick = [action](TObject* Sender) {
    action->SetActionComponent(dynamic_cast<TComponent*>(Sender));
    const std::unique_ptr<TAction, void (*)(TAction*)> reset(action,
                                                             [](TAction* a) { a->SetActionComponent(nullptr); });
    action->Execute();
  };
}

// Parts of a tile or of an information area pass a drag on to their group's panel.
void generalDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
  Accept = false;
  auto* control = dynamic_cast<TControl*>(Sender);
  for (TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(p); panel && panel->OnDragOver) {
      const QPoint at = panel->ScreenToClient(control->ClientToScreen(QPoint(X, Y)));
      Accept = true;
      panel->OnDragOver(panel, Source, at.x(), at.y(), Accept);
      return;
    }
}

void generalDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  for (TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(p); panel && panel->OnDragDrop) {
      const QPoint at = panel->ScreenToClient(control->ClientToScreen(QPoint(X, Y)));
      panel->OnDragDrop(panel, Source, at.x(), at.y());
      return;
    }
}

void ForwardDrags(TControl* c) {
  c->OnDragOver = generalDragOver;
  c->OnDragDrop = generalDragDrop;
}

void WireEditing(TForm& Form, TPresentationsView& v) {
  auto control = [&Form](const char* name) { return Form.Named<TControl>(QString::fromLatin1(name)); };
  auto bind = [&Form](const char* action, std::function<void(TObject*)> run) {
    Form.Named<TAction>(QString::fromLatin1(action))->OnExecute = std::move(run);
  };
  bind("aDuplicateSequence", [&v](TObject* sender) { v.aDuplicateSequenceExecute(sender); });
  bind("aDeleteGroup", [&v](TObject* sender) { v.aDeleteGroupExecute(sender); });
  bind("aPlaySequence", [&v](TObject* sender) { v.aPlaySequenceExecute(sender); });
  bind("aPlaybackSettings", [&v](TObject* sender) { v.aPlaybackSettingsExecute(sender); });
  // The buttons of a panel's information area run their command from the panel (its clones keep the handler).
  for (const auto& [button, action] : kInfoAreaCommands) {
    TAction* a = Form.Named<TAction>(QString::fromLatin1(action));
    TControl* b = control(button);
    // A command whose hint depends on the panel's kind (its help keyword) leaves the hint to the list.
    if (a->HelpKeyword().isEmpty()) b->SetHint(a->Hint());
    b->SetShowHint(true);
    RunFromButton(b, a);
  }
  control("sibSwitchSeqPres")->OnClick = [&v](TObject* sender) { v.sibSwitchSeqPresClick(sender); };

  // Renaming in place.
  control("lCaption")->OnDblClick = [&v](TObject* sender) { v.lCaptionDblClick(sender); };
  auto* editor = Form.Named<TMemo>(QStringLiteral("mInPlace"));
  editor->SetBorderStyle(TBorderStyle::bsNone);
  editor->SetScrollBars(TScrollStyle::ssNone); // two lines at most, in room for them
  editor->OnKeyDown = [&v](TObject*, TVirtualKey& key, TShiftState) {
    if (key != VK_RETURN && key != VK_TAB && key != VK_ESCAPE) return;
    const bool take = key != VK_ESCAPE;
    key = 0;
    v.EndInPlaceEdit(take);
  };
  editor->OnExit = [&v](TObject*) { v.EndInPlaceEdit(true); };

  // The auto-play settings: the template the tiles' settings are cloned from. They lie over the bottom of a tile's
  // picture, which may be narrow: small parts, the buttons' pictures scaled.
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
    control(picture)->OnMouseDown = [&v](TObject* sender, TMouseButton, TShiftState, int X, int Y) {
      v.SettingPressed(sender, X, Y);
    };
    control(picture)->OnClick = [&v](TObject* sender) { v.iRSDropClick(sender); };
  }
  auto* count = Form.Named<TLabel>(QStringLiteral("lRepeatCount"));
  count->SetAlignment(TAlignment::taCenter);
  count->Font()->SetStyle(fsBold);
  count->OnDblClick = [&v](TObject* sender) { v.lRepeatCountDblClick(sender); };
  control("sibRepeatUp")->OnClick = [&v](TObject* sender) { v.sibRepeatClick(sender, 1); };
  control("sibRepeatDown")->OnClick = [&v](TObject* sender) { v.sibRepeatClick(sender, -1); };
}

void WireFiles(TForm& Form, TPresentationsView& v) {
  auto bind = [&Form](const char* action, std::function<void(TObject*)> run) {
    Form.Named<TAction>(QString::fromLatin1(action))->OnExecute = std::move(run);
  };
  bind("aExportSequence", [&v](TObject* sender) { v.ExportSequence(sender); });
  bind("aExportSequences", [&v](TObject*) { v.ExportSequences(); });
  bind("aImportSequences", [&v](TObject*) { v.ImportSequences(); });
  bind("aAppendSequence", [&v](TObject* sender) { v.AppendSequence(sender); });
  // The buttons of a user presentation's panel, cloned with it, export it or import a file into it.
  const char* const links[][2] = {{"sibExportVisibleSequence", "aExportSequence"},
                                  {"sibImportVisibleImport", "aAppendSequence"}};
  for (const auto& link : links) {
    auto* button = Form.Named<TControl>(QString::fromLatin1(link[0]));
    auto* action = Form.Named<TAction>(QString::fromLatin1(link[1]));
    button->SetHint(action->Hint());
    button->SetShowHint(true);
    RunFromButton(button, action);
  }
}

void WireDrags(TForm& Form, TPresentationsView& v) {
  const TNotifyEvent click = [&v](TObject* Sender) { v.iDropClick(Sender); };
  const TMouseEvent up = [&v](TObject*, TMouseButton, TShiftState, int, int) { v.StopDelay(); };
  const TMouseMoveEvent move = [&v](TObject* Sender, TShiftState, int X, int Y) { v.DelayMouseMove(Sender, X, Y); };
  const TNotifyEvent leave = [&v](TObject*) { v.StopDelay(); };
  // The tile template (the picture tiles are cloned from it later): a press on any of its parts comes to the
  // tile, which drags; every part passes a drag over it on.
  auto* tileTemplate = Form.Named<TWinControl>(QStringLiteral("spDragTemplate"));
  ForwardDrags(tileTemplate);
  for (int i = 0; i < tileTemplate->ControlCount(); ++i)
    ForwardDrags(tileTemplate->Controls(i));
  tileTemplate->OnMouseDown = [&v](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    v.iDropMouseDown(Sender, Button, Shift, X, Y);
  };
  tileTemplate->OnMouseMove = move;
  tileTemplate->OnMouseUp = up;
  tileTemplate->OnMouseLeave = leave;
  tileTemplate->OnClick = click;
  tileTemplate->OnStartDrag = [&v](TObject* Sender, TDragControlObjectEx*& DragObject) {
    v.StartDrag(Sender, DragObject, true);
  };
  tileTemplate->OnEndDrag = [&v, click](TObject* Sender, TObject* Target, int X, int Y) {
    v.EndDrag(Sender, Target, X, Y, click);
  };
  tileTemplate->SetPopupMenu(Form.Named<TPopupMenu>(QStringLiteral("pmContext")));
  GetSubControlByName(tileTemplate, QStringLiteral("iDrop"))->OnEndDock = [&v](TObject* Sender, TObject*, int, int) {
    v.iDropEndDock(Sender);
  };
  // The information area: a press on it or on its caption drags its presentation.
  auto* info = Form.Named<TWinControl>(QStringLiteral("pDragPanelInfo"));
  ForwardDrags(info);
  for (int i = 0; i < info->ControlCount(); ++i)
    ForwardDrags(info->Controls(i));
  info->OnMouseDown = [&v](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    v.pDragPanelInfoMouseDown(Sender, Button, Shift, X, Y);
  };
  info->OnMouseMove = move;
  info->OnMouseUp = up;
  info->OnMouseLeave = leave;
  info->OnStartDrag = [&v](TObject* Sender, TDragControlObjectEx*& DragObject) {
    v.StartDrag(Sender, DragObject, false);
  };
  info->OnEndDrag = [&v](TObject* Sender, TObject* Target, int X, int Y) {
    v.EndDrag(Sender, Target, X, Y, nullptr);
    v.PanelDragEnded(Sender);
  };
  // The lists: "My Presentations" takes drops, the library lists take tiles back.
  auto* sequences = Form.Named<TControl>(QStringLiteral("sbSequences"));
  sequences->OnDragOver = [&v](TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
    v.sbSequencesDragOver(Sender, Source, X, Y, Accept);
  };
  sequences->OnDragDrop = [&v](TObject* Sender, TObject* Source, int X, int Y) {
    v.sbSequencesDragDrop(Sender, Source, X, Y);
  };
  for (const char* name : {"sbMovies", "sbPictures", "sbPresentations"}) {
    auto* box = Form.Named<TControl>(QString::fromLatin1(name));
    box->OnDragOver = [&v](TObject*, TObject* Source, int, int, bool& Accept) { v.sbMoviesDragOver(Source, Accept); };
    box->OnDragDrop = [&v](TObject*, TObject* Source, int, int) { v.sbMoviesDragDrop(Source); };
  }
  Form.Named<TTimer>(QStringLiteral("tDragDelay"))->OnTimer = [&v](TObject*) { v.tDragDelayTimer(); };
  Form.Named<TTimer>(QStringLiteral("tPostDrag"))->OnTimer = [&v](TObject*) { v.tPostDragTimer(); };
  Form.Named<TTimer>(QStringLiteral("tAutoScroll"))->OnTimer = [&v](TObject*) { v.tAutoScrollTimer(); };
}

} // namespace

std::unique_ptr<TPresentationsView> WirePresentations(TForm& Form, IProgramServices& program, ILibraryHost& host,
                                                      TLibrary& library) {
  auto view = std::make_unique<TPresentationsView>(Form, program, host, library);
  WireDrags(Form, *view);
  WireFiles(Form, *view);
  WireEditing(Form, *view);

  // The drag delays (applied at start by ReadSettings) and the sets' names on the presentations' tiles.
  TPresentationsView& v = *view;
  v.fDragDelayOption = std::make_unique<TOptionFollower>(
      program.Options(), QStringList{QStringLiteral("DragDelay"), QStringLiteral("DragDelayDistance")},
      [&v] { v.ApplyDragDelay(); });
  v.fFeatureSetNameOption = std::make_unique<TOptionFollower>(
      program.Options(), QStringList{QStringLiteral("FeatureSetName")}, [&v] { v.ApplyFeatureSetName(); });
  return view;
}
