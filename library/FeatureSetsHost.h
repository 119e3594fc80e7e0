// What the feature sets need of the program beyond its services: the tiles' pictures from the picture cache, the
// search's state and title, and the pages and panels that follow a set chosen.
#pragma once

#include <QString>

class TPicture;
class TXMLElement;

class IFeatureSetsHost {
public:
  virtual ~IFeatureSetsHost() = default;

  // The picture of the file from the picture cache; none without a cache. Raises when it cannot be read.
  virtual TPicture* Picture(const QString& path) = 0;
  // A search has results (the tiles show their sets' hits); the title bar follows the page or the results.
  virtual bool SearchActive() = 0;
  virtual void UpdateSearchCaption() = 0;
  // A tile was clicked, its set selected: the set's presentations show.
  virtual void ShowSetPresentations() = 0;
  // Another set was chosen in the name panel's drop-down and selected: the presentation's information panel shows
  // the set's presentation, the page and the title follow (the presentations are shown after).
  virtual void SetChanged(TXMLElement* infoPresentation) = 0;
};
