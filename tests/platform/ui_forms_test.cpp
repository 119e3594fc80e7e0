#include "UiTestEnvironment.h"

#include "platform/ui/Actions.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QMenu>

#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

TEST(Forms, ModalInsideModal) {
  TForm outer(nullptr), inner(nullptr);
  QStringList trace;
  TModalResult innerResult = mrNone;
  outer.OnShow = [&](TObject*) {
    trace << "outer shown";
    QTimer::singleShot(0, [&] {
      innerResult = inner.ShowModal();
      trace << "inner returned";
      outer.SetModalResult(mrYes);
    });
  };
  int queries = 0;
  inner.OnShow = [&](TObject*) {
    trace << "inner shown";
    QTimer::singleShot(0, [&] { inner.SetModalResult(mrOk); });
  };
  // The first close is refused: the loop goes on until the second try.
  inner.OnCloseQuery = [&](TObject*, bool& canClose) {
    canClose = ++queries > 1;
    if (!canClose) QTimer::singleShot(0, [&] { inner.SetModalResult(mrOk); });
  };
  inner.OnHide = [&](TObject*) { trace << "inner hidden"; };
  EXPECT_EQ(outer.ShowModal(), mrYes);
  EXPECT_EQ(innerResult, mrOk);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(trace, (QStringList{"outer shown", "inner shown", "inner hidden", "inner returned"}));
  EXPECT_FALSE(outer.Visible());
  outer.OnShow = nullptr;
  outer.Show();
  EXPECT_THROW(outer.ShowModal(), EInvalidOperation);
  outer.Hide();
}

TEST(Forms, ShowNoActivateFromOnShowPutsTheWindowOnTheScreenAtOnce) {
  TForm form(nullptr);
  bool onScreen = false;
  form.OnShow = [&](TObject*) {
    EXPECT_FALSE(WidgetOf(&form)->isVisible());
    form.ShowNoActivate();
    onScreen = WidgetOf(&form)->isVisible();
  };
  form.Show();
  EXPECT_TRUE(onScreen);
  form.Hide();
}

TEST(Forms, CloseActionsAndRelease) {
  auto* form = new TForm(nullptr);
  bool destroyed = false;
  form->OnDestroy = [&](TObject*) { destroyed = true; };
  form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
  form->Show();
  form->Close();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(destroyed); // freed after the current event
  ASSERT_TRUE(ProcessUntil([&] { return destroyed; }));
}

namespace {

// A control that keeps bare keys for itself, as an editor does.
class TTyping : public TWinControl {
public:
  using TWinControl::TWinControl;
  bool WantsKey(TVirtualKey, TShiftState shift) const override { return (shift & (ssCtrl | ssAlt)) == 0; }
  QList<TVirtualKey> keys;
  void KeyDown(TVirtualKey& key, TShiftState shift) override {
    keys << key;
    TWinControl::KeyDown(key, shift);
  }
};

} // namespace

TEST(Forms, ShortcutsReachActionsAndRadioGroupsStayExclusive) {
  TForm form(nullptr);
  auto* list = new TActionList(&form);
  auto* plain = new TWinControl(&form);
  plain->SetParent(&form);
  auto* editor = new TTyping(&form);
  editor->SetParent(&form);
  QStringList ran;
  auto make = [&](const char* name, const char* key, int group, QStringList secondary = {}) {
    auto* a = new TAction(&form);
    a->SetName(name);
    a->SetActionList(list);
    a->SetShortCut(TextToShortCut(key));
    a->SecondaryShortCuts() = secondary;
    a->SetAutoCheck(group > 0);
    a->SetGroupIndex(group);
    a->OnExecute = [&ran, a](TObject*) { ran << a->Name(); };
    return a;
  };
  TAction* anim = make("aViewAnimations", "Ctrl+A", 1);
  TAction* pics = make("aViewPictures", "Ctrl+I", 1);
  TAction* play = make("aPlay", "Ctrl+P", 0, {"P"});
  TAction* start = make("aSessionStart", "", 0);
  start->SetShortCut(ShortCut(VK_OEM_4, 0)); // the key of virtual-key code $DB
  QStringList listSaw;
  list->OnExecute = [&](TBasicAction* a, bool& handled) {
    listSaw << a->Name();
    handled = false;
  };
  form.Show();

  Press(plain, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(anim->Checked());
  Press(plain, Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(pics->Checked());
  EXPECT_FALSE(anim->Checked());
  Press(plain, Qt::Key_I, Qt::ControlModifier); // a checked radio member stays checked
  EXPECT_TRUE(pics->Checked());
  Press(plain, Qt::Key_P, Qt::NoModifier, "p");
  Press(plain, Qt::Key_BracketLeft, Qt::NoModifier, "[");
  EXPECT_EQ(ran, (QStringList{"aViewAnimations", "aViewPictures", "aViewPictures", "aPlay", "aSessionStart"}));
  EXPECT_EQ(listSaw, ran);

  // The editor keeps the bare keys it types; Ctrl combinations still reach the actions.
  ran.clear();
  Press(editor, Qt::Key_P, Qt::NoModifier, "p");
  Press(editor, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(ran, QStringList{"aPlay"});
  EXPECT_EQ(editor->keys, QList<TVirtualKey>{'P'});

  // A disabled action lets the key through to the control.
  play->SetEnabled(false);
  Press(editor, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(editor->keys, (QList<TVirtualKey>{'P', 'P'}));
  form.Hide();
}

TEST(Forms, ShortcutTexts) {
  const std::pair<const char*, TShortCut> cases[] = {
      {"Ctrl+F9", scCtrl | (VK_F1 + 8)}, {"Alt+M", scAlt | 'M'},          {"P", 'P'},
      {"PageUp", VK_PRIOR},              {"Page Down", VK_NEXT},          {"Ctrl+Num Plus", scCtrl | VK_ADD},
      {"Ctrl+Num Sub", scCtrl | VK_SUBTRACT}, {"Shift+F12", scShift | (VK_F1 + 11)}, {"Right", VK_RIGHT},
      {"Alt+F4", scAlt | (VK_F1 + 3)},   {"Nonsense", scNone},
  };
  for (auto [text, want] : cases) EXPECT_EQ(TextToShortCut(text), want) << text;
  EXPECT_EQ(ShortCutToText(scCtrl | VK_ADD), "Ctrl+Num Plus");
  EXPECT_EQ(TextToShortCut(ShortCutToText(scShift | scCtrl | 'Q')), scShift | scCtrl | 'Q');
}

TEST(Timers, IntervalChangeWhileRunningRestartsThePeriod) {
  TTimer timer(nullptr);
  timer.SetInterval(5000);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    if (++ticks == 3) timer.SetEnabled(false);
  };
  timer.SetInterval(10); // a long period in progress gives way at once
  ASSERT_TRUE(ProcessUntil([&] { return ticks == 3; }, 3000));
  EXPECT_FALSE(timer.Enabled());
}

namespace {
class TRecordingPopupList : public TPopupList {
public:
  QList<unsigned> seen;
  void WndProc(TMessage& m) override { seen << m.Msg; }
};
} // namespace

TEST(Menus, PopupRunsTheChosenItemAfterTheMenuLoop) {
  auto* recorder = new TRecordingPopupList;
  std::unique_ptr<TPopupList> old(ReplacePopupList(recorder));
  TPopupMenu menu(nullptr);
  auto* open = new TMenuItem(&menu);
  open->SetCaption("&Open");
  auto* sub = new TMenuItem(&menu);
  sub->SetCaption("More");
  auto* deep = new TMenuItem(&menu);
  deep->SetCaption("Deep");
  sub->Add(deep);
  menu.Items()->Add(open);
  menu.Items()->Add(sub);
  TAction action(nullptr);
  action.SetCaption("Close");
  action.SetAutoCheck(true);
  int ran = 0;
  action.OnExecute = [&](TObject*) { ++ran; };
  auto* viaAction = new TMenuItem(&menu);
  viaAction->SetAction(&action);
  menu.Items()->Add(viaAction);
  EXPECT_EQ(viaAction->Caption(), "Close");
  QList<unsigned> seenWhenRun;
  action.OnExecute = [&](TObject*) {
    ++ran;
    seenWhenRun = recorder->seen;
  };
  // Chooses the last item as soon as the menu is open.
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      chooser.stop();
      popup->actions().last()->trigger();
      popup->close();
    }
  });
  chooser.start(5);
  menu.Popup(10, 10);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(action.Checked());
  EXPECT_EQ(seenWhenRun, (QList<unsigned>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP}));
  delete sub; // its items go with it
  EXPECT_EQ(menu.Items()->Count(), 2);
  delete ReplacePopupList(old.release());
}

TEST(Hints, ShowHintEventMovesOrCancelsTheHint) {
  TForm form(nullptr);
  auto* button = new TPanel(&form);
  button->SetParent(&form);
  button->SetHint("Play animation|Starts the animation");
  button->SetShowHint(true);
  form.Show();
  THintInfo seen;
  QString seenText;
  Application()->OnShowHint = [&](QString& text, bool& canShow, THintInfo& info) {
    seenText = text;
    seen = info;
    info.HintPos = info.HintControl->ClientToScreen(QPoint(0, info.HintControl->Height()));
    canShow = text != "never";
  };
  EXPECT_TRUE(Application()->ActivateHint(button, button->ClientToScreen(QPoint(3, 4))));
  EXPECT_EQ(seenText, "Play animation");
  EXPECT_EQ(seen.HintControl, button);
  EXPECT_EQ(seen.CursorPos, QPoint(3, 4));
  button->SetHint("never");
  EXPECT_FALSE(Application()->ActivateHint(button, QPoint()));
  button->SetShowHint(false);
  seenText.clear();
  EXPECT_FALSE(Application()->ActivateHint(button, QPoint()));
  EXPECT_TRUE(seenText.isEmpty());
  Application()->OnShowHint = nullptr;
  Application()->CancelHint();
  form.Hide();
}

// A modal wait asks a condition that holds already once and returns; otherwise it handles events until a
// handler makes the condition true. A wait started by a handler inside another ends on its own condition
// while the outer one keeps waiting for its own.
TEST(Application, WaitUntilEndsWhenItsConditionHolds) {
  int asked = 0;
  Application()->WaitUntil([&] { return ++asked > 0; });
  EXPECT_EQ(asked, 1);

  QObject context; // ends the timers below with the test
  bool outer = false, inner = false, innerDone = false, gaveUp = false;
  QTimer::singleShot(0, &context, [&] {
    QTimer::singleShot(10, &context, [&] { inner = true; });
    Application()->WaitUntil([&] { return inner || gaveUp; });
    innerDone = inner;
    QTimer::singleShot(10, &context, [&] { outer = true; });
  });
  QTimer::singleShot(10000, &context, [&] { gaveUp = true; });
  Application()->WaitUntil([&] { return outer || gaveUp; });
  EXPECT_FALSE(gaveUp);
  EXPECT_TRUE(innerDone);
  EXPECT_TRUE(outer);
}

TEST(Application, IdleUntilDoneAndExceptionsOfHandlersReachOnException) {
  int calls = 0;
  QEventLoop loop;
  Application()->OnIdle = [&](TObject*, bool& done) {
    done = ++calls >= 3;
    if (calls == 3) QTimer::singleShot(0, &loop, &QEventLoop::quit);
  };
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  loop.exec();
  Application()->OnIdle = nullptr;
  EXPECT_GE(calls, 3);
  EXPECT_LE(calls, 5);

  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->OnClick = [](TObject*) { throw EConvertError("bad click"); };
  form.Show();
  QString caught;
  TObject* sender = nullptr;
  auto saved = Application()->OnException;
  Application()->OnException = [&](TObject* s, const std::exception& e) {
    sender = s;
    caught = QString::fromUtf8(e.what());
  };
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(panel), &press);
  QApplication::sendEvent(WidgetOf(panel), &release);
  Application()->OnException = saved;
  EXPECT_EQ(caught, "bad click");
  EXPECT_EQ(sender, panel);
  form.Hide();
}

// The message hooks see a press on a control without a window of its own as the press of its parent's window,
// at the point in the parent (as they see a press on a windowed control in its own window).
TEST(Forms, HooksSeeAPressOnAWindowlessControlAtThePointInItsParent) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 200, 100);
  auto* label = new TLabel(&form);
  label->SetParent(panel);
  label->SetBounds(10, 20, 80, 30);
  label->OnClick = [](TObject*) {};
  form.Show();
  std::vector<std::pair<HWND, QPoint>> seen;
  const int hook = AddMessageHook([&](TMsg& m, bool&) {
    if (m.message == WM_LBUTTONDOWN)
      seen.emplace_back(m.hwnd, QPoint(int16_t(m.lParam & 0xFFFF), int16_t((m.lParam >> 16) & 0xFFFF)));
  });
  for (TControl* target : {static_cast<TControl*>(label), static_cast<TControl*>(panel)}) {
    const QPoint global = WidgetOf(target)->mapToGlobal(QPoint(3, 4));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(target), &press);
  }
  RemoveMessageHook(hook);
  form.Hide();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(panel->Handle(), QPoint(13, 24)));
  EXPECT_EQ(seen[1], std::make_pair(panel->Handle(), QPoint(3, 4)));
}

// WM_GETMINMAXINFO bounds a form's size, set in code or by the user through the window's limits:
// by default its Constraints; a handler may narrow the limits or keep the message so none apply.
TEST(Forms, MinMaxInfoLimitsTheFormSize) {
  class TLimitedForm : public TForm {
  public:
    using TForm::TForm;
    std::function<void(TMinMaxInfo&)> OnMinMax; // nil: the form's own handling
    void WndProc(TMessage& Message) override {
      if (Message.Msg == WM_GETMINMAXINFO && OnMinMax) {
        OnMinMax(*reinterpret_cast<TMinMaxInfo*>(Message.LParam));
        return;
      }
      TForm::WndProc(Message);
    }
  };
  struct TCase {
    const char* Name;
    std::function<void(TMinMaxInfo&)> Handler;
    QSize Asked, Given, WindowMin, WindowMax;
  };
  const QSize none(16777215, 16777215);
  const TCase cases[] = {
      {"constraints", nullptr, QSize(500, 400), QSize(300, 200), QSize(120, 90), QSize(300, 200)},
      {"constraints, too small", nullptr, QSize(50, 20), QSize(120, 90), QSize(120, 90), QSize(300, 200)},
      {"handler narrows", [](TMinMaxInfo& i) { i.ptMaxTrackSize = QPoint(250, 150); }, QSize(500, 400), QSize(250, 150),
       QSize(0, 0), QSize(250, 150)},
      {"handler keeps the message", [](TMinMaxInfo&) {}, QSize(200, 150), QSize(200, 150), QSize(0, 0), none},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLimitedForm form(nullptr);
    form.OnMinMax = c.Handler;
    if (!c.Handler) {
      form.Constraints()->SetMinWidth(120);
      form.Constraints()->SetMinHeight(90);
      form.Constraints()->SetMaxWidth(300);
      form.Constraints()->SetMaxHeight(200);
    }
    form.Show();
    form.SetBounds(10, 10, c.Asked.width(), c.Asked.height());
    EXPECT_EQ(form.BoundsRect().size(), c.Given);
    EXPECT_EQ(WidgetOf(&form)->minimumSize(), c.WindowMin);
    EXPECT_EQ(WidgetOf(&form)->maximumSize(), c.WindowMax);
    form.Hide();
  }
}

// A control taken out of its parent keeps its widget, hidden, in the same window, so that the toolkit never walks
// the window's focus chain for it; put into a parent again it shows there. When that window goes first, the control
// makes a new widget wherever it is put next. A form taken out of a parent is a window of its own again.
TEST(Controls, ControlsTakenOutWaitInTheirWindow) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* holder = new TPanel(form);
  holder->SetParent(form);
  std::vector<TPanel*> tiles;
  for (int i = 0; i < 3; ++i) {
    tiles.push_back(new TPanel(form));
    tiles.back()->SetParent(holder);
  }
  form->Show();
  QWidget* window = WidgetOf(form);
  for (TPanel* tile : tiles) {
    tile->SetParent(nullptr);
    ASSERT_NE(WidgetOf(tile), nullptr);
    EXPECT_EQ(WidgetOf(tile)->window(), window);
    EXPECT_FALSE(WidgetOf(tile)->isVisible());
  }
  tiles[0]->SetParent(holder);
  EXPECT_TRUE(WidgetOf(tiles[0])->isVisible());
  EXPECT_EQ(WidgetOf(tiles[0])->parentWidget(), WidgetOf(holder));

  // A tile whose widget waited in a window freed before it is shown in another window with a widget of its own.
  TPanel* kept = tiles[1];
  form->RemoveComponent(kept);
  Free(form);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(WidgetOf(kept), nullptr);
  TForm other(nullptr);
  other.SetBounds(0, 0, 300, 200);
  kept->SetParent(&other);
  other.Show();
  ASSERT_NE(WidgetOf(kept), nullptr);
  EXPECT_TRUE(WidgetOf(kept)->isVisible());
  EXPECT_EQ(WidgetOf(kept)->window(), WidgetOf(&other));
  Free(kept);

  // A form put into another and taken out again stands on its own.
  TForm inner(nullptr);
  inner.SetParent(&other);
  inner.SetParent(nullptr);
  EXPECT_TRUE(WidgetOf(&inner)->isWindow());
}

// A centred window is cut to the work area of its monitor and kept on it: a dialog larger than the window it is
// centred on, or than the screen, keeps its buttons in reach.
TEST(Forms, ACentredWindowFitsTheWorkArea) {
  const QRect work = Screen()->PrimaryMonitor().WorkareaRect;
  ASSERT_FALSE(work.isEmpty());
  TForm owner(nullptr);
  owner.SetBounds(work.left() + work.width() - 200, work.top() + work.height() - 150, 200, 150);
  owner.Show();
  struct Case {
    const char* what;
    TPosition position;
    QSize size;
    QRect placed;
  } cases[] = {
      {"on the screen", TPosition::poScreenCenter, QSize(300, 200),
       QRect(work.left() + (work.width() - 300) / 2, work.top() + (work.height() - 200) / 2, 300, 200)},
      {"larger than the screen", TPosition::poScreenCenter, work.size() + QSize(100, 1),
       QRect(work.topLeft(), work.size())},
      {"over its owner in a corner", TPosition::poOwnerFormCenter, QSize(400, 300),
       QRect(work.left() + work.width() - 400, work.top() + work.height() - 300, 400, 300)},
      {"as large as the screen over its owner", TPosition::poOwnerFormCenter, work.size(),
       QRect(work.topLeft(), work.size())},
  };
  for (const Case& c : cases) {
    TForm dialog(&owner);
    dialog.SetPosition(c.position);
    dialog.SetBounds(0, 0, c.size.width(), c.size.height());
    dialog.Show();
    EXPECT_EQ(dialog.BoundsRect(), c.placed) << c.what;
    dialog.Hide();
  }
}

// A window opens in front of the window it belongs to, also when a component of that window owns it (a dialog
// component's form): the window is its transient parent, which a window manager keeps it above.
TEST(Forms, AWindowBelongsToTheFormAmongItsOwners) {
  TForm main(nullptr), hidden(nullptr);
  main.Show();
  TComponent dialogs(&main), hiddenDialogs(&hidden);
  TForm dialog(&dialogs), other(&hiddenDialogs);
  dialog.Show();
  ASSERT_TRUE(WidgetOf(&dialog)->windowHandle());
  EXPECT_EQ(WidgetOf(&dialog)->windowHandle()->transientParent(), WidgetOf(&main)->windowHandle());
  EXPECT_EQ(OwnerWindowOf(&other), nullptr) << "a hidden form holds no window in front of it";
}
