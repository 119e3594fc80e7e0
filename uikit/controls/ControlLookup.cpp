/*
 * Finds children of a control by type or name, finds the deepest visible windowed control under a
 * point, and maps controls to XML elements by their Tag. A Tag above 100 is read as a TXMLElement
 * pointer; 100 or less means no element.
 */
#include "uikit/controls/ControlLookup.h"

#include "foundation/xml/XMLRemovals.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"

#include <functional>

namespace {

constexpr intptr_t kNoElementTag = 100;

// Only direct children are searched, and the first one in child order that passes wins.
TControl* firstChild(const TWinControl* control, const std::function<bool(TControl*)>& test) {
  if (control == nullptr) return nullptr;
  for (int i = 0; i < control->ControlCount(); ++i)
    if (test(control->Controls(i))) return control->Controls(i);
  return nullptr;
}

} // namespace

TImage* GetSubImage(const TWinControl* control) {
  return static_cast<TImage*>(firstChild(control, [](TControl* c) { return dynamic_cast<TImage*>(c) != nullptr; }));
}

TControl* GetSubControlByName(const TWinControl* control, const QString& suffix) {
  return firstChild(control, [&](TControl* c) {
    const qsizetype at = c->Name().indexOf(suffix);
    // Matches only when the suffix's first occurrence ends the name: "EditEdit" with suffix "Edit"
    // does not match.
    return at >= 0 && at == c->Name().size() - suffix.size();
  });
}

TControl* GetSubControlByNameFragment(const TWinControl* control, const QString& fragment) {
  return firstChild(control, [&](TControl* c) { return c->Name().contains(fragment); });
}

void deleteComponentByPartialName(TWinControl* panel, const QString& partialName) {
  // Going backwards keeps the indices still to be visited valid while controls are freed.
  for (int i = panel->ControlCount() - 1; i >= 0; --i) {
    TControl* c = panel->Controls(i);
    // The search starts at position 1, so a name that only begins with partialName is kept: "btnX"
    // stays for "btn", "myBtnX" goes.
    if (c->Name().indexOf(partialName, 1) >= 1) Free(c);
  }
}

TControl* MyControlAtPos(TControl* control, const QPoint& point) {
  // point is in control's client coordinates.
  if (control == nullptr || !control->ClientRect().contains(point)) return nullptr;
  if (auto* parent = dynamic_cast<TWinControl*>(control)) {
    // The point goes to screen coordinates once and then into each child's client coordinates.
    const QPoint onScreen = control->ClientToScreen(point);
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* child = dynamic_cast<TWinControl*>(parent->Controls(i));
      // Only visible windowed children are searched; over anything else the parent itself is
      // returned.
      if (child == nullptr || !child->Visible()) continue;
      if (TControl* found = MyControlAtPos(child, child->ScreenToClient(onScreen))) return found;
    }
  }
  return control;
}

TXMLElement* ElementOf(const TControl* control) {
  return control && control->Tag() > kNoElementTag ? reinterpret_cast<TXMLElement*>(control->Tag()) : nullptr;
}

void ForgetGoingTags(TControl* box, const TXMLGoing& going) {
  // The tag is cleared on the box itself when its element is going, and then through its whole
  // subtree.
  if (going.Takes(ElementOf(box))) box->SetTag(0);
  if (auto* parent = dynamic_cast<TWinControl*>(box))
    for (int i = 0; i < parent->ControlCount(); ++i)
      ForgetGoingTags(parent->Controls(i), going);
}

TXMLElement* effectiveSenderXML(TObject* sender, const QString& templateName) {
  auto* component = dynamic_cast<TComponent*>(sender);
  if (component == nullptr || component->Name() == templateName) return nullptr;
  // The sender's own tag wins; otherwise the nearest parent with an element gives it.
  if (component->Tag() > kNoElementTag) return reinterpret_cast<TXMLElement*>(component->Tag());
  auto* control = dynamic_cast<TControl*>(component);
  for (TControl* c = control != nullptr ? control->Parent() : nullptr; c != nullptr; c = c->Parent())
    if (TXMLElement* e = ElementOf(c)) return e;
  return nullptr;
}
