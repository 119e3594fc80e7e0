// The panels of a long list, filled only near its box's view. Each group's panel is made bare: it holds its group
// and stands for the information area and tiles it is to have with a lead and a slot for each showing item, so that
// it is as tall as it will be and the box scrolls as far as the whole list. A panel is filled once it comes near the
// view (in it, or within a view's height above or below it) or is asked for, and stays filled until its list is
// built again. What the toolkit copies from the templates, lays out and paints as a list is listed follows the size
// of the view, not the number of groups; whoever asks after a group asks its bare panel, whose tag names it.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "library/LibraryLists.h"
#include "platform/ui/Classes.h"

#include <QHash>
#include <functional>

class TDragPanel;
class TWinControl;
class TXMLElement;

class TNearPanels : public TComponent {
public:
  // Items whose element goes are let go of as the removals tell.
  TNearPanels(TComponent* AOwner, TXMLRemovals& removals);
  ~TNearPanels() override;

  // Called for every panel filled here, once it shows its group: the list dresses it as it dressed its others.
  std::function<void(TDragPanel* panel)> Dress;

  // The bare panel holds the group until it is filled, its slots standing for the group's showing items.
  void Hold(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group);
  bool Holds(const TDragPanel* panel) const;
  // Fills the panels of the box near its view that are still bare.
  void ShowInView(TWinControl* box);
  // Fills the panel now, when it is bare.
  void Fill(TDragPanel* panel);
  // Fills the bare panel whose group holds the item, when there is one.
  void FillHolding(const TXMLElement* item);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct THeld {
    TDragPanel* panel = nullptr;
    TGroupModel group;
  };
  // Lets go of the panel's group and its items (of a panel going, without withdrawing the notice of its going).
  void Drop(const TComponent* panel, bool going = false);
  void Forget(const TXMLGoing& going);
  QHash<const TComponent*, THeld> fPanels;               // the bare panels, by panel
  QHash<const TWinControl*, TLibraryListBox> fLists;     // what each box's panels are filled from
  QHash<const TXMLElement*, TDragPanel*> fItems;         // the bare panel that holds each item
  TXMLRemovals::TListener fRemovals;
};
