#include "library/NearPanels.h"

#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/DragPanel.h"

#include <QList>
#include <QScopeGuard>

TNearPanels::TNearPanels(TComponent* AOwner, TXMLRemovals& removals)
    : TComponent(AOwner), fRemovals(removals, [this](const TXMLGoing& going) { Forget(going); }) {}

TNearPanels::~TNearPanels() {
  for (auto p = fPanels.cbegin(); p != fPanels.cend(); ++p)
    RemoveFreeNotification(const_cast<TComponent*>(p.key()));
}

void TNearPanels::Hold(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group) {
  Drop(panel);
  FreeNotification(panel);
  // A bare panel has nothing to paint, and its redraw stays off while the box's goes off and on: each window
  // redrawn so is painted on its own, and the painting of each weighs every other window of the box.
  panel->Perform(WM_SETREDRAW, 0, 0);
  fLists.insert(list.Box, list);
  THeld& held = fPanels[panel];
  held.panel = panel;
  held.group = group;
  int showing = 0;
  for (const TTileModel& t : group.tiles)
    if (t.visible) {
      ++showing;
      if (t.item) fItems.insert(t.item, panel);
    }
  // Until the box's tiles are sized, the templates' sizes stand for them.
  const QSize tile = panel->SlotSize().isEmpty() ? list.TileTemplate->BoundsRect().size() : panel->SlotSize();
  const QSize lead =
      panel->SlotLead().isEmpty() ? QSize(list.InfoTemplate->Width(), list.InfoTemplate->Height()) : panel->SlotLead();
  panel->SetSlots(showing, tile, lead);
}

bool TNearPanels::Holds(const TDragPanel* panel) const {
  return fPanels.contains(panel);
}

void TNearPanels::ShowInView(TWinControl* box) {
  auto* scroll = dynamic_cast<TScrollBox*>(box);
  const int top = scroll ? scroll->VertScrollPosition() : 0;
  const int height = box->ClientHeight();
  QList<TDragPanel*> near;
  for (const THeld& held : std::as_const(fPanels))
    if (TDragPanel* p = held.panel; p->Parent() == box && p->Visible() && p->Top() + p->Height() > top - height &&
                                    p->Top() < top + 2 * height)
      near << p;
  if (near.isEmpty()) return;
  // The box is laid out once, with every panel filled.
  box->DisableAlign();
  const auto align = qScopeGuard([box] { box->EnableAlign(); });
  for (TDragPanel* panel : near)
    Fill(panel);
}

void TNearPanels::Fill(TDragPanel* panel) {
  const auto found = fPanels.constFind(panel);
  if (found == fPanels.cend()) return;
  const TGroupModel group = found->group;
  Drop(panel);
  const auto list = fLists.constFind(panel->Parent());
  if (list == fLists.cend()) return;
  const QSize tile = panel->SlotSize();
  panel->DisableAlign();
  panel->SetSlots(0, QSize());
  FillPanel(*list, panel, group, true);
  panel->Perform(WM_SETREDRAW, 1, 0);
  panel->EnableAlign();
  SizePanel(panel, tile);
  if (Dress) Dress(panel);
}

void TNearPanels::FillHolding(const TXMLElement* item) {
  if (TDragPanel* panel = item ? fItems.value(item) : nullptr) Fill(panel);
}

void TNearPanels::Drop(const TComponent* panel, bool going) {
  const auto found = fPanels.find(panel);
  if (found == fPanels.end()) return;
  for (const TTileModel& t : found->group.tiles)
    if (t.item && fItems.value(t.item) == panel) fItems.remove(t.item);
  if (!going) RemoveFreeNotification(const_cast<TComponent*>(panel));
  fPanels.erase(found);
}

void TNearPanels::Forget(const TXMLGoing& going) {
  // A group or item whose element goes names none when its panel is filled; the list is built again after it.
  for (THeld& held : fPanels) {
    if (held.group.group && going.Takes(held.group.group)) held.group.group = nullptr;
    for (TTileModel& t : held.group.tiles)
      if (t.item && going.Takes(t.item)) {
        fItems.remove(t.item);
        t.item = nullptr;
      }
  }
}

void TNearPanels::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove) Drop(AComponent, true);
}
