// What the information panels need of the program beyond its services: the lists and the viewer that follow the
// panels, the What's New links and the feature set's notes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class TComponent;
class TControl;
class TXMLElement;

class IInfoHost {
public:
  virtual ~IInfoHost() = default;

  // --- The window around the panels.
  // The presentation of the list last activated, whose page the presentation's panel shows; none without one.
  virtual TXMLElement* ListPresentation() = 0;
  // The list holding the control becomes the active one (its presentation the list's presentation).
  virtual void ActivateList(TComponent* control) = 0;
  virtual void ScrollInView(TXMLElement* presentation) = 0;
  // The viewer's item is drawn again after the panels changed its room; andButtons: its buttons follow first.
  virtual void RedrawViewer(bool andButtons) = 0;
  // The viewer's page, whose height the panels keep while it shows.
  virtual TControl* ViewerPage() = 0;

  // --- The features that follow the panels.
  // A link of a What's New page shown in the item's panel: true when it was the program's own command.
  virtual bool FollowLink(const QString& url) = 0;
  // The item's panel shows the What's New page of that date, else help or an item's page: What's New's buttons
  // there follow.
  virtual void WhatsNewPageShown(std::optional<uint32_t> pageDate) = 0;
  // The presentation shown in the presentation's panel is remembered for the current feature set.
  virtual void PresentationShown(TXMLElement* presentation) = 0;
};
