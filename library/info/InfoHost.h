// What the information panels need of the program beyond its services: the viewer that follows the panels and
// the What's New links.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class TControl;

class IInfoHost {
public:
  virtual ~IInfoHost() = default;

  // --- The window around the panels.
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
};
