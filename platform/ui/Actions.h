// Actions: commands with a caption, hint, shortcut keys and a checked state, shared by the
// controls and menu items linked to them; action lists route their shortcuts and executions.
#pragma once

#include "platform/ui/Classes.h"
#include "platform/ui/Keys.h"

#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>

class TActionList;
class TActionLink;

// What of an action changed, for the controls and menu items linked to it: each applies only that, so that
// what a control was given since it was linked (a button an edition hides) stays until that very property
// of its action changes. A control newly linked takes everything.
enum TActionChange : unsigned {
  acCaption = 1,
  acHint = 2,
  acEnabled = 4,
  acVisible = 8,
  acChecked = 16,
  acShortCut = 32,
  acAll = 63
};
using TActionChanges = unsigned;

// A key with its modifiers: the virtual-key code in the low byte, scShift, scCtrl, scAlt above.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;
TShortCut ShortCut(TVirtualKey Key, TShiftState Shift);
QString ShortCutToText(TShortCut ShortCut);
// "Ctrl+F9", "Alt+M", "P", "PageUp", "Ctrl+Num Plus"; scNone when the text names no key.
TShortCut TextToShortCut(const QString& Text);

class TBasicAction : public TComponent {
public:
  using TComponent::TComponent;
  ~TBasicAction() override;

  // Runs the action; true when something handled it.
  virtual bool Execute();
  // The component through which the action was executed last (a button, a menu item), or nil; it is
  // linked with the action, which forgets it when it is freed.
  TComponent* ActionComponent() const { return fActionComponent; }
  void SetActionComponent(TComponent* Value) {
    fActionComponent = Value;
    if (Value) Value->FreeNotification(this);
  }
  TNotifyEvent OnExecute;

protected:
  // Tells every linked control or menu item which properties changed.
  void Change(TActionChanges Changed);
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TActionLink;
  QList<TActionLink*> fClients;
  TComponent* fActionComponent = nullptr;
};

class TAction : public TBasicAction {
public:
  explicit TAction(TComponent* AOwner);
  ~TAction() override;

  TActionList* ActionList() const { return fActionList; }
  void SetActionList(TActionList* Value);

  const QString& Caption() const { return fCaption; }
  void SetCaption(const QString& Value);
  const QString& Hint() const { return fHint; }
  void SetHint(const QString& Value);
  const QString& Category() const { return fCategory; }
  void SetCategory(const QString& Value) { fCategory = Value; }
  bool Checked() const { return fChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  bool AutoCheck() const { return fAutoCheck; }
  void SetAutoCheck(bool Value) { fAutoCheck = Value; }
  int GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(int Value);
  const QString& HelpKeyword() const { return fHelpKeyword; }
  void SetHelpKeyword(const QString& Value) { fHelpKeyword = Value; }
  // The usage counter's tag: 0 until the first count gives one, -1 never counted.
  int StatsTag() const { return fStatsTag; }
  void SetStatsTag(int Value) { fStatsTag = Value; }
  TShortCut GetShortCut() const { return fShortCut; }
  void SetShortCut(TShortCut Value);
  // Further keys that run the action, as texts ("P", "PageUp"); SecondaryShortCuts().clear() drops them.
  QStringList& SecondaryShortCuts() { return fSecondaryShortCuts; }
  bool HasShortCut(TShortCut Key) const;

  // Toggles AutoCheck actions (a checked member of a radio group stays checked), then runs the
  // list's OnExecute and, unless that handled it, the action's own. Nothing when disabled.
  bool Execute() override;

private:
  // Sets a property the linked clients show, telling them when it changed.
  template <class T> void SetProperty(T& Field, const T& Value, TActionChange Changed);
  void UncheckGroup();

  TActionList* fActionList = nullptr;
  QString fCaption, fHint, fCategory, fHelpKeyword;
  bool fChecked = false, fEnabled = true, fVisible = true, fAutoCheck = false;
  int fGroupIndex = 0, fStatsTag = 0;
  TShortCut fShortCut = scNone;
  QStringList fSecondaryShortCuts;
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TActionList : public TComponent {
public:
  using TComponent::TComponent;
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(fActions.size()); }
  TAction* Actions(int Index) const { return fActions.at(Index); }
  // Runs the action whose shortcut or secondary shortcut is Key; true when one ran.
  bool IsShortCut(TShortCut Key);
  // The list's part in running one of its actions: OnExecute may handle it.
  bool ExecuteAction(TBasicAction* Action);
  TActionEvent OnExecute;

private:
  friend class TAction;
  QList<TAction*> fActions;
};

// Ties a control or menu item to an action: the client hears of the action's changes and runs it.
class TActionLink {
public:
  TActionLink(TComponent* Client, std::function<void(TBasicAction*, TActionChanges)> OnChange);
  ~TActionLink();
  TBasicAction* Action() const { return fAction; }
  void SetAction(TBasicAction* Value);
  // Runs the action with the client as its ActionComponent.
  bool Execute(TComponent* Sender);
  void Changed(TActionChanges What) {
    if (fOnChange && fAction) fOnChange(fAction, What);
  }

private:
  TComponent* fClient;
  TBasicAction* fAction = nullptr;
  std::function<void(TBasicAction*, TActionChanges)> fOnChange;
};
