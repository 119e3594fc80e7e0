// The options dialog's values: showing the stored values in the built controls, enabling them by the
// definitions' rules, and writing every change back, with the commands that follow it.
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/RadioGroup.h"
#include "uikit/options/OptionDlg.h"
#include "uikit/options/OptionGroupLayout.h"
#include "uikit/options/OptionLayout.h"
#include "uikit/options/OptionRules.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <algorithm>

namespace {

// The Name attribute is the key for every value read and written in this file.
QString nameOf(const TXMLElement* e) {
  return e->GetAttribute(QStringLiteral("Name"));
}

// The choice elements of an option, in the order of its items.
QList<const TXMLElement*> choicesOf(const TXMLElement* e) {
  // Only direct children named Choice (in any case) count, so an item's index counts choices alone
  // and skips any other child elements.
  QList<const TXMLElement*> out;
  for (int i = 0; i < e->ElementCount(); ++i)
    if (OptionKeyword(e->GetElement(i)->Name(), "Choice")) out << e->GetElement(i);
  return out;
}

// A choice with no text of its own stands for its Title, so <Choice Title="Fast"/> stores and
// matches "Fast".
QString choiceValue(const TXMLElement* choice) {
  return choice->Value().isEmpty() ? choice->GetAttribute(QStringLiteral("Title")) : choice->Value();
}

// The first item whose choice holds value exactly; -1 for none.
int choiceIndex(const TXMLElement* e, const QString& value) {
  // The comparison is case-sensitive. A stored value that matches no choice gives -1, which goes
  // to SetItemIndex as is.
  const QList<const TXMLElement*> choices = choicesOf(e);
  for (int i = 0; i < choices.size(); ++i)
    if (choiceValue(choices[i]) == value) return i;
  return -1;
}

// An index out of range, such as -1 when nothing is selected, gives an empty string, and that
// empty string is what gets stored.
QString valueOfItem(const TXMLElement* e, int index) {
  const QList<const TXMLElement*> choices = choicesOf(e);
  return index >= 0 && index < choices.size() ? choiceValue(choices[index]) : QString();
}

// The walk starts at control itself, so a control counts as inside itself. A null control is
// inside nothing.
bool isInside(const TControl* control, const TControl* container) {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == container) return true;
  return false;
}

} // namespace

// Each uncategorised action whose Tag points at a control in the subtree is freed before the
// subtree. Otherwise onAction could later read a freed control through that Tag. The loop runs
// from the last action down, so freeing one does not shift the indices still to be visited.
void TOptionDlg::FreeBuilt(TControl* control) {
  for (int i = alOptions->ActionCount() - 1; i >= 0; --i) {
    TAction* action = alOptions->Actions(i);
    // Only actions with no category are page shortcuts, as the page builder creates them. The
    // dialog's categorised actions are kept.
    if (action->Category().isEmpty() && isInside(reinterpret_cast<TControl*>(action->Tag()), control)) Free(action);
  }
  Free(control);
}

// Pushes the stored values into every control below container that has a definitions element,
// recursing into panels. It then re-evaluates enabling over the whole page from sbMain, not only
// over container.
void TOptionDlg::RefreshPageValues(TWinControl* container) {
  if (!od) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* control = container->Controls(i);
    const TXMLElement* e = OptionElementOf(control);
    // Controls built without an element are left as they are.
    if (!e) continue;
    const QString name = nameOf(e);
    if (auto* panel = dynamic_cast<TPanel*>(control)) {
      RefreshPageValues(panel);
    } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
      // A radio button's name carries its group, and the group stores one value. Every button
      // whose element value equals that value is checked.
      const QString group = OptionGroupName(radio->Name());
      const QString value = od->GetStringValue(group);
      const QList<TRadioButton*> radios = getRadios(group);
      bool matched = false;
      for (TRadioButton* r : radios)
        if (TSarnOptionsDlg::ValueFromElement(OptionElementOf(r)) == value) {
          r->SetChecked(true);
          matched = true;
        }
      // When the stored value matches no button, the group's first button is checked, so the group
      // never shows without a selection.
      if (!matched && !radios.isEmpty()) radios.first()->SetChecked(true);
    } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
      check->SetChecked(od->GetBooleanValue(name));
    } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
      edit->SetText(od->GetStringValue(name));
    } else if (auto* label = dynamic_cast<TLabel*>(control)) {
      // Only labels of Type Label show a stored value. Plain text labels keep the caption they
      // were built with.
      if (OptionKeyword(e->GetAttribute(QStringLiteral("Type")), "Label")) label->SetCaption(od->GetStringValue(name));
    } else if (dynamic_cast<TUpDown*>(control) || dynamic_cast<TTrackBar*>(control)) {
      // A stored value that is not an integer falls back to the element's Min. For example, an
      // empty value with Min="3" sets position 3.
      int position = 0;
      if (!TryStrToInt(od->GetStringValue(name), position))
        position = TSarnOptionsDlg::IntegerFromValue(e->GetAttribute(QStringLiteral("Min")));
      if (auto* updown = dynamic_cast<TUpDown*>(control))
        updown->SetPosition(position);
      else
        static_cast<TTrackBar*>(control)->SetPosition(position);
    } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
      combo->SetItemIndex(choiceIndex(e, od->GetStringValue(name)));
    } else if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
      group->SetItemIndex(choiceIndex(e, od->GetStringValue(name)));
    } else if (auto* image = dynamic_cast<TImage*>(control)) {
      // The picture is looked up again because its name may contain %option% parts whose values
      // have changed. The new picture is aligned within the old image's bounds.
      if (TImage* picture = ImageFromXML(e)) {
        const TOptionRect old{image->Left(), image->Top(), image->Width(), image->Height()};
        image->Picture()->Assign(picture->Picture());
        const TOptionRect r = OptionPictureWithin(old, QSize(picture->Width(), picture->Height()),
                                                  e->GetAttribute(QStringLiteral("HPosition")),
                                                  e->GetAttribute(QStringLiteral("VPosition")));
        image->SetBounds(r.left, r.top, r.width, r.height);
      }
    }
  }
  CheckEnabling(sbMain);
}

// Panels are recursed into before their own element is checked, so a panel and its contents are
// each evaluated. An empty answer from OptionEnabled leaves the control's enabled state as it is.
void TOptionDlg::CheckEnabling(TWinControl* container) {
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* control = container->Controls(i);
    if (auto* panel = dynamic_cast<TPanel*>(control)) CheckEnabling(panel);
    const TXMLElement* e = OptionElementOf(control);
    if (!e || !od) continue;
    if (const auto enabled = OptionEnabled(e->GetAttribute(QStringLiteral("Enabled")), *od))
      control->SetEnabled(*enabled);
  }
}

// Collects the radio buttons, under sbMain and its nested panels, whose names start with group
// plus '_' in any case. For example, group "Speed" matches "speed_Fast" but not "SpeedUp_x".
QList<TRadioButton*> TOptionDlg::getRadios(const QString& group) const {
  QList<TRadioButton*> out;
  const QString prefix = group + '_';
  std::function<void(TWinControl*)> collect = [&](TWinControl* container) {
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* control = container->Controls(i);
      if (auto* radio = dynamic_cast<TRadioButton*>(control);
          radio && radio->Name().startsWith(prefix, Qt::CaseInsensitive))
        out << radio;
      else if (auto* panel = dynamic_cast<TPanel*>(control))
        collect(panel);
    }
  };
  collect(sbMain);
  return out;
}

// The picture name comes from the Image attribute, else the element's text, else its Name. Its
// %option% parts are filled in with current values before a case-insensitive match against the
// controls on the image panel. Answers null when there is no panel or no match.
TImage* TOptionDlg::ImageFromXML(const TXMLElement* element) const {
  TPanel* pictures = od ? od->ImagePanel() : nullptr;
  if (!pictures) return nullptr;
  QString name = element->GetAttribute(QStringLiteral("Image"));
  if (name.isEmpty()) name = element->Value();
  if (name.isEmpty()) name = nameOf(element);
  name = ExpandOptionPictureName(name, [this](const QString& option) { return od->GetStringValue(option); });
  for (int i = 0; i < pictures->ControlCount(); ++i)
    if (auto* picture = dynamic_cast<TImage*>(pictures->Controls(i));
        picture && picture->Name().compare(name, Qt::CaseInsensitive) == 0)
      return picture;
  return nullptr;
}

void TOptionDlg::optionChange(TObject* Sender) {
  // A radio button that was unchecked reports a click too; only the one checked is a change.
  if (auto* radio = dynamic_cast<TRadioButton*>(Sender); radio && !radio->Checked()) return;
  // The counter tells the outermost change apart from changes raised while one is being handled,
  // for example by the refresh below. The destructor undoes this increment on every return.
  ++optionChangeCounter;
  // Restored also when a command raises, so that a failing command does not silence the later ones.
  struct TRestore {
    int& counter;
    ~TRestore() { --counter; }
  } restore{optionChangeCounter};

  auto* control = dynamic_cast<TWinControl*>(Sender);
  const TXMLElement* e = OptionElementOf(control);
  if (!e) return;
  if (od) {
    const QString name = nameOf(e);
    if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
      // Radio buttons store a single value under the group name. The other buttons of the group
      // are then unchecked explicitly.
      const QString group = OptionGroupName(name);
      od->SetStringValue(group, TSarnOptionsDlg::ValueFromElement(e));
      for (TRadioButton* r : getRadios(group))
        r->SetChecked(r == radio);
    } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
      od->SetBooleanValue(name, check->Checked());
    } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
      od->SetStringValue(name, edit->Text());
    } else if (auto* updown = dynamic_cast<TUpDown*>(control)) {
      od->SetIntgerValue(name, updown->Position());
    } else if (auto* track = dynamic_cast<TTrackBar*>(control)) {
      od->SetIntgerValue(name, track->Position());
    } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
      od->SetStringValue(name, valueOfItem(e, combo->ItemIndex()));
    } else if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
      od->SetStringValue(name, valueOfItem(e, group->ItemIndex()));
    }
  }
  // A leading '!' is removed, so the remaining text is the command run below.
  QString command = e->GetAttribute(QStringLiteral("Command"));
  if (command.startsWith('!')) {
    command.remove(0, 1);
    if (optionChangeCounter < -1) runCallback(command, nullptr);
  }
  // A command runs only when the counter is 0 or 1; at 1 the dialog is passed to the callback. A
  // change raised during that handling sees 2 or more and only stores its value. Values are
  // re-read afterwards because the command may have changed them.
  if ((optionChangeCounter == 0 || optionChangeCounter == 1) && !command.isEmpty()) {
    runCallback(command, optionChangeCounter == 1 ? this : nullptr);
    RefreshPageValues(sbMain);
  }
  // Runs on every change, with or without a command, because one option's value can enable or
  // disable others.
  CheckEnabling(sbMain);
}

// The button type is ignored; the new value is read from the up-down's position.
void TOptionDlg::optionChangeUpDown(TObject* Sender, TUDBtnType) {
  optionChange(Sender);
}

// The builder names the pair "e"+Name and "ud"+Name, so dropping the edit's first letter and
// prefixing "ud" finds its up-down. Text that is not an integer becomes Min. For example, "50"
// with Min 0 and Max 10 is clamped to 10, and that position is then stored as the up-down's
// change.
void TOptionDlg::optionChangeUpDownEdit(TObject* Sender) {
  auto* edit = dynamic_cast<TEdit*>(Sender);
  if (!edit || !edit->Owner()) return;
  auto* updown = dynamic_cast<TUpDown*>(edit->Owner()->FindComponent(QStringLiteral("ud") + edit->Name().mid(1)));
  if (!updown) return;
  int position = 0;
  if (!TryStrToInt(edit->Text(), position)) position = updown->Min();
  // The upper bound is raised to at least Min, so std::clamp always gets a low bound no greater
  // than its high bound, even when Max is below Min.
  updown->SetPosition(std::clamp(position, updown->Min(), std::max(updown->Min(), updown->Max())));
  optionChange(updown);
}

// Runs the callback named by the button's Name, not by its Command, always passing the dialog,
// then re-reads all values. It does nothing when there is no callback.
void TOptionDlg::optionButtonClick(TObject* Sender) {
  const TXMLElement* e = OptionElementOf(dynamic_cast<TComponent*>(Sender));
  if (!od || !od->CallBack() || !e) return;
  runCallback(nameOf(e), this);
  RefreshPageValues(sbMain);
}

// Shortcut handler: the action's Tag holds the control it was created for, and a disabled control
// ignores its shortcut.
void TOptionDlg::onAction(TObject* Sender) {
  auto* action = dynamic_cast<TAction*>(Sender);
  auto* control = action ? reinterpret_cast<TControl*>(action->Tag()) : nullptr;
  if (!control || !control->Enabled()) return;
  // Checking a radio button or toggling a check box clicks it: that is its change.
  if (auto* radio = dynamic_cast<TRadioButton*>(control))
    radio->SetChecked(true);
  else if (auto* check = dynamic_cast<TCheckBox*>(control))
    check->SetChecked(!check->Checked());
  else if (dynamic_cast<TButton*>(control))
    optionButtonClick(control);
  else if (auto* windowed = dynamic_cast<TWinControl*>(control))
    windowed->SetFocus();
}

// A label anchored to a radio button or check box passes clicks on to it, as if the control itself
// had been clicked; other controls are left alone.
void TOptionDlg::TextClick(TWinControl* FocusControl) {
  if (auto* radio = dynamic_cast<TRadioButton*>(FocusControl))
    radio->SetChecked(true);
  else if (auto* check = dynamic_cast<TCheckBox*>(FocusControl))
    check->SetChecked(!check->Checked());
}
