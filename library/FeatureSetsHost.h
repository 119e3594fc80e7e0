// What the feature sets need of the window beyond its services: the page that follows a set chosen.
#pragma once

class IFeatureSetsHost {
public:
  virtual ~IFeatureSetsHost() = default;

  // A tile was clicked, its set selected: the window shows the page of the set's presentations (the page switch
  // sets the presentation mode).
  virtual void ShowSetPage() = 0;
  // Another set was chosen in the name panel's drop-down: the window forgets the page it shows, so that the
  // presentations' page shown after is set up again for the set.
  virtual void ForgetPage() = 0;
};
