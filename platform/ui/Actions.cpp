/*
 * Converts shortcuts to and from text and keeps actions, lists and links in step. Each membership
 * is held on both sides, so every setter and destructor updates both. Setters tell links only what
 * changed, and a link hands that to its client. Running goes from the link to the action's
 * auto-check, then the list's OnExecute, then the action's own.
 */
#include "platform/ui/Actions.h"

#include "platform/ui/Controls.h"

// ---- shortcut texts ----

namespace {

struct KeyName {
  TVirtualKey key;
  const char* name; // the first name of a key is the one written
};

const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},         {VK_BACK, "Backspace"},    {VK_TAB, "Tab"},          {VK_ESCAPE, "Esc"},
    {VK_ESCAPE, "Escape"},     {VK_RETURN, "Enter"},      {VK_RETURN, "Return"},    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},        {VK_PRIOR, "PageUp"},      {VK_PRIOR, "Prior"},      {VK_NEXT, "PgDn"},
    {VK_NEXT, "PageDown"},     {VK_NEXT, "Next"},         {VK_END, "End"},          {VK_HOME, "Home"},
    {VK_LEFT, "Left"},         {VK_UP, "Up"},             {VK_RIGHT, "Right"},      {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},        {VK_INSERT, "Insert"},     {VK_DELETE, "Del"},       {VK_DELETE, "Delete"},
    {VK_ADD, "Num Plus"},      {VK_ADD, "Num +"},         {VK_SUBTRACT, "Num Sub"}, {VK_SUBTRACT, "Num -"},
    {VK_SUBTRACT, "Num Minus"}, {VK_MULTIPLY, "Num Mul"}, {VK_MULTIPLY, "Num *"},   {VK_DIVIDE, "Num Div"},
    {VK_DIVIDE, "Num /"},      {VK_DECIMAL, "Num Del"},   {VK_DECIMAL, "Num ."},    {VK_OEM_PLUS, "="},
    {VK_OEM_MINUS, "-"},       {VK_OEM_COMMA, ","},       {VK_OEM_PERIOD, "."},     {VK_OEM_1, ";"},
    {VK_OEM_2, "/"},           {VK_OEM_3, "`"},           {VK_OEM_4, "["},          {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},           {VK_OEM_7, "'"},
};

// Names compare without case and without blanks ("Page Up" = "PageUp").
QString Squeeze(const QString& s) {
  QString r;
  for (QChar c : s)
    if (c != ' ') r += c.toUpper();
  return r;
}

// Letters and digits stand for themselves, and F keys and pad digits are computed (VK_F1 + 8 gives
// "F9"). Other keys take their first table name, and an unnamed key gives empty text.
QString KeyToText(TVirtualKey key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return QString(QChar(key));
  if (key >= VK_F1 && key <= VK_F24) return QStringLiteral("F%1").arg(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return QStringLiteral("Num %1").arg(key - VK_NUMPAD0);
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return QString::fromLatin1(k.name);
  return QString();
}

// Works on squeezed text, so "page up" finds VK_PRIOR. "F" alone is the letter, "F0" or "F25" fall
// through to the table, and "Num +" fails the digit test and is found there too; 0 means no key.
TVirtualKey TextToKey(const QString& text) {
  const QString t = Squeeze(text);
  if (t.size() == 1) {
    const QChar c = t[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<TVirtualKey>(c.unicode());
  }
  if (t.size() >= 2 && t[0] == 'F') {
    bool ok = false;
    const int n = t.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= 24) return static_cast<TVirtualKey>(VK_F1 + n - 1);
  }
  if (t.size() == 4 && t.startsWith(QLatin1String("NUM")) && t[3].isDigit())
    return static_cast<TVirtualKey>(VK_NUMPAD0 + t[3].digitValue());
  for (const KeyName& k : kKeyNames)
    if (Squeeze(QString::fromLatin1(k.name)) == t) return k.key;
  return 0;
}

} // namespace

TShortCut ShortCut(TVirtualKey Key, TShiftState Shift) {
  // Only the low byte of Key is kept, since the modifier flags live above it.
  TShortCut sc = Key & 0xFF;
  if (Shift & ssShift) sc |= scShift;
  if (Shift & ssCtrl) sc |= scCtrl;
  if (Shift & ssAlt) sc |= scAlt;
  return sc;
}

QString ShortCutToText(TShortCut Value) {
  // An unnamed key gives empty text whatever the modifiers; modifiers are written Shift, Ctrl, Alt
  // in that order, e.g. "Shift+Ctrl+F9".
  const QString name = KeyToText(Value & 0xFF);
  if (name.isEmpty()) return QString();
  QString prefix;
  if (Value & scShift) prefix += QLatin1String("Shift+");
  if (Value & scCtrl) prefix += QLatin1String("Ctrl+");
  if (Value & scAlt) prefix += QLatin1String("Alt+");
  return prefix + name;
}

TShortCut TextToShortCut(const QString& Text) {
  // Modifier prefixes are peeled off in any order and case and ORed in, and a word that is no
  // modifier stops the peeling. "Ctrl+Num +" takes CTRL, then stops at "Num +", whose only plus is
  // last.
  QString rest = Text.trimmed();
  TShortCut mods = 0;
  for (;;) {
    const int plus = rest.indexOf('+');
    if (plus <= 0 || plus == rest.size() - 1) break; // "+" alone or a trailing "Num +"
    const QString mod = Squeeze(rest.left(plus));
    if (mod == QLatin1String("SHIFT"))
      mods |= scShift;
    else if (mod == QLatin1String("CTRL"))
      mods |= scCtrl;
    else if (mod == QLatin1String("ALT"))
      mods |= scAlt;
    else
      break;
    rest = rest.mid(plus + 1);
  }
  const TVirtualKey key = TextToKey(rest);
  // Modifiers without a nameable key give scNone, not the modifiers alone.
  return key ? static_cast<TShortCut>(mods | key) : scNone;
}

// ---- TBasicAction ----

TBasicAction::~TBasicAction() {
  // Linked clients lose the action.
  while (!fClients.isEmpty()) fClients.last()->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

void TBasicAction::Change(TActionChanges Changed) {
  // Works on a copy, since a client's handler may unlink links; the contains test skips one
  // unlinked meanwhile.
  const QList<TActionLink*> clients = fClients;
  for (TActionLink* link : clients)
    if (fClients.contains(link)) link->Changed(Changed);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == fActionComponent) fActionComponent = nullptr;
}

// ---- TAction ----

TAction::TAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TAction::~TAction() { SetActionList(nullptr); }

void TAction::SetActionList(TActionList* Value) {
  if (fActionList == Value) return;
  if (fActionList) fActionList->fActions.removeOne(this);
  fActionList = Value;
  if (fActionList) fActionList->fActions.append(this);
}

template <class T> void TAction::SetProperty(T& Field, const T& Value, TActionChange Changed) {
  // An equal value sends nothing, so what a client set on itself since linking survives.
  if (Field == Value) return;
  Field = Value;
  Change(Changed);
}

void TAction::SetCaption(const QString& Value) { SetProperty(fCaption, Value, acCaption); }

void TAction::SetHint(const QString& Value) { SetProperty(fHint, Value, acHint); }

void TAction::SetChecked(bool Value) {
  if (fChecked == Value) return;
  // Peers are unchecked, each telling its own clients, before this action's clients hear
  // acChecked.
  fChecked = Value;
  if (Value) UncheckGroup();
  Change(acChecked);
}

void TAction::SetEnabled(bool Value) { SetProperty(fEnabled, Value, acEnabled); }

void TAction::SetVisible(bool Value) { SetProperty(fVisible, Value, acVisible); }

void TAction::SetGroupIndex(int Value) {
  // A checked action joining a group unchecks its new peers; linked clients hear nothing of the
  // index itself.
  if (fGroupIndex == Value) return;
  fGroupIndex = Value;
  if (fChecked) UncheckGroup();
}

// A checked member of a radio group leaves the others of its list unchecked.
void TAction::UncheckGroup() {
  // Group 0 or below is no radio group, and without a list there are no peers.
  if (fGroupIndex <= 0 || !fActionList) return;
  for (TAction* a : fActionList->fActions)
    if (a != this && a->fGroupIndex == fGroupIndex) a->SetChecked(false);
}

void TAction::SetShortCut(TShortCut Value) { SetProperty(fShortCut, Value, acShortCut); }

bool TAction::HasShortCut(TShortCut Key) const {
  // scNone never matches, so a zero key runs nothing. Secondary texts are parsed on every call,
  // and one naming no key never matches.
  if (Key == scNone) return false;
  if (fShortCut == Key) return true;
  for (const QString& s : fSecondaryShortCuts)
    if (TextToShortCut(s) == Key) return true;
  return false;
}

bool TAction::Execute() {
  if (!fEnabled) return false;
  // The flip comes before any handler, which therefore sees the new state. A checked action in a
  // group stays checked; with group 0 it flips each time.
  if (fAutoCheck && (!fChecked || fGroupIndex == 0)) SetChecked(!fChecked);
  if (fActionList && fActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

// ---- TActionList ----

TActionList::~TActionList() {
  const QList<TAction*> actions = fActions;
  for (TAction* a : actions) a->SetActionList(nullptr);
}

bool TActionList::IsShortCut(TShortCut Key) {
  // Works over a copy, in list order. The first action with Key decides, so a disabled one returns
  // false without trying later ones.
  const QList<TAction*> actions = fActions;
  for (TAction* a : actions)
    if (a->HasShortCut(Key)) return a->Execute();
  return false;
}

bool TActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

// ---- TActionLink ----

TActionLink::TActionLink(TComponent* Client, std::function<void(TBasicAction*, TActionChanges)> OnChange)
    : fClient(Client), fOnChange(std::move(OnChange)) {}

TActionLink::~TActionLink() { SetAction(nullptr); }

void TActionLink::SetAction(TBasicAction* Value) {
  if (fAction == Value) return;
  // Leaving an action drops both the client entry and the client's free-notification pairing with
  // it.
  if (fAction) {
    fAction->fClients.removeOne(this);
    fAction->RemoveFreeNotification(fClient);
  }
  fAction = Value;
  if (fAction) {
    fAction->fClients.append(this);
    // The pairing lets the client hear through Notification when the action is freed; acAll gives
    // the newly linked client every property.
    fAction->FreeNotification(fClient);
    Changed(acAll);
  }
}

bool TActionLink::Execute(TComponent* Sender) {
  if (!fAction) return false;
  // The sender is the ActionComponent only while the action runs, and is cleared even when it
  // throws; fAction is rechecked because a handler may unlink it.
  fAction->SetActionComponent(Sender);
  bool result = false;
  try {
    result = fAction->Execute();
  } catch (...) {
    if (fAction) fAction->SetActionComponent(nullptr);
    throw;
  }
  if (fAction) fAction->SetActionComponent(nullptr);
  return result;
}

// ---- TControl's action ----

TBasicAction* TControl::Action() const { return fActionLink ? fActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  // Null deletes the link, whose destructor unlinks it; a link is made on first use and calls back
  // into this control.
  if (!Value) {
    delete fActionLink;
    fActionLink = nullptr;
    return;
  }
  if (!fActionLink)
    fActionLink = new TActionLink(this, [this](TBasicAction* a, TActionChanges Changed) { ActionChange(a, Changed); });
  fActionLink->SetAction(Value);
}

void TControl::ActionChange(TBasicAction* Sender, TActionChanges Changed) {
  auto* a = dynamic_cast<TAction*>(Sender);
  // Only a TAction carries these properties. Only the changed bits are applied, and acChecked and
  // acShortCut are not applied here.
  if (!a) return;
  if (Changed & acCaption) SetCaption(a->Caption());
  if (Changed & acHint) SetHint(a->Hint());
  if (Changed & acEnabled) SetEnabled(a->Enabled());
  if (Changed & acVisible) SetVisible(a->Visible());
}
