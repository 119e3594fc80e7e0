// What the feature sets need of the program beyond its services: the search's state and title, and the pages and
// panels that follow a set chosen.
#pragma once

#include <QString>

class TXMLElement;

class IFeatureSetsHost {
public:
  virtual ~IFeatureSetsHost() = default;

  // A search has results (the tiles show their sets' hits); the title bar follows the page or the results.
  virtual bool SearchActive() = 0;
  virtual void UpdateSearchCaption() = 0;
  // A tile was clicked, its set selected: the set's presentations show.
  virtual void ShowSetPresentations() = 0;
  // Another set was chosen in the name panel's drop-down and selected: the presentation's information panel shows
  // the set's presentation, the page and the title follow (the presentations are shown after).
  virtual void SetChanged(TXMLElement* infoPresentation) = 0;
};
