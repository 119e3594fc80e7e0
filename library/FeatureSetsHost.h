// What the feature sets need of the window beyond its services: the tiles' pictures from the picture cache, and the
// window's mode and page that follow a set chosen.
#pragma once

#include <QString>

class TPicture;

class IFeatureSetsHost {
public:
  virtual ~IFeatureSetsHost() = default;

  // The picture of the file from the picture cache; none without a cache. Raises when it cannot be read.
  virtual TPicture* Picture(const QString& path) = 0;
  // A tile was clicked, its set selected: the window shows the page of the set's presentations (the page switch
  // sets the presentation mode).
  virtual void ShowSetPage() = 0;
  // Another set was chosen in the name panel's drop-down: the window forgets the page it shows, so that the
  // presentations' page shown after is set up again for the set.
  virtual void ForgetPage() = 0;
};
