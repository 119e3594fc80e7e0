// Translating component trees in place, and hooking the forms made later.
#include "foundation/xlate/Xlate.h"

#include "foundation/regconfig/RegConfig.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextRoles.h"

namespace {

constexpr intptr_t kKeepTextsTag = 99;

// The form given, else the component itself or its nearest owner that is a form.
TForm* nearestForm(TComponent* Component, TForm* Form) {
  if (Form) return Form;
  for (TComponent* c = Component; c; c = c->Owner())
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
  return nullptr;
}

} // namespace

void TXlate::remember(TComponent* Component) {
  if (FormList.contains(Component)) return;
  FormList.append(Component);
  Component->FreeNotification(this);
}

void TXlate::Xlate(TComponent* Component, TForm* Form) {
  if (!Component || Component->Tag() == kKeepTextsTag) return;
  const TForm* form = nearestForm(Component, Form);
  const QString key = form ? form->Name() + '.' + Component->Name() : Component->Name();

  auto* actionList = dynamic_cast<TActionList*>(Component);
  if (actionList || dynamic_cast<TForm*>(Component)) remember(Component);
  if (actionList)
    for (int i = 0; i < actionList->ActionCount(); ++i) {
      TAction* action = actionList->Actions(i);
      action->SetCaption(Xlate(key, action->Caption()));
      action->SetHint(Xlate(key + ".Hint", action->Hint()));
    }

  auto* items = dynamic_cast<IItemTexts*>(Component);
  if (items)
    for (int i = 0; i < items->ItemTextCount(); ++i) items->SetItemText(i, Xlate(key, items->ItemText(i)));
  if (!items && !dynamic_cast<IOpaqueOwner*>(Component)) {
    const QList<TComponent*> owned = [&] {
      QList<TComponent*> list;
      for (int i = 0; i < Component->ComponentCount(); ++i) list.append(Component->Components(i));
      return list;
    }();
    for (TComponent* child : owned) Xlate(child, Form);
  }

  // The platform's file dialogs show the toolkit's own button and label texts: only the title is ours.
  if (auto* dialog = dynamic_cast<TOpenDialog*>(Component)) dialog->SetTitle(Xlate(dialog->Name() + ".Title", dialog->Title()));

  if (auto* control = dynamic_cast<TControl*>(Component)) {
    // The text of an edit, a combo box or a date-time picker is the user's.
    if (!dynamic_cast<TCustomEdit*>(control) && !dynamic_cast<TComboBox*>(control) &&
        !dynamic_cast<TDateTimePicker*>(control) && !ExcludeList.contains(control))
      control->SetCaption(Xlate(key, control->Caption()));
    control->SetHint(Xlate(key + ".Hint", control->Hint()));
  }

  if (auto* item = dynamic_cast<TMenuItem*>(Component); item && !item->IsLine()) {
    item->SetCaption(Xlate(key, item->Caption()));
    if (!item->Action()) item->SetHint(Xlate(key + ".Hint", item->Hint()));
    XlateShortcut(ShortCutToText(item->GetShortCut()));
  }
}

void TXlate::XlateRedirect(TObject* Sender) {
  if (auto* form = dynamic_cast<TForm*>(Sender)) Xlate(form, form);
}

void TXlate::formShowing(TForm* Form) {
  // Forms of the application or of the translator's owner that bring no OnShow of their own are
  // translated whenever they show.
  if (Form->OnShow || Form == Owner()) return;
  if (Form->Owner() != Application() && (!Owner() || Form->Owner() != Owner())) return;
  Form->OnShow = [this](TObject* Sender) { XlateRedirect(Sender); };
}

void TXlate::ExcludeCaption(TControl* Control) {
  if (!genMode || !Control) return;
  if (!ExcludeList.contains(Control)) {
    ExcludeList.append(Control);
    Control->FreeNotification(this);
  }
  if (auto* form = dynamic_cast<TForm*>(Control->Owner())) Forget(form->Name() + '.' + Control->Name());
  Forget(Control->Name(), Control->Caption());
}

void TXlate::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  FormList.removeAll(AComponent);
  // A removed component takes everything it owns out of the exclusions.
  ExcludeList.removeIf([&](TControl* c) {
    for (TComponent* o = c; o; o = o->Owner())
      if (o == AComponent) return true;
    return false;
  });
  if (AComponent == fRegConfig) fRegConfig = nullptr;
}
